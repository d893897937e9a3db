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
  switch (game.gameState) {
    case GameState::Field:
    case GameState::Dialogue:
    case GameState::Scene:
      DrawField(game);
      break;
    case GameState::Battle:
      DrawBattle(game);
      break;
    case GameState::AllClear:
      break;  // the all-clear screen alone, drawn below when the frame began on it
  }
  if (allClearShown) DrawAllClearScreen(game);
  // The window leaves itself out while a battle waits at the front of the queue.
  if (game.gameState == GameState::Dialogue) DrawDialogueWindow(game);
}

}  // namespace tsumiki
