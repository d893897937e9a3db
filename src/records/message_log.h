// The one-line reports of a battle, shown two at a time at the player's pace.
#pragma once

#include <deque>
#include <string>

namespace tsumiki {

struct MessageLog {
  std::deque<std::string> pending;  // UTF-8 lines not shown yet, oldest first
  std::string currentLine;          // the newest line shown
  std::string previousLine;         // the line shown before it
};

}  // namespace tsumiki
