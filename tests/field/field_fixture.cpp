/*
 * Sets up a headless game in a temporary folder and lets a test play it frame by frame. A test
 * writes its tile pictures, sprite sheets and scenarios into the folder, then hands a city text,
 * such as one built by CityText, to Load. Frame feeds in the held keys and runs the field logic,
 * while Draw renders separately into the back buffer, from which Screen reads single pixels. All
 * of it works on the one Game held by the headless member.
 */
#include "field/field_fixture.h"

#include <stdexcept>

#include "field/city_map.h"
#include "field/field_screen.h"
#include "field/field_walk.h"

namespace tsumiki::testing {

bool InHole(int x, int y) {
  return x >= 18 && x < 22 && y >= 18 && y < 22;
}

std::uint32_t FrameColour(std::uint32_t base, int column, int row) {
  // The frame index column * 4 + row, 0 to 11, goes into the blue byte in steps of 16: column 2,
  // row 1 gives 9 * 16 = 0x90. The twelve frames differ as long as the base leaves the high half
  // of blue clear.
  return 0xFF000000u | (base & 0x00FFFFFFu) | static_cast<std::uint32_t>((column * 4 + row) * 16);
}

// The folder is declared before headless, so it exists when its path is needed here. The hero
// starts with no sprite (-1) until a test loads one.
FieldGame::FieldGame() : headless(folder.Path()), game(*headless.game) {
  game.warnings.quiet = true;
  game.city.mapImage = game.kit.CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
  game.hero.spriteImage = -1;
}

void FieldGame::WriteTile(std::int32_t tile, std::uint32_t argb, int size) const {
  std::filesystem::path file = folder.FilePath(TileFileName(tile));
  std::filesystem::create_directories(file.parent_path());
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size), argb);
  if (!WritePng(file, size, size, pixels)) throw std::runtime_error("cannot write " + file.string());
}

void FieldGame::WriteSpriteSheet(std::string_view name, std::uint32_t base) const {
  constexpr int kWidth = 3 * kCellPixels;
  constexpr int kHeight = 4 * kCellPixels;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
  // The quotient by the cell size picks the frame, the remainder the pixel inside it: x = 58 is
  // pixel 18 of column 1.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[static_cast<std::size_t>(y * kWidth + x)] =
          InHole(x % kCellPixels, y % kCellPixels) ? 0u : FrameColour(base, x / kCellPixels, y / kCellPixels);
  std::filesystem::path file = folder.FilePath("pict\\manpic\\" + std::string(name) + "s.png");
  std::filesystem::create_directories(file.parent_path());
  if (!WritePng(file, kWidth, kHeight, pixels)) throw std::runtime_error("cannot write " + file.string());
}

void FieldGame::WriteScenario(std::string_view name, int lines) const {
  std::string text = std::to_string(lines) + "\n";
  for (int i = 0; i < lines; ++i)
    text += std::to_string(i) + " 0 0 0 line" + std::to_string(i) + "\n";
  text += "-1\n0\n";
  folder.WriteText("data\\s" + std::string(name) + ".txt", text);
}

void FieldGame::Load(std::string_view cityText, std::int32_t cityNumber) {
  LoadCityFromBytes(game, cityNumber, cityText, CityFileName(cityNumber));
}

bool FieldGame::Frame(std::initializer_list<int> held) {
  // The keys must be set before ReadKeys, which runs once a frame, so a key held in two successive
  // calls is newly pressed just in the first.
  headless.held.assign(held);
  headless.ReadKeys();
  return UpdateField(game);
}

void FieldGame::Frames(int count, std::initializer_list<int> held) {
  for (int i = 0; i < count; ++i)
    Frame(held);
}

void FieldGame::Draw() {
  game.kit.SetDrawTarget(kBackBuffer);
  game.kit.ClearDrawTarget();
  DrawField(game);
}

std::uint32_t FieldGame::Screen(int x, int y) const {
  return game.kit.PixelAt(kBackBuffer, x, y);
}
std::uint32_t FieldGame::Map(int x, int y) const {
  return game.kit.PixelAt(game.city.mapImage, x, y);
}

bool FieldGame::Warned(std::string_view fragment) const {
  for (const Diagnostic& d : game.warnings.All())
    if (d.what.find(fragment) != std::string::npos) return true;
  return false;
}

std::string CityText(int width, int height, std::int32_t fill, const std::vector<CellTile>& changes,
                     std::string_view people) {
  std::vector<std::int32_t> tiles(static_cast<std::size_t>(width * height), fill);
  // Changes must lie inside the grid; when two name the same cell, the later one wins.
  for (const CellTile& change : changes)
    tiles[static_cast<std::size_t>(change.y * width + change.x)] = change.tile;
  std::string text = std::to_string(width) + " " + std::to_string(height) + "\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      text += std::to_string(tiles[static_cast<std::size_t>(y * width + x)]) + " ";
    text += "\n";
  }
  text += people;
  return text;
}

}  // namespace tsumiki::testing
