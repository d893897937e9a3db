// The battle's stack of events and its counters.
#pragma once

#include <cstdint>
#include <vector>

namespace tsumiki {

struct BattleEvent {
  std::int32_t row = 0;
  std::int32_t kind = 0;
  std::int32_t column = 0;
  std::int32_t image = 0;
  std::int32_t value = 0;
};

namespace BattleEventKind {
constexpr std::int32_t MoveTurn = -1;
constexpr std::int32_t ActionTurn = -2;
constexpr std::int32_t EffectEvent = 1;
constexpr std::int32_t LoseEvent = 3;
constexpr std::int32_t WinEvent = 4;
constexpr std::int32_t VersusEvent = 5;
}  // namespace BattleEventKind

using BattleEventStack = std::vector<BattleEvent>;  // the back is the top

struct BattleFlow {
  BattleEventStack stack;
  std::int32_t roundCounter = 0;
  std::int32_t enemyStepCounter = 0;
  std::int32_t panelUnit = 0;
  BattleEvent lastHandled;  // shown while the stack is empty
  // The effect sheets this battle has played, in the order first played: their pixels are let go
  // when it ends, as most are seen in one battle only.
  std::vector<std::int32_t> effectSheets;
};

}  // namespace tsumiki
