// The message log's two visible lines at the bottom of the battle screen.
#pragma once

namespace tsumiki {

struct Game;

// The newest line on top in white, the one before it under it in grey.
void DrawMessageLog(const Game& game);

}  // namespace tsumiki
