// The search of reachable cells on the battle board and the route planned through them.
#pragma once

#include <cstdint>
#include <vector>

#include "records/board.h"

namespace tsumiki {

enum class MoveCode : std::int32_t {
  Up = 1,
  Down = 2,
  Right = 3,
  Left = 4,
  None = 5,  // no step left; never stored
};

constexpr std::int32_t MoveCodeNumber(MoveCode code) {
  return static_cast<std::int32_t>(code);
}

struct MoveSearch {
  std::vector<BoardCell> reachableCells;  // the start cell first, then in the order reached
  BoardCell predecessor[kBoardCells] = {};
  std::int32_t distance[kBoardCells] = {};
  std::vector<MoveCode> plannedRoute;  // a stack: the back is the top
};

}  // namespace tsumiki
