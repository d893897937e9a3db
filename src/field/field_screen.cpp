#include "field/field_screen.h"

#include <array>
#include <cmath>
#include <limits>

#include "field/city_map.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr int kHeroScreenX = 320;
constexpr int kHeroScreenY = 240;
constexpr int kFramesPerColumn = 8;
constexpr int kWalkColumns = 3;
constexpr float kDrawRange = 10;

// A screen coordinate, truncated toward zero; far-off values are pinned well outside the screen
// so that the conversion stays defined.
int ScreenCoordinate(double value) {
  constexpr double kFar = 1 << 20;
  if (!(value > -kFar)) return -static_cast<int>(kFar);
  if (value > kFar) return static_cast<int>(kFar);
  return static_cast<int>(value);
}

// One 40 x 40 frame of a sprite sheet: the column walks with the counter, the row is the facing.
void DrawSpriteFrame(Kit& kit, int x, int y, int sheet, std::int32_t animationCounter, Facing facing) {
  int column = (animationCounter / kFramesPerColumn) % kWalkColumns;
  if (column < 0) column += kWalkColumns;
  kit.DrawImageRegion(x, y, kCellPixels * column, kCellPixels * FacingNumber(facing), kCellPixels,
                      kCellPixels, sheet, 1, 0);
}

// A figure at a position in cells, placed relative to the hero's drawn position.
void DrawFigure(const Game& game, FloatPoint position, int sheet, std::int32_t animationCounter,
                Facing facing) {
  const FloatPoint hero = game.hero.drawnPosition;
  // In float, like the positions themselves.
  float x = static_cast<float>(kHeroScreenX) - static_cast<float>(kCellPixels) * (hero.x - position.x);
  float y = static_cast<float>(kHeroScreenY) - static_cast<float>(kCellPixels) * (hero.y - position.y);
  DrawSpriteFrame(game.kit, ScreenCoordinate(x), ScreenCoordinate(y), sheet, animationCounter, facing);
}

// The picture of a tile, loaded the first time the tile is used in any city; -1 when it has none.
int TilePicture(Game& game, std::int32_t tile) {
  CityMap& city = game.city;
  if (city.tileImages[tile] == 0) {
    city.tileImages[tile] = game.kit.LoadImageFile(TileFileName(tile), 0);
    city.painted.tileCoversCell[tile] = false;
    city.painted.tileSizeKnown[tile] = false;
  }
  return city.tileImages[tile];
}

// The same with the picture decoded (asking its size decodes it) and whether it covers its cell
// exactly; -1 when it has none or it cannot be decoded.
int TileImage(Game& game, std::int32_t tile) {
  CityMap& city = game.city;
  int image = TilePicture(game, tile);
  if (image != -1 && !city.painted.tileSizeKnown[tile]) {
    int width = 0;
    int height = 0;
    city.painted.tileSizeKnown[tile] = true;
    city.painted.tileCoversCell[tile] =
        game.kit.ImageSize(image, width, height) && width == kCellPixels && height == kCellPixels;
  }
  return image;
}

// What a cell of the map image shows after this load: a tile number, or black.
std::int32_t WantedPicture(Game& game, const TileGrid& grid, int x, int y) {
  if (x >= grid.width || y >= grid.height) return MapPaintRecord::kBlack;
  std::int32_t tile = grid.At(x, y);
  if (!IsTileNumber(tile) || TileImage(game, tile) == -1) return MapPaintRecord::kBlack;
  return tile;
}

// Reads the picture of every tile the grid uses, in the order they first appear (cells beyond the
// map image too: they are loaded, only not seen). True when each one that is shown covers
// exactly its cell. Every file is found before any is decoded, so that a kit that decodes ahead
// has the decodes under way on its workers while the first ones are waited for.
bool LoadTilePictures(Game& game, const TileGrid& grid) {
  bool used[kTileCount] = {};
  bool shown[kTileCount] = {};
  std::int32_t tiles[kTileCount];
  int count = 0;
  for (std::int32_t y = 0; y < grid.height; ++y)
    for (std::int32_t x = 0; x < grid.width; ++x) {
      std::int32_t tile = grid.At(x, y);
      if (!IsTileNumber(tile)) continue;
      if (!used[tile]) {
        used[tile] = true;
        tiles[count++] = tile;
        TilePicture(game, tile);
      }
      if (x < kMapImageCells && y < kMapImageCells) shown[tile] = true;
    }
  bool covers = true;
  for (int i = 0; i < count; ++i) {
    std::int32_t tile = tiles[i];
    if (TileImage(game, tile) != -1 && shown[tile] && !game.city.painted.tileCoversCell[tile]) covers = false;
  }
  return covers;
}

}  // namespace

void DrawField(const Game& game) {
  Kit& kit = game.kit;
  const FieldHero& hero = game.hero;

  // The map: the hero's drawn position lands on screen pixel (320, 240). Near the left or top
  // edge the map is shifted instead of stopped, and the strip beside it keeps the background.
  float sourceX = static_cast<float>(kCellPixels) * hero.drawnPosition.x - static_cast<float>(kHeroScreenX);
  float sourceY = static_cast<float>(kCellPixels) * hero.drawnPosition.y - static_cast<float>(kHeroScreenY);
  float destinationX = 0;
  float destinationY = 0;
  if (sourceX < 0) {
    destinationX = -sourceX;
    sourceX = 0;
  }
  if (sourceY < 0) {
    destinationY = -sourceY;
    sourceY = 0;
  }
  kit.DrawImageRegion(ScreenCoordinate(destinationX), ScreenCoordinate(destinationY),
                      ScreenCoordinate(sourceX), ScreenCoordinate(sourceY), kScreenWidth, kScreenHeight,
                      game.city.mapImage, 0, 0);

  DrawSpriteFrame(kit, kHeroScreenX, kHeroScreenY, hero.spriteImage, hero.animationCounter, hero.facing);

  // Drawn after the hero, so a person on his cell covers him.
  for (const Walker& walker : game.city.people) {
    if (std::fabs(walker.position.x - hero.cell.x) > kDrawRange ||
        std::fabs(walker.position.y - hero.cell.y) > kDrawRange)
      continue;
    DrawFigure(game, walker.position, walker.spriteImage, walker.animationCounter, walker.facing);
  }
  // A scene's own figures belong to the scene: a battle that cuts the scene short leaves them
  // behind in the list, and they must not stand on the field after it.
  if (game.gameState != GameState::Scene) return;
  for (const SceneFigure& figure : game.talk.figures)
    DrawFigure(game, figure.position, figure.spriteImage, figure.animationCounter, figure.facing);
}

// Paints the grid into mapImage as if the image were first cleared to black.
//
// While every tile covers exactly its own cell, each cell is drawn once, with its tile or with a
// black cell, and where the record of the last painting holds, a cell that already shows its
// picture is not drawn at all: holding digit 1 reloads the city in every frame, and clearing
// and repainting 2040 x 2040 pixels each time would cost most of a frame. The cells go to the kit
// as one grid, which it draws in one pass down the image: 40 x 40 draws one after another touch
// 40 distant rows each and run at a third of the speed.
void PaintMap(Game& game, const TileGrid& grid) {
  CityMap& city = game.city;
  MapPaintRecord& painted = city.painted;
  Kit& kit = game.kit;

  bool covers = LoadTilePictures(game, grid);
  if (covers && painted.blankCell == 0)
    painted.blankCell = kit.CreateOffscreenImage(kCellPixels, kCellPixels, 0);
  // Without a map image there is nowhere to paint; the drawing must not land on another target.
  if (kit.SetDrawTarget(city.mapImage) != 0) {
    painted.image = 0;
    return;
  }
  bool cellByCell = covers && painted.blankCell > 0;
  bool known = cellByCell && painted.image == city.mapImage;

  if (cellByCell) {
    // Row after row, as the kit takes a grid; 0 leaves a cell as it is. On the stack: holding
    // digit 1 repaints in every frame.
    std::array<int, static_cast<std::size_t>(kMapImageCells) * kMapImageCells> cells{};
    bool changed = false;
    for (int y = 0; y < kMapImageCells; ++y)
      for (int x = 0; x < kMapImageCells; ++x) {
        std::int32_t wanted = WantedPicture(game, grid, x, y);
        if (known && painted.cells[x][y] == wanted) continue;
        cells[static_cast<std::size_t>(y) * kMapImageCells + x] =
            wanted == MapPaintRecord::kBlack ? painted.blankCell : city.tileImages[wanted];
        painted.cells[x][y] = wanted;
        changed = true;
      }
    if (changed) kit.DrawImageGrid(0, 0, kCellPixels, kCellPixels, kMapImageCells, cells, 0);
    painted.image = city.mapImage;
    return;
  }

  kit.ClearDrawTarget();
  // In reading order: a picture larger than its cell is covered by the cells painted after it.
  for (std::int32_t y = 0; y < grid.height && y < kMapImageCells; ++y)
    for (std::int32_t x = 0; x < grid.width && x < kMapImageCells; ++x) {
      std::int32_t tile = grid.At(x, y);
      if (IsTileNumber(tile) && city.tileImages[tile] != -1)
        kit.DrawImage(kCellPixels * x, kCellPixels * y, city.tileImages[tile], 0);
    }
  painted.image = 0;
}

}  // namespace tsumiki
