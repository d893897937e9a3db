// The drawing step of a frame: the current state's screen into the back buffer.
#pragma once

namespace tsumiki {

struct Game;

// Clears the back buffer and draws the field (with the dialogue window during a conversation),
// the battle, or, when allClearShown, the all-clear picture: the frame's logic was the all-clear
// screen's, even if its keys have just returned the game to the field (that frame still shows
// the picture, and no dialogue window over it).
void DrawFrame(Game& game, bool allClearShown);

}  // namespace tsumiki
