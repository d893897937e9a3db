// Start-up, one frame of the loop, and the orderly exit.
#pragma once

namespace tsumiki {

struct Game;

enum class FrameEnd {
  Presented,   // the frame was drawn and presented
  EndedEarly,  // a state change ended the frame at once: the previous picture stays
  Quit,        // Escape or a closed window: the loop is left
};

// Start-up steps 1 to 12; false when the kit cannot start (exit code -1, nothing written) or
// the window was closed during start-up (the exit sequence still runs).
enum class StartUpResult { Ok, KitFailed, Closed };
StartUpResult StartUp(Game& game);
FrameEnd RunFrame(Game& game);
// Writes the progress file and shuts the kit down; returns the exit code 0.
int ExitGame(Game& game);
// The whole program on a started kit: start-up, the loop, the exit.
int RunGame(Game& game);

}  // namespace tsumiki
