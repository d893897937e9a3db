// Loading a city: its grid, its people and the painted map image.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_names.h"
#include "records/city_map.h"

namespace tsumiki {

struct Game;
struct CityPlaces;

// Reads "data\city<n>.txt": grid, people, map image, which it leaves as the draw target. A file
// that cannot be read leaves an empty city (0 x 0, nobody), with a warning. With places, also
// where the file's tiles and people stand.
void LoadCity(Game& game, std::int32_t cityNumber, CityPlaces* places = nullptr);
// The loader behind LoadCity, on the bytes of the file (for tests, the checker and fuzzing).
void LoadCityFromBytes(Game& game, std::int32_t cityNumber, std::string_view bytes, std::string_view fileName,
                       CityPlaces* places = nullptr);
std::string TileFileName(std::int32_t tile);

}  // namespace tsumiki
