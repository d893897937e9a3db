// The queue through which a conversation asks for a battle.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace tsumiki {

struct Game;

struct QueuedEvent {
  std::int32_t kind = 0;
  std::int32_t value = 0;
};

constexpr std::int32_t kStartBattle = -1;

using EventQueue = std::deque<QueuedEvent>;

void PushEvent(Game& game, std::int32_t kind, std::int32_t value);
// Once per frame: starts the battle that a front StartBattle entry names.
void TakeEvents(Game& game);
// The kind of the front entry, or nothing when the queue is empty.
std::optional<std::int32_t> FrontEventKind(const Game& game);

}  // namespace tsumiki
