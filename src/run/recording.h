// A play written down as an input script, frame by frame, so that tsumiki-run --input replays it
// frame for frame: the keys the game saw, the window's close, and the clock wherever the game read
// it (battle effects are timed in milliseconds). Frames alike are joined into one run; a run gets
// "@CLOCK" only where the game read a clock that the script's own count would not give.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

class Kit;

class InputRecorder {
 public:
  // Lines go to out as each run of frames ends, flushed, so an interrupted play keeps them.
  explicit InputRecorder(std::ostream& out) : out_(out) {}
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // The next frame: the script keys held in it (bit i: kScriptKeys[i]), whether the window was
  // closed in it, and what the clock read in it when the game read the clock.
  void AddFrame(std::uint32_t keyMask, bool close, std::optional<int> clockRead);
  // Writes the run still open; the recording is complete.
  void Finish();
  int Frames() const { return frames_; }

 private:
  void WriteRun();

  std::ostream& out_;
  int frames_ = 0;
  bool open_ = false;
  std::int32_t count_ = 0;
  std::uint32_t keyMask_ = 0;
  bool close_ = false;
  std::optional<int> clock_;  // the open run's "@"
  // The clock's last setting, as the script will count from it: frame and reading.
  std::int64_t clockFrame_ = 0;
  std::int64_t clockBase_ = 1000;
};

// The script keys the kit holds down now, for the frame about to run (bit i: kScriptKeys[i]).
std::uint32_t HeldScriptKeys(Kit& kit);
// The names of a frame's keys as the trace lists them: the keys in script order, then "Close".
std::vector<std::string_view> ScriptKeyNames(std::uint32_t keyMask, bool close);
// The same as a script writes them: joined with "+", or "-" for none.
std::string ScriptKeysText(std::uint32_t keyMask, bool close);

}  // namespace tsumiki
