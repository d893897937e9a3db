// Which way a figure on the field faces.
#pragma once

#include <cstdint>

namespace tsumiki {

// The number is the figure's row on its sprite sheet and what the trace writes.
enum class Facing : std::int32_t {
  Down = 0,
  Left = 1,
  Right = 2,
  Up = 3,
};

constexpr std::int32_t FacingNumber(Facing facing) {
  return static_cast<std::int32_t>(facing);
}

}  // namespace tsumiki
