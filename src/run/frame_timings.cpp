/*
 * Streams one CSV row a frame into a file that Open empties and heads and Close checks; without an
 * Open, Write does nothing and Close reports success, so callers need not ask first.
 */
#include "run/frame_timings.h"

namespace tsumiki {

bool FrameTimingsFile::Open(const std::filesystem::path& file, std::string& error) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = file.string() + ": cannot be written";
    return false;
  }
  out_ << kFrameTimingsHeader << '\n';
  return true;
}

void FrameTimingsFile::Write(int frame, GameState state, const FrameTimes& times) {
  if (!out_.is_open()) return;
  // Not flushed row by row: the writing would then weigh on the frames it measures.
  out_ << FrameTimingsRow(frame, state, times) << '\n';
}

bool FrameTimingsFile::Close() {
  if (!out_.is_open()) return true;
  // Rows may still sit in the buffer, so the state is read after the flush; an earlier failed
  // write shows here too, as the stream keeps its error.
  out_.flush();
  bool ok = static_cast<bool>(out_);
  out_.close();
  return ok;
}

// The order of the fields must match kFrameTimingsHeader.
std::string FrameTimingsRow(int frame, GameState state, const FrameTimes& times) {
  return std::to_string(frame) + ',' + std::to_string(GameStateNumber(state)) + ',' +
         std::to_string(times.logic) + ',' + std::to_string(times.draw) + ',' +
         std::to_string(times.present) + ',' + std::to_string(times.whole);
}

}  // namespace tsumiki
