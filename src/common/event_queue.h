// Putting entries on the event queue and looking at its front; the main loop takes them
// (TakeEvents, app/main_loop.h).
#pragma once

#include <cstdint>
#include <optional>

#include "records/event_queue.h"

namespace tsumiki {

struct Game;

void PushEvent(Game& game, std::int32_t kind, std::int32_t value);
// The kind of the front entry, or nothing when the queue is empty.
std::optional<std::int32_t> FrontEventKind(const Game& game);

}  // namespace tsumiki
