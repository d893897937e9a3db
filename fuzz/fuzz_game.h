// The game a fuzz target works on, and the bytes of one input.
//
// libFuzzer calls a target once per input and gives it no context, so the headless kit and the
// Game are made on the first call and kept for the whole process (making the 2040 x 2040 map image
// for every input would cost more than the loaders themselves). Each target resets what it loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/game.h"

namespace tsumiki::fuzz {

// A started headless kit over an empty folder of its own, and a game on it with the map image
// made, as start-up leaves them. Warnings are collected quietly.
Game& FuzzGame();

// Forgets the warnings of the previous input, so that the same warnings are made again for this
// one (the collection keeps each text once and is bounded).
void ForgetWarnings(Game& game);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace tsumiki::fuzz
