// The battle frame: board, effects, range and cursor, status panel, messages and banners.
#pragma once

namespace tsumiki {

struct Game;

void DrawBattle(const Game& game);

}  // namespace tsumiki
