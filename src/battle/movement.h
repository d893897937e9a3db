// Movement ranges, the breadth-first search of reachable cells, routes, and the high-ground field.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "records/move_search.h"

namespace tsumiki {

struct Game;
struct Combatant;

// Effective agility / 20, truncated.
std::int32_t MovementAllowance(const Combatant& combatant);
// The range of a movement turn: moveGrid cleared, the occupied cells marked, the turn's message
// shown, and 1 added to every free cell within reach (a cell left at 1 is open to the mover).
void CalculateMoveRange(Game& game, int combatantNumber);
// The range calculated, then the board and the range painted (board/board_view.h).
void BuildMoveRange(Game& game, int combatantNumber);
void FindReachableCells(Game& game, BoardCell start);
void BuildRoute(Game& game, BoardCell start, BoardCell destination);
MoveCode NextPlannedStep(Game& game);
void ComputeHighGroundDistance(Game& game);

}  // namespace tsumiki
