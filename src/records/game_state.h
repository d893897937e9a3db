// The one mode value of the game and the keyboard arrays every state reads.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "kit/kit.h"

namespace tsumiki {

// The numbers are the ones the trace and the timings file write.
enum class GameState : std::int32_t {
  Field = 0,
  Dialogue = 1,
  Scene = 2,
  Battle = 3,
  AllClear = 100,
};

// Every state once: a state left out here is never read back from its number.
constexpr GameState kGameStates[] = {GameState::Field, GameState::Dialogue, GameState::Scene,
                                     GameState::Battle, GameState::AllClear};

constexpr std::int32_t GameStateNumber(GameState state) {
  return static_cast<std::int32_t>(state);
}
// A state's number read from outside, such as a trace line: nothing when it names no state.
constexpr std::optional<GameState> GameStateFromNumber(std::int64_t number) {
  for (GameState state : kGameStates)
    if (GameStateNumber(state) == number) return state;
  return std::nullopt;
}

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
