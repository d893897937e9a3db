// Who stands where on the battle board; its picture is painted by board/board_view.h.
#pragma once

#include <cstdint>

#include "records/board.h"

namespace tsumiki {

struct Game;

// Adds each standing combatant's occupancy mark to moveGrid (it never clears the grid).
void MarkOccupiedCells(Game& game);
// The board redrawn: its occupied cells marked (above) and its picture painted anew
// (PaintBoard, board/board_view.h), in that order.
void RedrawBoard(Game& game);

}  // namespace tsumiki
