// The queue through which a conversation asks for a battle.
#pragma once

#include <cstdint>
#include <deque>

namespace tsumiki {

struct QueuedEvent {
  std::int32_t kind = 0;
  std::int32_t value = 0;
};

constexpr std::int32_t kStartBattle = -1;

using EventQueue = std::deque<QueuedEvent>;

}  // namespace tsumiki
