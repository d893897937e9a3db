// The board picture: blocks and combatants in painter's order, their positions, and the occupancy marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "board/board.h"
#include "board/board_view.h"
#include "party/character.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;

using Grid = std::array<const char*, kBoardSize>;

// Indexed by block height. Entry 0 is a placeholder, since SetUp writes pictures from height 1 up.
// The other three each fill a different channel, so the tolerance of Near cannot take one for
// another.
constexpr std::uint32_t kStepColor[4] = {0, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

// Sheet cell (column, row) of a sprite sheet has its own colour, so a wrong source rectangle shows.
std::uint32_t SheetCellColor(bool enemy, int column, int row) {
  // Column 1, row 0 of the enemy sheet gives red 0xF0, green 40 + 60 = 100 (0x64) and blue 30
  // (0x1E), so 0xFFF0641E. The last cell, column 2, row 3, gives green 160 and blue 210, so no
  // channel spills into its neighbour.
  std::uint32_t red = enemy ? 0xF0u : 0x10u;
  return 0xFF000000u | red << 16 | static_cast<std::uint32_t>(40 + 60 * column) << 8 |
         static_cast<std::uint32_t>(30 + 60 * row);
}

// Fills a sheet of 3 columns by 4 rows, each cell 40 x 40. The integer divisions by 40 turn a
// pixel position into its cell.
void WriteSheet(const fs::path& file, bool enemy) {
  std::vector<std::uint32_t> pixels(120 * 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 120; ++x)
      pixels[y * 120 + x] = SheetCellColor(enemy, x / 40, y / 40);
  ASSERT_TRUE(WritePng(file, 120, 160, pixels));
}

// JPEG changes a flat colour by a few units.
bool Near(std::uint32_t actual, std::uint32_t expected) {
  // Each channel is compared by itself, because a difference of the whole numbers would let a
  // small change in red outweigh a large one in blue. Alpha counts too, so a transparent pixel is
  // never near an opaque block colour.
  for (int shift : {24, 16, 8, 0}) {
    int a = static_cast<int>(actual >> shift & 0xFF);
    int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > 8) return false;
  }
  return true;
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Every test gets its own folder and game. The folder is declared before the headless game and so
// destroyed after it, which keeps the files in place as long as the game lives. The plain game
// pointer is owned by headless.
class Board : public ::testing::Test {
 protected:
  void SetUp() override {
    // Step h is 40 x (40 + 10 h): a top face and a front face down to the next row.
    for (int h = 1; h <= 3; ++h) {
      // Heights 1, 2 and 3 give pictures 50, 60 and 70 pixels high.
      folder.WritePicture("pict\\step" + std::to_string(h) + ".jpg", 40, 40 + 10 * h, kStepColor[h]);
    }
    // WriteSheet writes to a plain path and not through the folder helper, so the directory is
    // made first.
    fs::create_directories(folder.FilePath("pict\\manpic"));
    WriteSheet(folder.FilePath("pict\\manpic\\enemys.png"), true);
    WriteSheet(folder.FilePath("pict\\manpic\\members.png"), false);
    headless = std::make_unique<testing::HeadlessGame>(folder.Path());
    game = headless->game.get();
    game->warnings.quiet = true;
    enemySheet = game->kit.LoadImageFile("pict\\manpic\\enemys.png", 0);
    memberSheet = game->kit.LoadImageFile("pict\\manpic\\members.png", 0);
  }

  // The strings read like the map seen from above: the first string is row 0 and its first digit
  // is column 0. Each character must be a digit, as its distance from '0' becomes the height.
  void SetHeights(const Grid& grid) {
    for (int row = 0; row < kBoardSize; ++row)
      for (int column = 0; column < kBoardSize; ++column)
        game->board.heights[CellIndex(column, row)] = grid[row][column] - '0';
  }
  // Puts a fresh combatant into a slot, wiping what stood there, and returns a reference so that a
  // test can adjust it further. The default vitality of 10 keeps it standing. Nothing is painted
  // or marked until the next RedrawBoard.
  Combatant& Place(bool enemy, int slot, int column, int row, std::int32_t vitality = 10) {
    Party& party = game->party;
    Combatant& c = enemy ? party.enemyCombatants[slot] : party.partyCombatants[slot];
    c = Combatant{};
    c.column = column;
    c.row = row;
    c.attributes[Attribute::Vitality] = vitality;
    c.spriteImage = enemy ? enemySheet : memberSheet;
    std::int32_t& count = enemy ? party.enemyCount : party.partyCount;
    // The count only grows and covers every slot up to the highest one used: placing slot 1 and
    // then slot 0 leaves it at 2.
    count = std::max(count, slot + 1);
    return c;
  }
  // Looks up the board's current picture at each call, so it reads the result of the latest
  // redraw.
  std::uint32_t Pixel(int x, int y) const { return game->kit.PixelAt(game->board.boardImage, x, y); }

  testing::TempGameFolder folder;
  std::unique_ptr<testing::HeadlessGame> headless;
  Game* game = nullptr;
  int enemySheet = 0;
  int memberSheet = 0;
};

constexpr Grid kFlat = {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
                        "0000000000", "0000000000", "0000000000", "0000000000", "0000000000"};

TEST_F(Board, PaintsBlocksAndCombatantsWhereTheyStand) {
  // A block's top lies at 40 x row + 40 - 10 x height, and a figure's at the same y as the block
  // it stands on. For the enemy on (2, 2) that is 80 + 40 - 20 = 100. Column 4 has the floor
  // figure at y 200 to 239 and the row-5 block from 200 + 40 - 30 = 210, which makes them overlap.
  SetHeights({"1230000000", "0000000000", "0020000000", "0000000000", "0000000000", "0000300000",
              "0000000000", "0000000000", "0000000000", "0000000000"});
  Place(true, 0, 2, 2);   // on its height-2 block
  Place(true, 1, 4, 4);   // on the floor, just above a height-3 block of row 5
  Place(false, 0, 7, 9);  // on the floor of the bottom row
  RedrawBoard(*game);

  int width = 0;
  int height = 0;
  ASSERT_TRUE(game->kit.ImageSize(game->board.boardImage, width, height));
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 480);
  struct Case {
    const char* what;
    int x;
    int y;
    std::uint32_t expected;  // 0 for transparent
    bool exact;
  };
  // Both sides use the middle column of their sheet; only the row differs, 0 for the enemy and 3
  // for the party.
  const std::uint32_t enemyFacingDown = SheetCellColor(true, 1, 0);
  const std::uint32_t memberFacingUp = SheetCellColor(false, 1, 3);
  const Case cases[] = {
      {"height-1 block of (0, 0) starts at y 30", 20, 30, kStepColor[1], false},
      {"above it nothing", 20, 29, 0, true},
      {"height-2 block of (1, 0) starts at y 20", 60, 20, kStepColor[2], false},
      {"height-3 block of (2, 0) starts at y 10", 100, 10, kStepColor[3], false},
      {"its front face reaches down to the next row", 100, 79, kStepColor[3], false},
      {"a height-0 cell has no block", 140, 60, 0, true},
      {"an enemy on its own block is painted over the block's top", 90, 100, enemyFacingDown, true},
      {"... down to 40 pixels", 90, 139, enemyFacingDown, true},
      {"below the figure the block's front face shows", 90, 145, kStepColor[2], false},
      {"a figure on the floor has its top at 40 x row + 40", 170, 200, enemyFacingDown, true},
      {"the height-3 block of the row below covers its lower part", 170, 210, kStepColor[3], false},
      {"the party faces up from row 3 of its sheet", 290, 400, memberFacingUp, true},
      {"the party member's figure ends at the bottom of the picture", 290, 439, memberFacingUp, true},
      {"nothing below the last row", 290, 440, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint32_t actual = Pixel(c.x, c.y);
    // Only alpha is checked here, since the colour stored under a fully transparent pixel does not
    // matter.
    if (c.expected == 0) {
      EXPECT_EQ(actual >> 24, 0u) << Hex(actual);
    } else if (c.exact) {
      // The figures come from PNG sheets, which are lossless, so their colours must match exactly.
      // The blocks come from JPEG files and go through Near.
      EXPECT_EQ(actual, c.expected) << Hex(actual);
    } else {
      EXPECT_TRUE(Near(actual, c.expected)) << Hex(actual) << " expected " << Hex(c.expected);
    }
  }
}

TEST_F(Board, AFallenCombatantIsNeitherPaintedNorMarked) {
  SetHeights(kFlat);
  // Fallen through a base vitality of 0.
  Place(true, 0, 3, 0, 0);
  Combatant& fallen = Place(false, 0, 5, 9, 20);
  // Fallen through the sum: base 20 and modifier -20 make 0. A check of the base value alone would
  // still paint this one.
  fallen.modifiers[Attribute::Vitality] = -20;
  // A standing member in the slot after the fallen one shows that the redraw passes over a fallen
  // combatant instead of stopping there.
  Place(false, 1, 6, 9, 20);
  RedrawBoard(*game);
  // The samples are cell centres: 40 x column + 20 across, 40 x row + 40 + 20 down. Row 9 has its
  // top at 400.
  EXPECT_EQ(Pixel(3 * 40 + 20, 40 + 20) >> 24, 0u);
  EXPECT_EQ(Pixel(5 * 40 + 20, 400 + 20) >> 24, 0u);
  EXPECT_EQ(Pixel(6 * 40 + 20, 400 + 20), SheetCellColor(false, 1, 3));
  EXPECT_EQ(game->board.moveGrid[CellIndex(3, 0)], 0);
  EXPECT_EQ(game->board.moveGrid[CellIndex(5, 9)], 0);
  EXPECT_EQ(game->board.moveGrid[CellIndex(6, 9)], kUnreached);
}

// Catches a redraw that clears the grid or marks a cell only once.
TEST_F(Board, EveryRedrawAddsAnotherOccupancyMark) {
  SetHeights(kFlat);
  Place(true, 0, 0, 0);
  Place(false, 0, 4, 9);
  // A value on an empty cell, which a redraw that cleared the grid would lose.
  game->board.moveGrid[CellIndex(5, 5)] = 1;
  for (int redraw = 1; redraw <= 3; ++redraw) {
    RedrawBoard(*game);
    SCOPED_TRACE(redraw);
    EXPECT_EQ(game->board.moveGrid[CellIndex(0, 0)], redraw * kUnreached);
    EXPECT_EQ(game->board.moveGrid[CellIndex(4, 9)], redraw * kUnreached);
    EXPECT_EQ(game->board.moveGrid[CellIndex(5, 5)], 1) << "a range mark is left alone";
  }
  // Marks pile up without overflowing: the cell stays closed however many redraws come.
  for (int redraw = 0; redraw < 40; ++redraw)
    RedrawBoard(*game);
  // By now the cell has been marked 43 times. A sum that wrapped round to a negative number would
  // fail this check.
  EXPECT_GT(game->board.moveGrid[CellIndex(0, 0)], 1);
}

TEST_F(Board, ARedrawReplacesThePictureAndEndsTheRange) {
  SetHeights(kFlat);
  Place(false, 0, 0, 9);
  RedrawBoard(*game);
  // The handle must be saved now, because the next redraw puts another one in its place.
  int first = game->board.boardImage;
  // Set after the first redraw, so that it is the second one that has to reset it.
  game->board.rangeReady = true;
  RedrawBoard(*game);
  int width = 0;
  int height = 0;
  EXPECT_FALSE(game->kit.ImageSize(first, width, height)) << "the previous picture is released";
  EXPECT_TRUE(game->kit.ImageSize(game->board.boardImage, width, height));
  EXPECT_FALSE(game->board.rangeReady);
}

// Pieces on the same row and height never overlap on the picture, so their order is checked here.
TEST(BoardOrder, SortsPiecesBackToFront) {
  struct Case {
    const char* what;
    BoardPiece first;
    BoardPiece second;
  };
  // The pieces start with topY, then a rank, then x. A smaller topY goes first; at equal topY the
  // larger rank goes first, 10 for a block, 2 for an enemy, 1 for a party member; at equal rank
  // the smaller x goes first. The enemy at x 360 against the member at x 0 shows that rank
  // outweighs x.
  const Case cases[] = {
      {"the higher topY is painted first", {150, 1, 0, 0}, {160, 10, 0, 0}},
      {"a row-4 figure on the floor comes before a height-3 block of row 5",
       {160, 2, 160, 0},
       {170, 10, 160, 0}},
      {"at one topY the block comes before the figure on it", {120, 10, 80, 0}, {120, 1, 80, 0}},
      {"at one topY an enemy comes before a party member", {120, 2, 360, 0}, {120, 1, 0, 0}},
      {"on one side the left one first", {120, 1, 40, 0}, {120, 1, 80, 0}},
      {"a negative topY (row 0, height 3) is first of all", {-30, 1, 0, 0}, {0, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(PaintedBefore(c.first, c.second));
    // Asking both ways round catches a comparison that answers true for either order.
    EXPECT_FALSE(PaintedBefore(c.second, c.first));
  }
  // A piece must not come before its equal, or the comparison is no strict weak ordering, which
  // std::sort requires.
  BoardPiece same{40, 1, 40, 0};
  EXPECT_FALSE(PaintedBefore(same, same));
}

}  // namespace
}  // namespace tsumiki
