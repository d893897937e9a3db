#include "app/event_queue.h"

#include "app/game.h"
#include "battle/turn_flow.h"

namespace tsumiki {

void PushEvent(Game& game, std::int32_t kind, std::int32_t value) {
  game.events.push_back(QueuedEvent{kind, value});
}

void TakeEvents(Game& game) {
  if (game.events.empty()) return;
  QueuedEvent front = game.events.front();
  if (front.kind != kStartBattle) return;  // an entry of another kind stays at the front
  // Whatever the game is doing is left for the battle, a running battle too: the new one starts
  // over it, and the old one's entries stay under the new one's until its end empties the stack.
  // The entry goes whether BeginBattle started the battle or refused it (it warns then, and the
  // game stays in its state): a battle that cannot be fought must not block the queue for good.
  BeginBattle(game, front.value);
  game.events.pop_front();
}

std::optional<std::int32_t> FrontEventKind(const Game& game) {
  if (game.events.empty()) return std::nullopt;
  return game.events.front().kind;
}

}  // namespace tsumiki
