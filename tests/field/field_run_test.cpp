// The field end to end: a fixture city walked through tsumiki-run, checked on its trace and
// its screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "field/city_map.h"
#include "field/field_fixture.h"
#include "run/json_value.h"
#include "run/trace_file.h"

namespace tsumiki::testing {
namespace {

// A 40 x 20 city of grass (tile 1) with a sand path along row 12 (tile 2) and a wall (tile 5)
// at (33, 12) and along the top row. The hero starts on (31, 12).
//   person 0 walks along row 9 between (25, 9) and (29, 9);
//   person 1 walks down column 31 from (31, 6) toward (31, 16), straight at the hero;
//   person 2 stands on (28, 14).
std::string FixtureCity() {
  std::vector<CellTile> changes;
  for (int x = 0; x < 40; ++x) {
    changes.push_back({x, 12, 2});
    changes.push_back({x, 0, 5});
  }
  changes.push_back({33, 12, 5});
  return CityText(40, 20, 1, changes,
                  "3\n"
                  "0 walker 2  25 9  29 9  one\n"
                  "0 comer 2  31 6  31 16  two\n"
                  "0 stander 1  28 14  three\n");
}

void WriteFixtureGame(const FieldGame& field) {
  field.folder.WriteText("data\\city1.txt", FixtureCity());
  field.WriteTile(1, 0xFF3C8C3Cu);
  field.WriteTile(2, 0xFFD2B478u);
  field.WriteTile(5, 0xFF6E6E78u);
  field.WriteSpriteSheet("ziz", 0x00E00000u);
  field.WriteSpriteSheet("walker", 0x000000E0u);
  field.WriteSpriteSheet("comer", 0x00E000E0u);
  field.WriteSpriteSheet("stander", 0x0000E0E0u);
}

struct RunResult {
  int exitCode = -1;
  std::vector<JsonValue> frames;
};

RunResult RunGame(const std::filesystem::path& folder, const std::string& script, const std::string& extra) {
  std::ofstream(folder / "input.txt") << script;
  std::string command = std::string("'") + TSUMIKI_RUN_BINARY + "' --game '" + folder.string() +
                        "' --input '" + (folder / "input.txt").string() + "' --trace '" +
                        (folder / "trace.jsonl").string() + "' " + extra + " 2>/dev/null";
  RunResult run;
  int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.frames = ReadTraceFile(folder / "trace.jsonl");
  return run;
}

// The frame of number n (1-based) of a run.
const JsonValue& Frame(const RunResult& run, std::size_t n) {
  return run.frames.at(n - 1);
}
double HeroCell(const JsonValue& frame, int axis) {
  return frame["hero"]["cell"][axis].number;
}
double PersonPos(const JsonValue& frame, int person, int axis) {
  return frame["people"][static_cast<std::size_t>(person)]["pos"][axis].number;
}

TEST(FieldRun, TheHeroWalksThePeopleWalkAndOneYieldsUntilTheHeroStepsAside) {
  FieldGame field;
  WriteFixtureGame(field);
  const std::filesystem::path folder = field.folder.Path();
  const std::string script =
      "120 -\n"     // frames 1-120: the hero stands; person 1 walks up to him and waits
      "20 Right\n"  // 121-140: one step right, then the wall at (33, 12) turns him only
      "30 Up\n"     // 141-170: three steps up
      "100 -\n";    // 171-270: person 1 walks on past the hero's row
  RunResult run = RunGame(folder, script,
                          "--shot 120='" + (folder / "waiting.png").string() + "' --shot 170='" +
                              (folder / "walked.png").string() + "'");
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.frames.size(), 270u);

  const JsonValue& first = Frame(run, 1);
  EXPECT_EQ(first["city"].number, 1);
  EXPECT_EQ(HeroCell(first, 0), 31);
  EXPECT_EQ(HeroCell(first, 1), 12);
  ASSERT_EQ(first["people"].size(), 3u);

  // Person 1 came down column 31 and stopped within one cell of the hero (the float steps add
  // up to a hair past 11, so that is where it waits).
  const JsonValue& waiting = Frame(run, 120);
  EXPECT_EQ(PersonPos(waiting, 1, 0), 31);
  EXPECT_LT(12 - PersonPos(waiting, 1, 1), 1.0);
  EXPECT_GT(12 - PersonPos(waiting, 1, 1), 0.94);
  EXPECT_EQ(waiting["people"][1]["anim"].number, 8);
  EXPECT_EQ(PersonPos(Frame(run, 105), 1, 1), PersonPos(waiting, 1, 1));
  EXPECT_LT(PersonPos(Frame(run, 60), 1, 1), PersonPos(Frame(run, 61), 1, 1));
  // Person 0 walks its row; person 2 stands.
  EXPECT_NE(PersonPos(Frame(run, 60), 0, 0), PersonPos(Frame(run, 61), 0, 0));
  EXPECT_EQ(PersonPos(waiting, 0, 1), 9);
  EXPECT_EQ(PersonPos(waiting, 2, 0), 28);
  EXPECT_EQ(PersonPos(waiting, 2, 1), 14);

  // One step right, then the wall.
  const JsonValue& afterRight = Frame(run, 140);
  EXPECT_EQ(HeroCell(afterRight, 0), 32);
  EXPECT_EQ(HeroCell(afterRight, 1), 12);
  EXPECT_EQ(afterRight["hero"]["pos"][0].number, 32);
  EXPECT_EQ(afterRight["hero"]["facing"].number, 2);
  // Mid-glide the drawn position trails the cell by whole glide steps.
  EXPECT_NEAR(Frame(run, 125)["hero"]["pos"][0].number, 31.48, 1e-4);

  const JsonValue& afterUp = Frame(run, 170);
  EXPECT_EQ(HeroCell(afterUp, 0), 32);
  EXPECT_EQ(HeroCell(afterUp, 1), 9);
  EXPECT_EQ(afterUp["hero"]["pos"][1].number, 9);
  EXPECT_EQ(afterUp["hero"]["facing"].number, 3);

  // Once the hero left column 31, person 1 walked on past his old cell.
  EXPECT_GT(PersonPos(Frame(run, 270), 1, 1), 12.5);
  for (const JsonValue& frame : run.frames) {
    EXPECT_EQ(frame["state"].number, 0);
    EXPECT_TRUE(frame["drawn"].boolean);
  }
  EXPECT_TRUE(std::filesystem::exists(folder / "waiting.png"));
  EXPECT_TRUE(std::filesystem::exists(folder / "walked.png"));
  // Kept for a look by hand when TSUMIKI_KEEP_SHOTS names a folder.
  if (const char* keep = std::getenv("TSUMIKI_KEEP_SHOTS")) {
    std::filesystem::copy_file(folder / "waiting.png", std::filesystem::path(keep) / "field_waiting.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(folder / "walked.png", std::filesystem::path(keep) / "field_walked.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// The screenshot shows what the field screen draws: the hero's frame in the middle, the map
// around him, and the person waiting one cell above.
TEST(FieldRun, TheScreenshotShowsTheHeroInTheMiddleAndTheWaitingPersonAboveHim) {
  FieldGame field;
  WriteFixtureGame(field);
  const std::filesystem::path folder = field.folder.Path();
  RunResult run = RunGame(folder, "120 -\n", "--shot 120='" + (folder / "shot.png").string() + "'");
  ASSERT_EQ(run.exitCode, 0);
  Game& game = field.game;
  int shot = game.kit.LoadImageFile("shot.png", 0);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(game.kit.ImageSize(shot, width, height));
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  // The hero stands facing down in the standing pose: column 1, row 0 of his sheet.
  EXPECT_EQ(game.kit.PixelAt(shot, 330, 250), FrameColour(0x00E00000u, 1, 0));
  // Person 1 waits about one cell above him, in the standing pose facing down.
  EXPECT_EQ(game.kit.PixelAt(shot, 330, 220), FrameColour(0x00E000E0u, 1, 0));
  // The sand path of row 12 left of the hero, the grass above it, the wall two cells right.
  EXPECT_EQ(game.kit.PixelAt(shot, 100, 260), 0xFFD2B478u);
  EXPECT_EQ(game.kit.PixelAt(shot, 100, 200), 0xFF3C8C3Cu);
  EXPECT_EQ(game.kit.PixelAt(shot, 410, 260), 0xFF6E6E78u);
}

}  // namespace
}  // namespace tsumiki::testing
