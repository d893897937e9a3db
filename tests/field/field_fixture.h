// A headless game with a map image, and the small pictures and city texts the field tests use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki::testing {

// Every frame of those sheets is transparent at its pixels (18..21, 18..21), so that what lies
// beneath shows through there.
bool InHole(int x, int y);
// The colour of frame (column, row) of the sprite sheets that WriteSpriteSheet makes for a base colour.
std::uint32_t FrameColour(std::uint32_t base, int column, int row);

struct FieldGame {
  FieldGame();
  TempGameFolder folder;
  HeadlessGame headless;
  Game& game;

  // A one-colour 40 x 40 tile picture "pict\NNN.jpg" written as PNG bytes, so its pixels are exact.
  void WriteTile(std::int32_t tile, std::uint32_t argb, int size = kCellPixels) const;
  // "pict\manpic\<name>s.png": 3 x 4 frames of 40 x 40, each of its own colour (FrameColour)
  // with a transparent hole (InHole).
  void WriteSpriteSheet(std::string_view name, std::uint32_t base) const;
  // A scenario "data\s<name>.txt" of the given number of plain lines.
  void WriteScenario(std::string_view name, int lines) const;

  void Load(std::string_view cityText, std::int32_t cityNumber = 1);
  // One field frame as the loop runs it: keys read, then the field logic. Returns its result.
  bool Frame(std::initializer_list<int> held = {});
  // Runs frames with the same keys held.
  void Frames(int count, std::initializer_list<int> held = {});
  // The back buffer after clearing it and drawing the field, as the loop does.
  void Draw();
  std::uint32_t Screen(int x, int y) const;
  std::uint32_t Map(int x, int y) const;
  bool Warned(std::string_view fragment) const;
};

// A city text of a width x height grid of one tile, with some cells changed, and people after it.
struct CellTile {
  int x = 0;
  int y = 0;
  std::int32_t tile = 0;
};
std::string CityText(int width, int height, std::int32_t fill, const std::vector<CellTile>& changes,
                     std::string_view people);

}  // namespace tsumiki::testing
