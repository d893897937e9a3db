// The one mode value of the game and the keyboard arrays every state reads.
#pragma once

#include <cstdint>
#include <cstring>

#include "kit/kit.h"

namespace tsumiki {

namespace GameState {
constexpr std::int32_t Field = 0;
constexpr std::int32_t Dialogue = 1;
constexpr std::int32_t Scene = 2;
constexpr std::int32_t Battle = 3;
constexpr std::int32_t AllClear = 100;
}  // namespace GameState

// This frame's and the previous frame's key arrays; a key is newly pressed when it is held now
// and was not held in the previous frame.
struct Keyboard {
  std::uint8_t current[kKeyCount] = {};
  std::uint8_t previous[kKeyCount] = {};

  bool Held(int code) const { return code >= 0 && code < kKeyCount && current[code] != 0; }
  bool NewlyPressed(int code) const {
    return code >= 0 && code < kKeyCount && current[code] != 0 && previous[code] == 0;
  }
};

}  // namespace tsumiki
