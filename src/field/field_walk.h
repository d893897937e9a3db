// Walking on the field: the hero, the people's routes, talking and the city switch keys.
#pragma once

#include <cstdint>

#include "field/city_map.h"
#include "kit/keys.h"
#include "records/field_hero.h"

namespace tsumiki {

struct Game;

// The city each digit key switches to, and the cell the hero is put on there.
struct CitySwitch {
  int key;
  std::int32_t city;
  CellPoint heroCell;
};
constexpr CitySwitch kCitySwitches[] = {
    {kKeyDigit1, 1, {1, 0}},
    {kKeyDigit2, 2, {0, 0}},
};

// Every frame, in every state: digit 1 and digit 2 load city 1 and city 2.
void SwitchCity(Game& game);
// The field's frame logic; true when it started a conversation and the frame ends at once.
bool UpdateField(Game& game);

}  // namespace tsumiki
