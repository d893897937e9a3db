#include "field/field_screen.h"

#include <cmath>
#include <limits>

#include "app/game.h"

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
void DrawSpriteFrame(Kit& kit, int x, int y, int sheet, std::int32_t animationCounter, std::int32_t facing) {
  if (facing < Facing::Down || facing > Facing::Up) return;  // a sheet has four rows
  int column = (animationCounter / kFramesPerColumn) % kWalkColumns;
  if (column < 0) column += kWalkColumns;
  kit.DrawImageRegion(x, y, kCellPixels * column, kCellPixels * facing, kCellPixels, kCellPixels, sheet, 1,
                      0);
}

// A figure at a position in cells, placed relative to the hero's drawn position.
void DrawFigure(const Game& game, FloatPoint position, int sheet, std::int32_t animationCounter,
                std::int32_t facing) {
  const FloatPoint hero = game.hero.drawnPosition;
  // In float, like the positions themselves.
  float x = static_cast<float>(kHeroScreenX) - static_cast<float>(kCellPixels) * (hero.x - position.x);
  float y = static_cast<float>(kHeroScreenY) - static_cast<float>(kCellPixels) * (hero.y - position.y);
  DrawSpriteFrame(game.kit, ScreenCoordinate(x), ScreenCoordinate(y), sheet, animationCounter, facing);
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

}  // namespace tsumiki
