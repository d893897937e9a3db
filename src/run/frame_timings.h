// --timings FILE: where each frame's time went, one CSV row a frame, for authors profiling their
// game and for the benchmarks and checks that read the same numbers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_loop.h"
#include "records/game_state.h"

namespace tsumiki {

// "frame,state,logic_us,draw_us,present_us,frame_us", then one row per frame.
class FrameTimingsFile {
 public:
  // False (and error says why) when the file cannot be made.
  bool Open(const std::filesystem::path& file, std::string& error);
  bool IsOpen() const { return out_.is_open(); }
  // state is the one after the frame.
  void Write(int frame, GameState state, const FrameTimes& times);
  // False when a row could not be written.
  bool Close();

 private:
  std::ofstream out_;
};

// One CSV row, without its line end.
std::string FrameTimingsRow(int frame, GameState state, const FrameTimes& times);
constexpr const char* kFrameTimingsHeader = "frame,state,logic_us,draw_us,present_us,frame_us";

}  // namespace tsumiki
