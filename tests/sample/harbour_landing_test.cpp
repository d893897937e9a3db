// The key 2 sets the hero down on cell (0, 0) of Shiokaze, the harbour town: in the sample that
// cell is the head of a landing stage over the river basin, and its wooden walk leads into the
// town. tsumiki-run plays the keys; its trace shows the way the hero walks, and the city file
// what each cell of it is.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "field/city_map.h"
#include "kit/files.h"
#include "records/game_state.h"
#include "run/json_value.h"
#include "run/run_process.h"
#include "run/trace_file.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// Tile numbers of the sample's cities (tools/sample_data/maps.py).
constexpr int kRoad = 1;
constexpr int kPlanks = 2;
constexpr int kWater = 3;
constexpr int kBoat = 21;

struct CityTiles {
  int width = 0;
  int height = 0;
  std::vector<int> tiles;  // row by row
  int At(int x, int y) const { return tiles[static_cast<std::size_t>(y * width + x)]; }
  bool Inside(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
};

// The tile numbers of a city file of the assembled sample (its tokens up to the people).
CityTiles ReadTiles(int city) {
  CityTiles map;
  FileRead file = ReadGameFile(SampleGameFolder(), CityFileName(city));
  std::istringstream in(file.bytes);
  in >> map.width >> map.height;
  for (int i = 0; i < map.width * map.height; ++i) {
    int tile = -1;
    in >> tile;
    map.tiles.push_back(tile);
  }
  return map;
}

// Faults caught: the key 2 not taking the hero to city 2 or not onto cell (0, 0); that cell no
// landing stage (not planks, or not standing out over the water); the stage leading nowhere, or
// the way from it to the street blocked by a tile or by someone standing on it; the hero held on
// the stage instead of walking off it into the town.
TEST(SampleHarbour, TheKey2LandsTheHeroOnTheStageAndHeWalksIntoTheTown) {
  // One cell every ten frames while an arrow is held: right onto the stage's walk, down it to the
  // street, and along the street into the town.
  const std::vector<CellPoint> way = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4},
                                      {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}};
  // Down first, at the stage's head: the water below it turns the hero without moving him.
  const std::vector<std::pair<int, const char*>> runs = {
      {5, "-"}, {1, "2"}, {5, "-"}, {10, "Down"}, {10, "Right"}, {50, "Down"}, {50, "Right"}, {10, "-"}};
  const std::size_t onTheStage = 5;  // the first five cells of the way are the stage's planks

  CityTiles map = ReadTiles(2);
  ASSERT_EQ(map.tiles.size(), static_cast<std::size_t>(map.width * map.height));
  ASSERT_GT(map.width, 7);
  ASSERT_GT(map.height, 6);
  for (std::size_t i = 0; i < way.size(); ++i) {
    SCOPED_TRACE("cell (" + std::to_string(way[i].x) + ", " + std::to_string(way[i].y) + ")");
    EXPECT_EQ(map.At(way[i].x, way[i].y), i < onTheStage ? kPlanks : kRoad)
        << (i < onTheStage ? "the stage" : "the street");
  }
  // The stage stands out over the water: every cell of the map beside its cells is water, a boat
  // moored there, or the stage itself, until its walk meets the street.
  for (std::size_t i = 0; i < onTheStage; ++i) {
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : steps) {
      int x = way[i].x + step[0];
      int y = way[i].y + step[1];
      if (!map.Inside(x, y)) continue;
      int tile = map.At(x, y);
      bool street = i == onTheStage - 1 && x == way[onTheStage].x && y == way[onTheStage].y;
      EXPECT_TRUE(tile == kPlanks || tile == kWater || tile == kBoat || street)
          << "beside (" << way[i].x << ", " << way[i].y << ") lies tile " << tile << " at (" << x << ", " << y
          << ")";
    }
  }

  TempGameFolder folder;
  CopySampleGame(folder.Path());
  fs::path input = folder.Path() / "landing.txt";
  std::size_t frames = 0;
  {
    std::ofstream out(input, std::ios::binary);
    for (const auto& [count, keys] : runs) {
      out << count << " " << keys << "\n";
      frames += static_cast<std::size_t>(count);
    }
  }
  fs::path traceFile = folder.Path() / "trace.jsonl";
  ProcessResult result =
      RunProgram(TSUMIKI_RUN_BINARY,
                 {"--game", folder.Path().string(), "--input", input.string(), "--trace", traceFile.string()},
                 folder.Path() / "errors.txt");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  std::vector<JsonValue> trace = ReadTraceFile(traceFile);
  ASSERT_EQ(trace.size(), frames);

  // The cells the hero stands on from the frame of the key 2 on, each once, in order.
  std::vector<CellPoint> walked;
  bool arrived = false;
  for (const JsonValue& line : trace) {
    SCOPED_TRACE("frame " + std::to_string(static_cast<int>(line["frame"].number)));
    if (!arrived) {
      if (line["keys"].size() == 1 && line["keys"][0].text == "2") {
        arrived = true;
        EXPECT_EQ(line["city"].number, 2);
      } else {
        EXPECT_EQ(line["city"].number, 1) << "the game starts in city 1";
        continue;
      }
    }
    EXPECT_EQ(line["city"].number, 2);
    EXPECT_EQ(line["state"].number, GameStateNumber(GameState::Field));
    CellPoint cell{static_cast<std::int32_t>(line["hero"]["cell"][0].number),
                   static_cast<std::int32_t>(line["hero"]["cell"][1].number)};
    if (walked.empty() || walked.back().x != cell.x || walked.back().y != cell.y) walked.push_back(cell);
  }
  ASSERT_TRUE(arrived) << "no frame holds the key 2";
  ASSERT_EQ(walked.size(), way.size()) << "the hero stopped short or went astray";
  for (std::size_t i = 0; i < way.size(); ++i) {
    EXPECT_EQ(walked[i].x, way[i].x) << "step " << i;
    EXPECT_EQ(walked[i].y, way[i].y) << "step " << i;
  }
  // He ends standing in the street, off the stage, facing the way he walked.
  const JsonValue& last = trace.back();
  EXPECT_EQ(last["hero"]["pos"][0].number, way.back().x);
  EXPECT_EQ(last["hero"]["pos"][1].number, way.back().y);
  EXPECT_EQ(last["hero"]["facing"].number, 2);
  EXPECT_EQ(map.At(walked.back().x, walked.back().y), kRoad);
}

}  // namespace
}  // namespace tsumiki::testing
