// Start-up, one frame of the loop, and the orderly exit.
#pragma once

#include <cstdint>

namespace tsumiki {

struct Game;

enum class FrameEnd {
  Presented,   // the frame was drawn and presented
  EndedEarly,  // a state change ended the frame at once: the previous picture stays
  Quit,        // Escape at the top of the frame: nothing of the frame ran, the loop is left
};

// Where one frame's time went, in microseconds of the steady clock, for profiling. The wait for
// the display's refresh (or the kit's own pacing to 60 Hz) is in none of them.
struct FrameTimes {
  std::int64_t logic = 0;    // Escape, the keys, the city switch, the events and the state's logic
  std::int64_t draw = 0;     // selecting and clearing the back buffer and drawing the screen
  std::int64_t present = 0;  // PresentFrame: the copy or exchange of the frame and its hand-over
  std::int64_t whole = 0;    // all of the frame, its message pump included
};

struct FrameResult {
  FrameEnd end = FrameEnd::Presented;
  bool windowClosed = false;  // the frame's message pump reported a close (the window, or a signal)
  FrameTimes times;

  bool Quits() const { return end == FrameEnd::Quit || windowClosed; }
  bool Drawn() const { return end == FrameEnd::Presented; }
};

// Start-up steps 1 to 12. KitFailed: the kit cannot start (exit code -1, nothing read or written).
// Closed: the window was closed during start-up; the exit sequence still runs.
enum class StartUpResult { Ok, KitFailed, Closed };
StartUpResult StartUp(Game& game);
// Once per frame: starts the battle that a front StartBattle entry names (common/event_queue.h).
void TakeEvents(Game& game);
FrameResult RunFrame(Game& game);
// Writes the progress file and shuts the kit down; returns the exit code 0.
int ExitGame(Game& game);
// The whole program: start-up, the loop, the exit. Returns the exit code.
int RunGame(Game& game);

}  // namespace tsumiki
