// The field frame: the map around the hero, the hero and the people near him.
#pragma once

namespace tsumiki {

struct Game;
struct TileGrid;

void DrawField(const Game& game);
// Paints a city's tiles into mapImage as LoadCity reads them (field/city_map.h), reading each
// tile's picture the first time any city uses it.
void PaintMap(Game& game, const TileGrid& grid);

}  // namespace tsumiki
