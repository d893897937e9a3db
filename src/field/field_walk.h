// Walking on the field: the hero, the people's routes, talking and the city switch keys.
#pragma once

#include <cstdint>

#include "field/city_map.h"

namespace tsumiki {

struct Game;

namespace Facing {
constexpr std::int32_t Down = 0;
constexpr std::int32_t Left = 1;
constexpr std::int32_t Right = 2;
constexpr std::int32_t Up = 3;
}  // namespace Facing

constexpr std::int32_t kStandingPose = 8;

struct FieldHero {
  FloatPoint cell{31, 12};           // whole numbers: the cell stood on or stepped to
  FloatPoint drawnPosition{31, 12};  // glides toward cell
  int spriteImage = 0;               // "pict\manpic\zizs.png"
  std::int32_t animationCounter = 0;
  std::int32_t facing = Facing::Down;
};

// Every frame, in every state: digit 1 and digit 2 load city 1 and city 2.
void SwitchCity(Game& game);
// The field's frame logic; true when it started a conversation and the frame ends at once.
bool UpdateField(Game& game);

}  // namespace tsumiki
