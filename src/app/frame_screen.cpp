#include "app/frame_screen.h"

#include "app/all_clear_screen.h"
#include "battle/battle_screen.h"
#include "conversation/dialogue_window.h"
#include "field/field_screen.h"
#include "records/game.h"

namespace tsumiki {

void DrawFrame(Game& game, bool allClearShown) {
  Kit& kit = game.kit;
  kit.SetDrawTarget(kBackBuffer);
  kit.ClearDrawTarget();
  std::int32_t state = game.gameState;
  if (state == GameState::Field || state == GameState::Dialogue || state == GameState::Scene) {
    DrawField(game);
  } else if (state == GameState::Battle) {
    DrawBattle(game);
  }
  if (allClearShown) DrawAllClearScreen(game);
  // The window leaves itself out while a battle waits at the front of the queue.
  if (game.gameState == GameState::Dialogue) DrawDialogueWindow(game);
}

}  // namespace tsumiki
