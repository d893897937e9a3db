// The all-clear screen's picture, drawn in every frame whose logic was the all-clear screen's.
#pragma once

namespace tsumiki {

struct Game;

void DrawAllClearScreen(const Game& game);

}  // namespace tsumiki
