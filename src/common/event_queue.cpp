/*
 * Appends entries at the back of the game's event queue and reads the front one without removing
 * it.
 */
#include "common/event_queue.h"

#include "records/game.h"

namespace tsumiki {

void PushEvent(Game& game, std::int32_t kind, std::int32_t value) {
  game.events.push_back(QueuedEvent{kind, value});
}

std::optional<std::int32_t> FrontEventKind(const Game& game) {
  if (game.events.empty()) return std::nullopt;
  return game.events.front().kind;
}

}  // namespace tsumiki
