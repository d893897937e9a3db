// tsumiki, the game in a window: the command line, the game folder, the remembered window, and
// the frame loop with its recording, replay and trace.
#pragma once

namespace tsumiki {

// The whole program; returns its exit code: the game's own, 2 for a bad argument, -1 when the
// window cannot open.
int PlayerMain(int argc, char** argv);

}  // namespace tsumiki
