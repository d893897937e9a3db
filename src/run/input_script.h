// The runner's input script: one line per run of frames, "COUNT KEYS [@CLOCK]", KEYS being "-" or
// key names joined with "+"; "#" starts a comment. "@CLOCK" (a recording's) sets what the clock
// reads in the run's first frame, in milliseconds; from there it goes on 1000/60 ms a frame until
// the next "@". Before the first one it reads 1000 + 1000/60 ms a frame, the headless clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/kit.h"

namespace tsumiki {

struct ScriptKey {
  const char* name;
  int code;  // the game's key code
};

// Every name a script may use, in the order the trace lists them; "Close" is the window's close
// button and has no key code.
constexpr ScriptKey kScriptKeys[] = {
    {"Escape", 1}, {"1", 2},      {"2", 3},      {"Enter", 28},  {"Space", 57},
    {"Up", 200},   {"Down", 208}, {"Left", 203}, {"Right", 205},
};
constexpr const char* kCloseName = "Close";

struct ScriptRun {
  std::int32_t firstFrame = 1;  // frames are counted from 1
  std::int32_t count = 0;
  std::uint32_t keyMask = 0;  // bit i: kScriptKeys[i] held
  bool close = false;         // the close button, in the first frame of the run only
  // The clock's last setting at or before this run: its frame and reading; -1 for none yet.
  std::int32_t clockFrame = 0;
  std::int64_t clockBase = -1;
};

constexpr std::int32_t kScriptClockMaximum = 2147483647;

class InputScript {
 public:
  std::int32_t FrameCount() const { return frameCount_; }
  // What is held in that frame (nothing past the end of the script), and what the clock reads
  // once a "@" has set it (past the end too: the clock goes on).
  FrameInput InputFor(int frame) const;
  // Names of the keys held in that frame in the order of kScriptKeys, then "Close".
  std::vector<std::string_view> KeyNamesFor(int frame) const;

  // Appends a run, with the clock's reading in its first frame when given; false when the script
  // would pass 2147483647 frames.
  bool Append(std::int32_t count, std::uint32_t keyMask, bool close, std::optional<std::int32_t> clock = {});

 private:
  const ScriptRun* RunAt(int frame) const;
  std::vector<ScriptRun> runs_;
  std::int32_t frameCount_ = 0;
};

struct ScriptError {
  int line = 0;  // 1-based
  std::string reason;
};

// Parses a whole script; on the first bad line, the error names it.
std::optional<InputScript> ParseInputScript(std::string_view text, ScriptError& error);

}  // namespace tsumiki
