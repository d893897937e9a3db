// The city loader: grid, blocked cells, people and their conditions, the map image, bad files.
#include "field/city_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "field/field_fixture.h"
#include "kit/sjis.h"
#include "support/sjis_text.h"

namespace tsumiki::testing {
namespace {

// Feeds short city texts to the loader and checks what it leaves in the game: the grid size,
// blocked cells, people, warnings and pixels of the map image. A text holds width and height, the
// tiles row by row, the people count and then the people. Flags, tile pictures and sprite sheets
// must be in place before a load, because conditions and pictures are settled while it runs.
// Several tests load twice into one game to see what is replaced, reused or kept. Cells are 40
// pixels wide, so cell (x, y) starts at pixel (40x, 40y) of the map image.
constexpr std::uint32_t kBlack = 0xFF000000u;
// The tile colours are opaque and differ from black, because black is what the tests expect
// wherever no tile picture was painted.
constexpr std::uint32_t kRed = 0xFFC00000u;
constexpr std::uint32_t kBlue = 0xFF0000C0u;
constexpr std::uint32_t kGreen = 0xFF00C000u;
constexpr std::uint32_t kGrey = 0xFF808080u;

// Keeps the order of the people, so comparing the result with a list checks who was placed, in
// which order, and that nobody else was.
std::vector<std::string> ScenarioPaths(const Game& game) {
  std::vector<std::string> paths;
  for (const Walker& walker : game.city.people)
    paths.push_back(walker.scenarioPath);
  return paths;
}

TEST(CityFileNames, AreThreeDigitTilesAndDecimalCities) {
  struct Case {
    const char* what;
    std::string name;
    const char* expected;
  };
  const Case cases[] = {
      {"tile 0 is padded to three digits", TileFileName(0), "pict\\000.jpg"},
      {"a one-digit tile gets two zeros", TileFileName(7), "pict\\007.jpg"},
      {"a two-digit tile gets one zero", TileFileName(42), "pict\\042.jpg"},
      {"a three-digit tile is written as it is", TileFileName(150), "pict\\150.jpg"},
      {"the last tile", TileFileName(199), "pict\\199.jpg"},
      {"city 1", CityFileName(1), "data\\city1.txt"},
      {"a city number of two digits is not padded", CityFileName(12), "data\\city12.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.name, c.expected);
  }
}

// Catches a grid read column by column or stored as [y][x]: the grid is not square.
TEST(LoadCity, ReadsTheGridRowByRowAndBlocksFromTileThree) {
  // The text gives width before height: 3 columns, 2 rows. Tiles 0, 1, 2 fill the first row and
  // stay free; 3, 4, 199 fill the second and block. The final 0 is the people count.
  FieldGame field;
  field.Load("3 2\n 0 1 2\n 3 4 199\n 0\n", 4);
  const CityMap& city = field.game.city;
  EXPECT_EQ(city.cityNumber, 4);
  EXPECT_EQ(city.width, 3);
  EXPECT_EQ(city.height, 2);
  // Written as rows to match the text, so it is indexed [y][x], while occupancy is indexed [x][y].
  const std::int32_t expected[2][3] = {{0, 0, 0}, {1, 1, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
      EXPECT_EQ(city.occupancy[x][y], expected[y][x]);
    }

  // Mixes free and blocked tiles within the rows, 2 3 2 over 2 2 3, so only (1,0) and (2,1) block.
  // Read column by column, the same numbers would block (0,1) instead of (1,0). Cell (0,1) was
  // blocked by the load before, so this also shows that a load frees cells inside its grid.
  field.Load("3 2  2 3 2  2 2 3  0");
  EXPECT_EQ(city.occupancy[1][0], 1);
  EXPECT_EQ(city.occupancy[2][1], 1);
  EXPECT_EQ(city.occupancy[0][1], 0);
  EXPECT_EQ(city.occupancy[2][0], 0);
  EXPECT_TRUE(field.game.warnings.All().empty());
}

// An entry is a condition count, that many pairs of flag number and wanted value, the sprite name,
// the route point count, the points, and the scenario name. So "2 1 5 0 1 man 1 2 3 a" wants flag
// 1 to be 5 and flag 0 to be 1, has the single point (2,3) and leads to data\sa.txt. A skipped
// person must still be read to its end, or the next entry would start in the middle of this one.
TEST(LoadCity, KeepsThePeopleWhoseConditionsHold) {
  // 45 kanji are 90 Shift-JIS bytes (135 in UTF-8); 44 are 88.
  std::string kanji44;
  // 44 kanji take 132 bytes in UTF-8, so a limit of 89 counted there would wrongly drop the
  // person. The file holds Shift-JIS, but the expected path is UTF-8.
  for (int i = 0; i < 44; ++i)
    kanji44 += "村";
  // The longest name accepted; the case after it adds one x to reach 90 bytes and loses the
  // person.
  const std::string name89(89, 'n');
  struct Case {
    const char* what;
    std::int32_t flag1;
    std::string people;
    std::vector<std::string> expected;
    const char* warning;  // a fragment of the expected warning, or nullptr for none
  };
  const Case cases[] = {
      {"a person with no conditions is always placed",
       0,
       "1  0 man 1 2 3 talk",
       {"data\\stalk.txt"},
       nullptr},
      {"a failing condition skips the person, and the next entry is read from its own start",
       0,
       "2  1 1 5 man 1 2 3 a   0 wom 2 4 4 5 5 b",
       {"data\\sb.txt"},
       nullptr},
      {"every pair is read even after the first one failed",
       0,
       "2  2 1 5 0 1 man 1 2 3 a  0 x 1 1 1 b",
       {"data\\sb.txt"},
       nullptr},
      {"all pairs hold: flag 0 starts at 1, flag 1 was set to 5",
       5,
       "1  2 1 5 0 1 man 1 2 3 a",
       {"data\\sa.txt"},
       nullptr},
      {"one pair of two fails", 5, "1  2 1 5 0 0 man 1 2 3 a", {}, nullptr},
      {"a flag number beyond 9 fails its condition",
       0,
       "2  1 10 0 m 1 1 1 a  0 m 1 1 1 b",
       {"data\\sb.txt"},
       "flag number 10"},
      {"a negative flag number fails its condition",
       0,
       "2  1 -1 0 m 1 1 1 a  0 m 1 1 1 b",
       {"data\\sb.txt"},
       "flag number -1"},
      {"a person without route points is left out",
       0,
       "2  0 man 0 a  0 man 1 1 1 b",
       {"data\\sb.txt"},
       "0 route points"},
      {"a negative route point count is left out and reads no points",
       0,
       "2  0 man -3 a  0 man 1 1 1 b",
       {"data\\sb.txt"},
       "-3 route points"},
      {"a scenario name of 89 bytes fits",
       0,
       "1  0 m 1 1 1 " + name89,
       {"data\\s" + name89 + ".txt"},
       nullptr},
      {"a scenario name of 90 bytes leaves the person out",
       0,
       "2  0 m 1 1 1 " + name89 + "x  0 m 1 1 1 b",
       {"data\\sb.txt"},
       "90 bytes"},
      {"the limit counts Shift-JIS bytes, not UTF-8 ones",
       0,
       "1  0 m 1 1 1 " + Sjis(kanji44),
       {"data\\s" + kanji44 + ".txt"},
       nullptr},
      {"45 kanji are 90 bytes", 0, "1  0 m 1 1 1 " + Sjis(kanji44 + "村"), {}, "90 bytes"},
      {"two people may start on the same cell",
       0,
       "2  0 m 1 3 3 a  0 m 1 3 3 b",
       {"data\\sa.txt", "data\\sb.txt"},
       nullptr},
      {"a negative condition count reads no pairs",
       0,
       "1  -2 m 1 1 1 a",
       {"data\\sa.txt"},
       "negative condition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so that flags and warnings of one case can't reach the next.
    FieldGame field;
    // Must come before the load, which tests the conditions as it reads the people.
    field.game.talk.storyFlags[1] = c.flag1;
    // A 2 x 2 grid of free tiles goes first, so each case's text starts at the people count.
    field.Load("2 2  0 0 0 0  " + c.people);
    EXPECT_EQ(ScenarioPaths(field.game), c.expected);
    if (c.warning) {
      EXPECT_TRUE(field.Warned(c.warning));
    } else {
      // The streamed message is evaluated only when the check fails, and then the list has at
      // least one entry, so front() is valid.
      EXPECT_TRUE(field.game.warnings.All().empty()) << FormatDiagnostic(field.game.warnings.All().front());
    }
  }
}

// The 0 x 0 grid has no tiles, so the people count follows at once. The person has no conditions
// and three route points: (1,2), (5,2) and (5,7).
TEST(LoadCity, PlacesAPersonOnItsFirstRoutePointFacingDownInTheStandingPose) {
  FieldGame field;
  field.WriteSpriteSheet("walker", kRed);
  field.Load("0 0  1  0 walker 3  1 2  5 2  5 7  speak");
  ASSERT_EQ(field.game.city.people.size(), 1u);
  const Walker& walker = field.game.city.people[0];
  EXPECT_EQ(walker.position.x, 1.0f);
  EXPECT_EQ(walker.position.y, 2.0f);
  // The target starts out equal to the position, with the route index at 0: the person stands on
  // its first point and isn't yet heading for the second.
  EXPECT_EQ(walker.target.x, 1.0f);
  EXPECT_EQ(walker.target.y, 2.0f);
  EXPECT_EQ(walker.routeIndex, 0);
  EXPECT_EQ(walker.animationCounter, 8);
  EXPECT_EQ(walker.facing, Facing::Down);
  ASSERT_EQ(walker.route.size(), 3u);
  EXPECT_EQ(walker.route[1].x, 5);
  EXPECT_EQ(walker.route[1].y, 2);
  EXPECT_EQ(walker.route[2].y, 7);
  EXPECT_EQ(walker.scenarioPath, "data\\sspeak.txt");
  int width = 0;
  int height = 0;
  // Fails for an image that isn't loaded. The size is that of a whole sheet: 3 frames of 40 pixels
  // across and 4 down.
  ASSERT_TRUE(field.game.kit.ImageSize(walker.spriteImage, width, height)) << "the sheet was not loaded";
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 160);
  // The person's cells are marked by the field logic, not by the loader.
  EXPECT_EQ(field.game.city.occupancy[1][2], 0);
}

TEST(LoadCity, APersonWhoseSheetIsMissingIsStillPlacedWithoutAPicture) {
  FieldGame field;
  field.Load("0 0  1  0 nobody 1 4 4 a");
  ASSERT_EQ(field.game.city.people.size(), 1u);
  // -1 stands for no picture, as it does in tileImages.
  EXPECT_EQ(field.game.city.people[0].spriteImage, -1);
}

// The one condition wants flag 2 to be 1. The same text gives nobody before the flag is set and
// one person after it, so the outcome must not be remembered from an earlier load.
TEST(LoadCity, TestsConditionsAgainstTheFlagsAsTheyStandWhenItRuns) {
  FieldGame field;
  const std::string text = "0 0  1  1 2 1 m 1 1 1 a";
  field.Load(text);
  EXPECT_TRUE(field.game.city.people.empty());
  field.game.talk.storyFlags[2] = 1;
  field.Load(text);
  EXPECT_EQ(field.game.city.people.size(), 1u);
}

TEST(LoadCity, ALaterLoadReplacesThePeopleAndReleasesTheirPictures) {
  FieldGame field;
  field.WriteSpriteSheet("a", kRed);
  field.WriteSpriteSheet("b", kBlue);
  field.Load("0 0  2  0 a 1 1 1 first  0 a 1 2 2 second");
  ASSERT_EQ(field.game.city.people.size(), 2u);
  // Copied before the second load, which replaces the people that hold these handles.
  const int oldSheets[2] = {field.game.city.people[0].spriteImage, field.game.city.people[1].spriteImage};
  field.Load("0 0  1  0 b 1 3 3 third", 2);
  ASSERT_EQ(field.game.city.people.size(), 1u);
  EXPECT_EQ(field.game.city.people[0].scenarioPath, "data\\sthird.txt");
  int width = 0;
  int height = 0;
  // An old handle must not turn up as the number of the new sheet either, because ImageSize would
  // then succeed for it.
  for (int sheet : oldSheets)
    EXPECT_FALSE(field.game.kit.ImageSize(sheet, width, height)) << "sheet " << sheet;
}

TEST(LoadCity, ReadsEachTileFileOnceAcrossCellsAndLoads) {
  FieldGame field;
  field.WriteTile(5, kRed);
  field.Load("3 1  5 5 5  0");
  // Handles are kept by tile number across loads. The same handle after another city shows that
  // the picture was neither released nor read again.
  const int first = field.game.city.tileImages[5];
  ASSERT_GT(first, 0);
  field.Load("2 2  5 0 5 5  0", 2);
  EXPECT_EQ(field.game.city.tileImages[5], first);
  // Pixel (40,40) is the top left corner of cell (1,1), which holds tile 5 in the second city.
  EXPECT_EQ(field.Map(40, 40), kRed);
  field.Load("1 1  9  0");
  EXPECT_EQ(field.game.city.tileImages[9], -1) << "a tile without a picture";
  EXPECT_EQ(field.Map(20, 20), kBlack);
}

TEST(LoadCity, PaintsEveryCellOpaqueAtFortyPixelsAndLeavesCellsBeyondTheImageToWalking) {
  FieldGame field;
  field.WriteTile(0, kGreen);
  field.WriteTile(4, kRed);
  // Cell (50,50) covers pixels 2000 to 2039 each way. Cells (55,3) and (3,57) would start at pixel
  // 2200 across and 2280 down; only their occupancy is checked.
  std::string text = CityText(60, 60, 0, {{50, 50, 4}, {55, 3, 4}, {3, 57, 4}}, "0");
  field.Load(text);
  const CityMap& city = field.game.city;
  EXPECT_EQ(city.occupancy[55][3], 1);
  EXPECT_EQ(city.occupancy[3][57], 1);
  EXPECT_EQ(city.occupancy[59][59], 0);
  EXPECT_EQ(field.Map(2000, 2000), kRed);
  EXPECT_EQ(field.Map(2039, 2039), kRed);
  // The last pixel column of cell 49, which has tile 0. It turns red if the neighbouring tile is
  // painted one pixel too far left.
  EXPECT_EQ(field.Map(1999, 2000), kGreen);
  EXPECT_EQ(field.Map(0, 0), kGreen);
}

TEST(LoadCity, ClearsTheMapImageBeforeALaterCity) {
  FieldGame field;
  field.WriteTile(1, kRed);
  field.WriteTile(2, kBlue);
  // Nine red cells fill pixels 0 to 119. The 2 x 2 city after it covers only 0 to 79, so the
  // samples at 100 lie in cells that only the first city had.
  field.Load("3 3  1 1 1  1 1 1  1 1 1  0");
  field.Load("2 2  2 2 2 2  0", 2);
  EXPECT_EQ(field.Map(60, 60), kBlue);
  EXPECT_EQ(field.Map(100, 100), kBlack) << "cell 2,2 of the first city shows through";
  EXPECT_EQ(field.Map(100, 20), kBlack);
  EXPECT_EQ(field.Map(20, 100), kBlack);
}

// The reload skips cells whose picture is already there; whatever came before, the image must
// come out as a first paint of the city into a fresh one. Pictures larger or smaller than a cell
// and tiles without a picture are in the mix.
TEST(LoadCity, ALoadAfterOtherCitiesPaintsWhatAFirstLoadPaints) {
  const std::string big = CityText(55, 52, 1, {{0, 0, 2}, {3, 3, 5}, {50, 50, 3}}, "0");
  const std::string small = CityText(4, 3, 2, {{1, 1, 3}, {2, 2, 250}, {3, 0, 6}}, "0");
  // Tile 7 is 80 pixels wide. Drawn in full at cell (2,2), it would reach pixel 159, past the 120
  // pixels of this grid, where no later cell of this city paints over it. The next city must not
  // show that rest.
  const std::string oversized = CityText(3, 3, 1, {{0, 0, 7}, {2, 2, 7}}, "0");
  // Tile 8 is 20 pixels wide and fills a quarter of cell (1,1). The rest of that cell must not
  // show the city before.
  const std::string undersized = CityText(3, 2, 1, {{1, 1, 8}}, "0");
  struct Case {
    const char* what;
    // Cities loaded in turn before the last one; a null entry stands for the empty city "0 0 0".
    std::vector<const std::string*> before;
    const std::string* last;
  };
  const Case cases[] = {
      {"the same city again", {&small}, &small},
      {"a small city after a large one", {&big}, &small},
      {"a large city after a small one", {&small, &big}, &big},
      {"after a city with a picture larger than its cell", {&big, &oversized}, &small},
      {"a city with a picture larger than its cell after another", {&big}, &oversized},
      {"a city with a picture smaller than its cell after another", {&big, &small}, &undersized},
      {"after an empty city", {&big, nullptr}, &big},
  };
  auto writeTiles = [](const FieldGame& field) {
    field.WriteTile(1, kGreen);
    field.WriteTile(2, kBlue);
    field.WriteTile(3, kRed);
    field.WriteTile(5, kGrey);
    field.WriteTile(7, 0xFFFFFF00u, 80);
    field.WriteTile(8, 0xFF00FFFFu, 20);
    // Tile 6 has no picture; tile 250 does not exist.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame reloaded;
    writeTiles(reloaded);
    for (const std::string* text : c.before)
      reloaded.Load(text ? *text : std::string("0 0 0"));
    reloaded.Load(*c.last);
    // The reference: the same pictures, but a game that has loaded nothing else.
    FieldGame fresh;
    writeTiles(fresh);
    fresh.Load(*c.last);
    // Every tenth pixel each way: differences come in blocks of 20 pixels or more.
    int differences = 0;
    // Both loops stop after five differences, so a wholly wrong image doesn't flood the output.
    for (int y = 0; y < kMapImageSize && differences < 5; y += 10)
      for (int x = 0; x < kMapImageSize && differences < 5; x += 10)
        if (reloaded.Map(x, y) != fresh.Map(x, y)) {
          ++differences;
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << reloaded.Map(x, y)
                        << " instead of " << fresh.Map(x, y);
        }
  }
}

// Unlike the map image, occupancy isn't cleared beyond the new grid: (2,2) and (2,0) keep the 1 of
// the 3 x 3 city. Code that reads occupancy must therefore check width and height first.
TEST(LoadCity, KeepsOccupancyOutsideTheNewGrid) {
  FieldGame field;
  field.Load("3 3  9 9 9  9 9 9  9 9 9  0");
  field.Load("2 2  0 0 0 0  0");
  EXPECT_EQ(field.game.city.occupancy[1][1], 0);
  EXPECT_EQ(field.game.city.occupancy[2][2], 1);
  EXPECT_EQ(field.game.city.occupancy[2][0], 1);
}

// What was read before the fault stays and what follows it is dropped. In "2 2 0 3 x 3 ..." the
// first row gives a free and a blocked cell, the word ends the reading, and the 3 after it no
// longer blocks anything. A refused size leaves a 0 x 0 city without people.
TEST(LoadCity, SurvivesBadFiles) {
  struct Case {
    const char* what;
    std::string text;
    std::int32_t width;
    std::int32_t height;
    std::vector<std::string> people;
    std::vector<CellTile> blocked;  // cells expected blocked; every other cell of the grid is free
    const char* warning;
  };
  const Case cases[] = {
      {"a word among the tiles keeps the cells before it and frees the rest",
       "2 2  0 3 x 3  1 0 a 1 0 0 s",
       2,
       2,
       {},
       {{1, 0, 1}},
       "'x' is not a number"},
      {"the file ends inside the tiles",
       "3 2  3 0 3",
       3,
       2,
       {},
       {{0, 0, 1}, {2, 0, 1}},
       "ends before a tile"},
      {"the file ends inside a person: the people before it stay",
       "1 1  0  2  0 m 1 0 0 a  0 m 2 0 0",
       1,
       1,
       {"data\\sa.txt"},
       {},
       "ends before a route point"},
      {"a word for a condition count",
       "1 1  0  2  0 m 1 0 0 a  one m 1 0 0 b",
       1,
       1,
       {"data\\sa.txt"},
       {},
       "'one' is not a number"},
      {"a people count far beyond the file",
       "1 1  3  2147483647  0 m 1 0 0 a",
       1,
       1,
       {"data\\sa.txt"},
       {{0, 0, 1}},
       "ends before the condition count"},
      {"a route point count far beyond the file",
       "1 1  0  1  0 m 2147483647 0 0 1 1",
       1,
       1,
       {},
       {},
       "ends before a route point"},
      {"a condition count far beyond the file", "1 1  0  1  2147483647 1 1", 1, 1, {}, {}, "ends before"},
      {"a width above 60 refuses the file", "61 1  0  1  0 m 1 0 0 a", 0, 0, {}, {}, "61 x 1"},
      {"a height above 60 refuses the file", "1 61  0  1  0 m 1 0 0 a", 0, 0, {}, {}, "1 x 61"},
      {"a negative width refuses the file", "-1 2  1  0 m 1 0 0 a", 0, 0, {}, {}, "-1 x 2"},
      {"an empty file is an empty city", "", 0, 0, {}, {}, "ends before the city width"},
      {"width 0 reads no tiles and goes straight to the people",
       "0 5  1  0 m 1 0 0 a",
       0,
       5,
       {"data\\sa.txt"},
       {},
       nullptr},
      {"height 0 reads no tiles either", "7 0  1  0 m 1 0 0 a", 7, 0, {"data\\sa.txt"}, {}, nullptr},
      {"tile numbers outside 0 to 199 block their cell",
       "3 1  200 -1 199  0",
       3,
       1,
       {},
       {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
       "tile number 200"},
      {"a number too large for 32 bits", "1 1  99999999999  0", 1, 1, {}, {}, "32 bits"},
      {"tokens after the last person",
       "1 1  0  1  0 m 1 0 0 a  0 extra",
       1,
       1,
       {"data\\sa.txt"},
       {},
       "goes on after the last person"},
      {"a negative people count reads nobody",
       "1 1  0  -4  0 m 1 0 0 a",
       1,
       1,
       {},
       {},
       "negative number of people"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    CityMap& city = field.game.city;
    // Some cases give counts of 2147483647. The load has to stop at the end of the text; looping
    // or reserving memory by the count would take far longer than the limit.
    auto started = std::chrono::steady_clock::now();
    field.Load(c.text, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2))
        << "the load ran on a count";
    // The number is set even when the file is refused or empty.
    EXPECT_EQ(city.cityNumber, 3);
    EXPECT_EQ(city.width, c.width);
    EXPECT_EQ(city.height, c.height);
    EXPECT_EQ(ScenarioPaths(field.game), c.people);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        bool blocked = false;
        // Only x and y are compared; the tile number in these entries plays no part.
        for (const CellTile& b : c.blocked)
          blocked = blocked || (b.x == x && b.y == y);
        EXPECT_EQ(city.occupancy[x][y], blocked ? 1 : 0) << "cell " << x << "," << y;
      }
    if (c.warning) {
      // The choice in the message keeps front() from being called on an empty list when no warning
      // came at all.
      EXPECT_TRUE(field.Warned(c.warning))
          << (field.game.warnings.All().empty() ? std::string("no warning")
                                                : FormatDiagnostic(field.game.warnings.All().front()));
    } else {
      EXPECT_TRUE(field.game.warnings.All().empty());
    }
  }
}

TEST(LoadCity, TileNumbersOutsideTheTableShowNothing) {
  FieldGame field;
  field.WriteTile(1, kRed);
  // 200 is one past the last tile and -5 lies below the first, so neither may be used as an index
  // into the tile table. The pixels checked are those of the second load, each in the middle of a
  // cell; red on both sides shows that the bad tile didn't stop the row.
  field.Load("3 1  1 200 1  0");
  field.Load("3 1  1 -5 1  0");
  EXPECT_EQ(field.Map(20, 20), kRed);
  EXPECT_EQ(field.Map(60, 20), kBlack);
  EXPECT_EQ(field.Map(100, 20), kRed);
}

TEST(LoadCity, AMissingFileLeavesAnEmptyCityAndTheHeroWhereHeIs) {
  FieldGame field;
  field.WriteTile(1, kRed);
  field.folder.WriteText("data\\city1.txt", "2 2  1 1 1 1  1  0 m 1 0 0 a\n");
  LoadCity(field.game, 1);
  ASSERT_EQ(field.game.city.width, 2);
  ASSERT_EQ(field.game.city.people.size(), 1u);
  // Moves the hero to a known cell, so that the checks after the failed load can tell whether it
  // touched him.
  field.game.hero.cell = {1, 1};

  LoadCity(field.game, 8);
  const CityMap& city = field.game.city;
  EXPECT_EQ(city.cityNumber, 8);
  EXPECT_EQ(city.width, 0);
  EXPECT_EQ(city.height, 0);
  EXPECT_TRUE(city.people.empty());
  EXPECT_EQ(field.game.hero.cell.x, 1.0f);
  EXPECT_EQ(field.game.hero.cell.y, 1.0f);
  // This pixel lay in a red cell of city 1, so the failed load must have cleared the map image
  // too.
  EXPECT_EQ(field.Map(20, 20), kBlack);
  // Guards back(). The last warning is the one checked, because the load of city 1 may have added
  // its own.
  ASSERT_FALSE(field.game.warnings.All().empty());
  EXPECT_EQ(field.game.warnings.All().back().file, "data\\city8.txt");
}

TEST(LoadCity, ReadsTheFileByItsGameNameAndLeavesTheMapImageAsTheDrawTarget) {
  FieldGame field;
  field.WriteTile(3, kBlue);
  // Lines end in \r\n here, so \r has to count as space between tokens. Otherwise it would become
  // part of the scenario name, the last token of the file.
  field.folder.WriteText("data\\city2.txt", "1 1\r\n3\r\n1 0 m 1 0 0 村の人\r\n");
  LoadCity(field.game, 2);
  EXPECT_EQ(field.game.city.occupancy[0][0], 1);
  ASSERT_EQ(field.game.city.people.size(), 1u);
  EXPECT_EQ(field.game.city.people[0].scenarioPath, "data\\s村の人.txt");
  EXPECT_EQ(field.Map(39, 39), kBlue);
  // Drawing now lands in the map image.
  field.WriteTile(150, kRed);
  // Drawn without choosing a target first. The pixel changes from blue to red only if LoadCity
  // left the map image as the target.
  field.game.kit.DrawImage(0, 0, field.game.kit.LoadImageFile(TileFileName(150), 0), 0);
  field.game.kit.SetDrawTarget(kBackBuffer);
  EXPECT_EQ(field.Map(39, 39), kRed);
}

}  // namespace
}  // namespace tsumiki::testing
