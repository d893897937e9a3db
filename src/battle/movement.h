// Movement ranges, the breadth-first search of reachable cells, routes, and the high-ground field.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/board.h"

namespace tsumiki {

struct Game;
struct Combatant;

namespace MoveCode {
constexpr std::int32_t Up = 1;
constexpr std::int32_t Down = 2;
constexpr std::int32_t Right = 3;
constexpr std::int32_t Left = 4;
constexpr std::int32_t None = 5;  // no step left; never stored
}  // namespace MoveCode

struct MoveSearch {
  std::vector<BoardCell> reachableCells;  // the start cell first, then in the order reached
  BoardCell predecessor[kBoardCells] = {};
  std::int32_t distance[kBoardCells] = {};
  std::vector<std::int32_t> plannedRoute;  // a stack: the back is the top
};

// Effective agility / 20, truncated.
std::int32_t MovementAllowance(const Combatant& combatant);
// The range of a movement turn: moveGrid cleared, the occupied cells marked, the turn's message
// shown, and 1 added to every free cell within reach (a cell left at 1 is open to the mover).
void CalculateMoveRange(Game& game, int combatantNumber);
// The range calculated, then the board and the range painted (battle/board_view.h).
void BuildMoveRange(Game& game, int combatantNumber);
void FindReachableCells(Game& game, BoardCell start);
void BuildRoute(Game& game, BoardCell start, BoardCell destination);
std::int32_t NextPlannedStep(Game& game);
void ComputeHighGroundDistance(Game& game);

}  // namespace tsumiki
