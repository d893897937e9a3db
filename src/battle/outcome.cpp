#include "battle/outcome.h"

#include <algorithm>
#include <string>

#include "battle/battle_file.h"
#include "battle/turn_flow.h"
#include "common/engine_texts.h"
#include "common/file_names.h"
#include "common/message_format.h"
#include "common/message_log.h"
#include "common/translation.h"
#include "kit/keys.h"
#include "party/character.h"
#include "progress/stage_progress.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr std::int32_t kBannerEndsAt = 240;  // banner frames 1 to 239

}  // namespace

bool HandleBattleResult(Game& game, BattleEvent& event) {
  if (event.BannerFrame() == 0) {
    event.BannerPhase() = kBannerAnnouncing;
    const bool won = event.kind == BattleEventKind::WinEvent;
    std::string message = FormatMessage(Translate(game, won ? EngineText::Won : EngineText::Lost),
                                        {ShownName(game, game.party.enemyCombatants[0])});
    if (won) {
      ClearList& cleared = game.clearList;
      if (std::find(cleared.begin(), cleared.end(), game.party.battleNumber) == cleared.end()) {
        cleared.push_back(game.party.battleNumber);
        // Saved at once, not only at exit: a crash or a kill later in the session keeps this win.
        SaveChangedProgress(game);
      }
    }
    // Repeated in every frame of the wait, so both message lines end up showing the result.
    AddMessage(game, std::move(message));
    ShowNextMessage(game);
    if (game.keys.NewlyPressed(kKeyEnter)) {
      event.BannerFrame() = 1;
      event.BannerPhase() = kBannerShowing;
    }
  } else {
    ++event.BannerFrame();
  }
  if (event.BannerPhase() == kBannerShowing && event.BannerFrame() >= kBannerEndsAt) {
    EndBattle(game);
    return true;
  }
  game.battle.stack.push_back(event);
  return false;
}

void EndBattle(Game& game) {
  while (PendingMessageCount(game) > 0)
    DiscardMessage(game);
  game.battle.stack.clear();
  game.gameState = game.clearList.size() >= kAllClearCount ? GameState::AllClear : GameState::Field;
  ReleaseEnemyImages(game);
  for (std::int32_t sheet : game.battle.effectSheets)
    game.kit.ForgetImageFile(EffectPictureName(sheet));
  game.battle.effectSheets.clear();
}

}  // namespace tsumiki
