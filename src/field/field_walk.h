// Walking on the field: the hero, the people's routes, talking and the city switch keys.
#pragma once

#include <cstdint>

#include "field/city_map.h"
#include "kit/keys.h"

namespace tsumiki {

struct Game;

namespace Facing {
constexpr std::int32_t Down = 0;
constexpr std::int32_t Left = 1;
constexpr std::int32_t Right = 2;
constexpr std::int32_t Up = 3;
}  // namespace Facing

constexpr std::int32_t kStandingPose = 8;

// Where the game puts the hero by itself, whatever the city files say: on a cell of the first
// city at the start, and on a cell of city N when digit N switches to it.
constexpr std::int32_t kStartCity = 1;
constexpr CellPoint kHeroStartCell{31, 12};
struct CitySwitch {
  int key;
  std::int32_t city;
  CellPoint heroCell;
};
constexpr CitySwitch kCitySwitches[] = {
    {kKeyDigit1, 1, {1, 0}},
    {kKeyDigit2, 2, {0, 0}},
};

constexpr FloatPoint CellPosition(CellPoint cell) {
  return {static_cast<float>(cell.x), static_cast<float>(cell.y)};
}

struct FieldHero {
  FloatPoint cell = CellPosition(kHeroStartCell);           // whole numbers: the cell stood on or stepped to
  FloatPoint drawnPosition = CellPosition(kHeroStartCell);  // glides toward cell
  int spriteImage = 0;                                      // kHeroSpriteFile
  std::int32_t animationCounter = 0;
  std::int32_t facing = Facing::Down;
};

// Every frame, in every state: digit 1 and digit 2 load city 1 and city 2.
void SwitchCity(Game& game);
// The field's frame logic; true when it started a conversation and the frame ends at once.
bool UpdateField(Game& game);

}  // namespace tsumiki
