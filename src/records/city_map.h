// A city: its grid of tiles, the painted map image and the people on it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/facing.h"

namespace tsumiki {

struct CellPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct FloatPoint {
  float x = 0;
  float y = 0;
};

// One person of the city.
struct Walker {
  FloatPoint target;            // the route point walked toward, in cells
  std::int32_t routeIndex = 0;  // index of target in route
  int spriteImage = 0;          // "pict\manpic\%ss.png"
  FloatPoint position;          // where the person stands; fractional while walking
  std::int32_t animationCounter = 8;
  Facing facing = Facing::Down;
  std::vector<CellPoint> route;  // at least one point; the first is the starting cell
  std::string scenarioPath;      // "data\s%s.txt"
};

using WalkerList = std::vector<Walker>;

constexpr int kMaxCitySize = 60;
constexpr int kTileCount = 200;
constexpr int kMapImageSize = 2040;  // 51 x 51 cells
constexpr int kCellPixels = 40;
constexpr std::int32_t kPersonMark = 100;                    // occupancy 100 + k: person k stands there
constexpr int kMapImageCells = kMapImageSize / kCellPixels;  // 51: cells beyond lie outside the map image
constexpr std::size_t kScenarioNameBytes = 89;               // "data\s%s.txt" within 100 bytes

// Tiles 0 to 2 can be walked on; every other number blocks, one that names no tile included.
constexpr std::int32_t kFirstBlockingTile = 3;
constexpr bool TileBlocks(std::int32_t tile) {
  return tile >= kFirstBlockingTile || tile < 0;
}

// What LoadCity last painted into each cell of mapImage. A reload repaints only the cells whose
// picture changes; that is only sound while every painted tile covers exactly its own cell.
struct MapPaintRecord {
  static constexpr std::int32_t kBlack = -1;
  int image = 0;  // the mapImage this record describes; 0: nothing is known, paint it all
  std::int32_t cells[kMapImageCells][kMapImageCells] = {};  // [x][y]: tile number shown, or kBlack
  bool tileCoversCell[kTileCount] = {};                     // the tile's picture is exactly 40 x 40
  bool tileSizeKnown[kTileCount] = {};                      // tileCoversCell has been worked out
  int blankCell = 0;  // a 40 x 40 black image that blanks one cell; 0 until first needed
};

struct CityMap {
  std::int32_t cityNumber = 1;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t occupancy[kMaxCitySize][kMaxCitySize] = {};  // [x][y]: 0 free, 1 blocked, 100 + k person k
  int mapImage = 0;
  int tileImages[kTileCount] = {};  // 0 = not loaded yet, -1 = failed and not tried again
  WalkerList people;
  MapPaintRecord painted;
};

inline bool IsTileNumber(std::int32_t tile) {
  return tile >= 0 && tile < kTileCount;
}

// The tiles of one file in reading order, at most 60 x 60 of them.
struct TileGrid {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::array<std::int32_t, kMaxCitySize * kMaxCitySize> tiles{};
  std::int32_t At(std::int32_t x, std::int32_t y) const { return tiles[y * width + x]; }
};

}  // namespace tsumiki
