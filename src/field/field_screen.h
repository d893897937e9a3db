// The field frame: the map around the hero, the hero and the people near him.
#pragma once

namespace tsumiki {

struct Game;

void DrawField(const Game& game);

}  // namespace tsumiki
