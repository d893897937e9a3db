/*
 * Paints the two stored log lines at fixed places and leaves the pending ones untouched.
 */
#include "common/message_log_view.h"

#include "records/game.h"

namespace tsumiki {

void DrawMessageLog(const Game& game) {
  Kit& kit = game.kit;
  kit.DrawTextLine(10, 460, game.log.previousLine, game.resources.colorGrey, 0);
  kit.DrawTextLine(10, 440, game.log.currentLine, game.resources.colorWhite, 0);
}

}  // namespace tsumiki
