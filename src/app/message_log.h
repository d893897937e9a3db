// The one-line reports of a battle, shown two at a time at the player's pace.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace tsumiki {

struct Game;

struct MessageLog {
  std::deque<std::string> pending;  // UTF-8 lines not shown yet, oldest first
  std::string currentLine;          // the newest line shown
  std::string previousLine;         // the line shown before it
};

void AddMessage(Game& game, std::string line);
void ShowNextMessage(Game& game);
void DiscardMessage(Game& game);
std::uint32_t PendingMessageCount(const Game& game);
// DrawMessageLog, the two visible lines on the battle screen: app/message_log_view.h.

}  // namespace tsumiki
