#include "battle/battle_screen.h"

#include <cstdlib>
#include <string>

#include "actions/action_resolution.h"
#include "battle/turn_flow.h"
#include "board/board.h"
#include "common/engine_texts.h"
#include "common/file_names.h"
#include "common/message_format.h"
#include "common/message_log.h"
#include "common/message_log_view.h"
#include "common/translation.h"
#include "party/character.h"
#include "party/skills.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr int kEffectFrameSize = 120;
constexpr int kEffectFrameMilliseconds = 37;
constexpr int kEffectMilliseconds = 250;
constexpr int kVersusFramesPerSpark = 12;
constexpr int kBannerFramesPerRain = 24;
constexpr int kBannerFramesPerWin = 8;
constexpr int kWinFrameSize = 240;
constexpr int kDimmed = 50;
constexpr int kPanelX = 450;

std::int32_t HeightOf(const Game& game, int column, int row) {
  if (column < 0 || column >= kBoardSize || row < 0 || row >= kBoardSize) return 0;
  return game.board.heights[CellIndex(column, row)];
}

bool ValidCombatant(const Game& game, int number) {
  return number >= 0 && number < game.party.partyCount + game.party.enemyCount;
}

void DrawEffect(const Game& game, const BattleEvent& effect) {
  Kit& kit = game.kit;
  // A start time of 0 means the flow has not handled the event yet: nothing plays so far.
  if (effect.EffectStart() == 0) return;
  std::int64_t elapsed = static_cast<std::int64_t>(kit.NowMilliseconds()) - effect.EffectStart();
  if (elapsed < 0 || elapsed >= kEffectMilliseconds) return;
  const int frame = static_cast<int>(elapsed) / kEffectFrameMilliseconds;
  const int x = 40 * effect.column;
  const int y = CellPictureY(effect.row, HeightOf(game, effect.column, effect.row));
  int sheet = kit.LoadImageFile(EffectPictureName(effect.EffectImage()), 0);
  int picture = kit.CreateSubImage(kEffectFrameSize * frame, 0, kEffectFrameSize, kEffectFrameSize, sheet);
  // The 101 x 101 box centred on the figure of the cell.
  kit.DrawImageStretched(x - 30, y - 30, x + 71, y + 71, picture, 1);
  kit.ReleaseImage(picture, 0);
  kit.ReleaseImage(sheet, 0);
}

void DrawRangeAndCursor(const Game& game, const BattleEvent& turn) {
  Kit& kit = game.kit;
  if (!ValidCombatant(game, turn.TurnCombatant())) return;
  kit.DrawImage(0, 0, game.board.rangeImage, 1);
  kit.SetDrawBrightness(kDimmed, kDimmed, kDimmed);
  const std::int32_t height = HeightOf(game, turn.column, turn.row);
  const int x = 40 * turn.column;
  const int y = CellPictureY(turn.row, height);
  if (height >= 0 && height <= 3) kit.DrawImage(x, y, game.resources.pointers[height], 1);
  const Combatant& unit = CombatantByNumber(game, turn.TurnCombatant());
  const int sheetRow = IsPartyMember(game, turn.TurnCombatant()) ? 3 : 0;
  kit.DrawImageRegion(x, y, 40, 40 * sheetRow, 40, 40, unit.spriteImage, 1, 0);
  kit.SetDrawBrightness(255, 255, 255);
}

Color StatusColour(const Game& game, int attribute, std::int32_t effective, std::int32_t modifier) {
  const StartupResources& r = game.resources;
  if (attribute <= Attribute::Wisdom) return r.colorGrey;
  return effective < 20 && modifier > 10 ? r.colorRed : r.colorBlack;
}

std::string ReachText(const Game& game, std::int64_t reach) {
  return FormatMessage(Translate(game, EngineText::Reach), {reach});
}

void DrawStatusPanel(const Game& game) {
  Kit& kit = game.kit;
  const StartupResources& r = game.resources;
  kit.DrawImage(400, 0, r.statusWindow, 1);
  // The panel keeps the unit of the last movement turn, even one of an earlier battle whose slot
  // lies past this battle's counts: its record is still in place.
  if (!HasCombatantRecord(game, game.battle.panelUnit)) return;
  const Combatant& unit = CombatantByNumber(game, game.battle.panelUnit);
  for (int k = 0; k < kAttributeCount; ++k) {
    std::int32_t effective = EffectiveValue(unit, k);
    std::int32_t modifier = unit.modifiers[static_cast<std::size_t>(k)];
    std::string line =
        FormatMessage(Translate(game, EngineText::StatusLine),
                      {Translate(game, StatNames[static_cast<std::size_t>(k)]), effective, modifier});
    kit.DrawTextLine(kPanelX, 100 + 20 * k, line, StatusColour(game, k, effective, modifier), 0);
  }

  // The same pick as the action of this round; a unit without skills has no next attack, and a
  // skill without effect lines has no reach to show.
  kit.DrawTextLine(kPanelX, 320, Translate(game, EngineText::NextAttack), r.colorBlack, 0);
  kit.DrawTextLine(kPanelX, 360, Translate(game, EngineText::ReachHeading), r.colorBlack, 0);
  std::optional<std::int32_t> skillId = SkillForRound(unit, game.battle.roundCounter);
  const SkillDefinition* skill = skillId ? FindSkill(game, *skillId) : nullptr;
  if (skill != nullptr) {
    kit.DrawTextLine(kPanelX, 340, Translate(game, SkillTable[static_cast<std::size_t>(*skillId)]),
                     r.colorBlack, 0);
    if (!skill->effects.empty()) {
      std::int64_t reach = std::llabs(static_cast<std::int64_t>(skill->effects.front().range));
      kit.DrawTextLine(kPanelX, 380, ReachText(game, reach), r.colorBlack, 0);
    }
  }

  kit.DrawImage(405, 20, unit.faceImage, 0);
  kit.DrawTextLine(520, 20, ShownName(game, unit), r.colorBlack, 0);
}

void DrawLoseBanner(const Game& game, const BattleEvent& result) {
  Kit& kit = game.kit;
  const StartupResources& r = game.resources;
  kit.ClearDrawTarget();
  kit.SetBlendMode(2, 255);
  kit.DrawImage(0, 120, game.party.enemyCombatants[0].cutInImage, 0);
  kit.DrawImageRegion(0, 0, 0, kScreenHeight * (result.BannerFrame() / kBannerFramesPerRain), kScreenWidth,
                      kScreenHeight, r.rainSheet, 1, 0);
  kit.SetBlendMode(0, 0);
  kit.DrawTextWithFont(120, 380, Translate(game, EngineText::YouLose), r.colorWhite, r.bannerFont,
                       r.colorBlue, 0);
}

void DrawWinBanner(const Game& game, const BattleEvent& result) {
  Kit& kit = game.kit;
  const StartupResources& r = game.resources;
  kit.ClearDrawTarget();
  kit.SetBlendMode(2, 255);
  kit.DrawImage(0, 120, game.party.partyCombatants[0].cutInImage, 0);
  kit.DrawImageRegionStretched(0, 0, kScreenWidth, kScreenHeight,
                               kWinFrameSize * (result.BannerFrame() / kBannerFramesPerWin), 0, kWinFrameSize,
                               kWinFrameSize, r.winSheet, 1);
  kit.SetBlendMode(0, 0);
  kit.DrawTextWithFont(160, 380, Translate(game, EngineText::YouWin), r.colorWhite, r.bannerFont, r.colorRed,
                       0);
}

void DrawVersus(const Game& game, const BattleEvent& versus) {
  Kit& kit = game.kit;
  const StartupResources& r = game.resources;
  kit.DrawImage(0, 0, game.party.enemyCombatants[0].cutInImage, 0);
  kit.DrawImage(0, 240, game.party.partyCombatants[0].cutInImage, 0);
  kit.DrawImageRegion(0, 0, 0, kScreenHeight * (versus.VersusFrame() / kVersusFramesPerSpark), kScreenWidth,
                      kScreenHeight, r.sparksSheet, 1, 0);
  kit.DrawTextWithFont(280, 200, Translate(game, EngineText::Versus), r.colorWhite, r.bannerFont, r.colorRed,
                       0);
}

// The two leaders' cut-ins of the versus screen are drawn opaque; when each covers its half of
// the screen, nothing under them is ever seen.
bool CutInsCoverScreen(const Game& game) {
  const int halves[2] = {game.party.enemyCombatants[0].cutInImage, game.party.partyCombatants[0].cutInImage};
  for (int image : halves) {
    int width = 0, height = 0;
    if (!game.kit.ImageSize(image, width, height) || width < kScreenWidth || height < kScreenHeight / 2)
      return false;
  }
  return true;
}

}  // namespace

void DecodeVersusOpening(const Game& game) {
  Kit& kit = game.kit;
  // As DrawVersus draws them at the versus screen's frame 0.
  kit.DecodeImageNow(game.resources.sparksSheet, kScreenHeight, 1);
  if (game.party.partyCount > 0) kit.DecodeImageNow(game.party.partySheets[0].cutInImage, kAllImageRows, 0);
}

void DecodeWinSheetAhead(const Game& game, int frames) {
  // As DrawWinBanner draws it.
  game.kit.DecodeImageWithin(game.resources.winSheet, kAllImageRows, 1, frames);
}

void DrawBattle(const Game& game) {
  const BattleFlow& flow = game.battle;
  const BattleEvent& top = flow.stack.empty() ? flow.lastHandled : flow.stack.back();
  const bool banner = (top.kind == BattleEventKind::LoseEvent || top.kind == BattleEventKind::WinEvent) &&
                      top.BannerPhase() == kBannerShowing;
  const bool versus = top.kind == BattleEventKind::VersusEvent;

  // A banner clears the screen first, and covering cut-ins hide it: the battle screen under them
  // would cost a third of the frame for nothing.
  if (!banner && !(versus && CutInsCoverScreen(game))) {
    Kit& kit = game.kit;
    const StartupResources& r = game.resources;
    kit.DrawImage(0, 40, r.battleBackground, 1);
    kit.DrawImage(0, 0, game.board.boardImage, 1);
    if (top.kind == BattleEventKind::EffectEvent) DrawEffect(game, top);
    // The range picture belongs to a turn only once that turn has built it; until then it still
    // shows the previous unit's marks.
    if (top.kind == BattleEventKind::MoveTurn && PendingMessageCount(game) == 0 && game.board.rangeReady)
      DrawRangeAndCursor(game, top);
    DrawStatusPanel(game);
    DrawMessageLog(game);
  }

  if (banner && top.kind == BattleEventKind::LoseEvent) {
    DrawLoseBanner(game, top);
  } else if (banner) {
    DrawWinBanner(game, top);
  } else if (versus) {
    DrawVersus(game, top);
  }
}

}  // namespace tsumiki
