// The hero on the field: where he stands and which way he faces.
#pragma once

#include <cstdint>

#include "records/city_map.h"
#include "records/facing.h"

namespace tsumiki {

constexpr std::int32_t kStandingPose = 8;

// Where the game puts the hero by itself, whatever the city files say: on a cell of the first
// city at the start, and on a cell of city N when digit N switches to it.
constexpr std::int32_t kStartCity = 1;
constexpr CellPoint kHeroStartCell{31, 12};
constexpr FloatPoint CellPosition(CellPoint cell) {
  return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
}

struct FieldHero {
  FloatPoint cell = CellPosition(kHeroStartCell);           // whole numbers: the cell stood on or stepped to
  FloatPoint drawnPosition = CellPosition(kHeroStartCell);  // glides toward cell
  int spriteImage = 0;                                      // kHeroSpriteFile
  std::int32_t animationCounter = 0;
  Facing facing = Facing::Down;
};

}  // namespace tsumiki
