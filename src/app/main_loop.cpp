#include "app/main_loop.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#include "app/frame_screen.h"
#include "battle/battle_screen.h"
#include "battle/turn_flow.h"
#include "common/file_names.h"
#include "common/translation.h"
#include "conversation/dialogue.h"
#include "field/city_map.h"
#include "field/field_walk.h"
#include "kit/keys.h"
#include "party/roster.h"
#include "party/skills.h"
#include "progress/stage_progress.h"
#include "records/game.h"

namespace tsumiki {
namespace {

void LoadRemainingPictures(Game& game) {
  Kit& kit = game.kit;
  StartupResources& r = game.resources;
  r.allClearPicture = kit.LoadImageFile(kAllClearPicture, 0);
  r.battleBackground = kit.LoadImageFile(kBattleBackgroundPicture, 0);
  for (std::size_t height = 0; height < std::size(kPointerPictures); ++height)
    r.pointers[height] = kit.LoadImageFile(kPointerPictures[height], 0);
  r.statusWindow = kit.LoadImageFile(kStatusWindowPicture, 0);
  r.choiceUp = kit.LoadImageFile(kChoiceUpPicture, 0);
  r.choiceDown = kit.LoadImageFile(kChoiceDownPicture, 0);
  r.choiceCenter = kit.LoadImageFile(kChoiceCenterPicture, 0);
  r.choiceCursor = kit.LoadImageFile(kChoiceCursorPicture, 0);
  r.sparksSheet = kit.LoadImageFile(kSparksPicture, 0);
  r.rainSheet = kit.LoadImageFile(kRainPicture, 0);
  r.winSheet = kit.LoadImageFile(kWinPicture, 0);
}

// The state's frame logic; true when it ended the frame at once.
bool RunStateLogic(Game& game) {
  switch (game.gameState) {
    case GameState::Field:
      return UpdateField(game);
    case GameState::Dialogue:
      return UpdateDialogue(game);
    case GameState::Scene:
      return UpdateScene(game);
    case GameState::Battle:
      return UpdateBattle(game);
    case GameState::AllClear:
      UpdateAllClearScreen(game);
      return false;
  }
  return false;  // not reached: every state has its case
}

// Microseconds since `from` on the steady clock: the frame's profile, never a rule of the game.
std::int64_t MicrosecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - from)
      .count();
}

}  // namespace

void TakeEvents(Game& game) {
  if (game.events.empty()) return;
  QueuedEvent front = game.events.front();
  if (front.kind != kStartBattle) return;  // an entry of another kind stays at the front
  // Whatever the game is doing is left for the battle, a running battle too: the new one starts
  // over it, and the old one's entries stay under the new one's until its end empties the stack.
  // The entry goes whether BeginBattle started the battle or refused it (it warns then, and the
  // game stays in its state): a battle that cannot be fought must not block the queue for good.
  BeginBattle(game, front.value);
  game.events.pop_front();
}

StartUpResult StartUp(Game& game) {
  Kit& kit = game.kit;
  kit.ChangeWindowMode(1);
  if (kit.PlatformInit() < 0) return StartUpResult::KitFailed;
  // Nothing of lang/ is read unless a language was chosen.
  if (!game.translations.language.empty()) LoadTranslations(game);
  kit.SetImageColorDepth(16);
  game.city.mapImage = kit.CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);

  StartupResources& r = game.resources;
  r.colorBlack = kit.MakeColor(0, 0, 0);
  r.colorWhite = kit.MakeColor(255, 255, 255);
  r.colorGrey = kit.MakeColor(150, 150, 150);
  r.colorRed = kit.MakeColor(255, 0, 0);
  r.colorBlue = kit.MakeColor(0, 0, 255);

  game.hero.cell = CellPosition(kHeroStartCell);
  game.hero.drawnPosition = CellPosition(kHeroStartCell);
  game.hero.animationCounter = 0;
  game.hero.facing = Facing::Down;
  game.city.cityNumber = kStartCity;

  game.hero.spriteImage = kit.LoadImageFile(kHeroSpriteFile, 0);
  r.dialogueWindow = kit.LoadImageFile(kDialogueWindowPicture, 0);

  LoadStageProgress(game);
  LoadPartySheets(game);
  LoadCity(game, game.city.cityNumber);
  LoadSkillDefinitions(game);

  LoadRemainingPictures(game);
  r.bannerFont = kit.CreateFontToHandle(kBannerFontOptions);
  // A battle may start in the first frame: the pictures it opens with are decoded here, while the
  // font's faces open in the background.
  DecodeVersusOpening(game);

  if (kit.PumpMessages() != 0) return StartUpResult::Closed;
  return StartUpResult::Ok;
}

FrameResult RunFrame(Game& game) {
  using SteadyClock = std::chrono::steady_clock;
  Kit& kit = game.kit;
  FrameResult result;
  SteadyClock::time_point begin = SteadyClock::now();
  // Escape is asked of the kit directly, not read from the key arrays.
  if (kit.IsKeyDown(kKeyEscape)) {
    result.end = FrameEnd::Quit;
    result.times.logic = result.times.whole = MicrosecondsSince(begin);
    return result;
  }
  std::copy(std::begin(game.keys.current), std::end(game.keys.current), std::begin(game.keys.previous));
  kit.ReadKeyboard(game.keys.current);

  SwitchCity(game);
  TakeEvents(game);
  // Only the end of a battle enters the all-clear screen, and that frame ends at once; so a frame
  // drawn with the all-clear picture is one whose logic was the all-clear screen's.
  const bool allClearShown = game.gameState == GameState::AllClear;
  bool endedEarly = RunStateLogic(game);
  result.times.logic = MicrosecondsSince(begin);
  std::int64_t paced = 0;
  if (endedEarly) {
    result.end = FrameEnd::EndedEarly;
  } else {
    SteadyClock::time_point drawing = SteadyClock::now();
    DrawFrame(game, allClearShown);
    result.times.draw = MicrosecondsSince(drawing);
    SteadyClock::time_point presenting = SteadyClock::now();
    kit.PresentFrame();
    paced = kit.LastPresentWaitMicroseconds();
    result.times.present = std::max<std::int64_t>(0, MicrosecondsSince(presenting) - paced);
    result.end = FrameEnd::Presented;
  }
  result.windowClosed = kit.PumpMessages() != 0;
  result.times.whole = std::max<std::int64_t>(0, MicrosecondsSince(begin) - paced);
  return result;
}

int ExitGame(Game& game) {
  SaveStageProgress(game);
  game.kit.PlatformEnd();
  return 0;
}

int RunGame(Game& game) {
  switch (StartUp(game)) {
    case StartUpResult::KitFailed:
      return -1;
    case StartUpResult::Closed:
      return ExitGame(game);
    case StartUpResult::Ok:
      break;
  }
  while (!RunFrame(game).Quits()) {
  }
  return ExitGame(game);
}

}  // namespace tsumiki
