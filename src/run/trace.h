// The runner's trace: after every frame, one JSON object on one line describing the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

struct Game;

struct TraceFrame {
  int frame = 0;
  bool drawn = false;
  std::vector<std::string_view> keys;  // the names of the keys held in the frame
};

// One trace line, without its line end.
std::string TraceLine(const Game& game, const TraceFrame& frame);

// A JSON string literal of UTF-8 text: quotes and controls escaped, a byte that is not part of
// valid UTF-8 written as U+FFFD, so every line is valid JSON whatever a data file held.
void AppendJsonString(std::string& out, std::string_view utf8);
// The shortest text that reads back as the same float; null for NaN and the infinities.
void AppendJsonFloat(std::string& out, float value);

}  // namespace tsumiki
