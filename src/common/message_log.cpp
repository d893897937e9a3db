#include "common/message_log.h"

#include "records/game.h"

namespace tsumiki {

void AddMessage(Game& game, std::string line) {
  game.log.pending.push_back(std::move(line));
}

void ShowNextMessage(Game& game) {
  MessageLog& log = game.log;
  if (log.pending.empty()) return;
  // An empty current line is not pushed down: the line below keeps what it had.
  if (!log.currentLine.empty()) log.previousLine = log.currentLine;
  log.currentLine = std::move(log.pending.front());
  log.pending.pop_front();
}

void DiscardMessage(Game& game) {
  if (!game.log.pending.empty()) game.log.pending.pop_front();
}

std::uint32_t PendingMessageCount(const Game& game) {
  return static_cast<std::uint32_t>(game.log.pending.size());
}

}  // namespace tsumiki
