/*
 * Draws the all-clear picture at position 0, 0 through the kit.
 */
#include "app/all_clear_screen.h"

#include "records/game.h"

namespace tsumiki {

void DrawAllClearScreen(const Game& game) {
  game.kit.DrawImage(0, 0, game.resources.allClearPicture, 0);
}

}  // namespace tsumiki
