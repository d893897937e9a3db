// The search of reachable cells on the battle board and the route planned through them.
#pragma once

#include <cstdint>
#include <vector>

#include "records/board.h"

namespace tsumiki {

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

}  // namespace tsumiki
