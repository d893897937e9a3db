// A new player's first steps in the sample game: the sign before the hero tells every key the
// game uses, and the key 1 sets him down in Mizube's gate with the town in view.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "field/city_map.h"
#include "kit/files.h"
#include "records/game_state.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

bool Standing(const Game& game) {
  return game.hero.drawnPosition.x == game.hero.cell.x && game.hero.drawnPosition.y == game.hero.cell.y;
}

// Faults caught: the sign moved away from the start (or out of the way the hero faces there), its
// conversation missing, and a key of the game that it does not tell.
TEST(SampleFirstSteps, TheSignBeforeTheHeroTellsEveryKey) {
  std::vector<std::string> lines;
  std::string scenario;
  AutoPlayer player(
      SampleGameFolder(), [&](const Game& game, int frame, std::uint32_t previous) -> std::uint32_t {
        if (game.gameState == GameState::Dialogue && game.talk.currentNode < game.talk.nodes.size()) {
          const std::string& text = game.talk.nodes[game.talk.currentNode].text;
          if (lines.empty() || lines.back() != text) lines.push_back(text);
          if (scenario.empty())
            scenario = game.city.people[static_cast<std::size_t>(game.conversationPartner)].scenarioPath;
        }
        // Nothing but Enter, from the very start: the hero faces the sign where the game puts him.
        if (frame < 3 || (previous & KeyBit::Enter)) return 0;
        return KeyBit::Enter;
      });
  ASSERT_TRUE(player.Started());
  bool talked = false;
  player.RunUntil(
      [&](const Game& game) {
        if (game.gameState == GameState::Dialogue) talked = true;
        return talked && game.gameState == GameState::Field;
      },
      2000);
  ASSERT_TRUE(talked) << "Enter at the start talks to nobody";
  EXPECT_EQ(scenario, "data\\s立て札.txt");
  EXPECT_TRUE(Standing(player.State()));
  EXPECT_EQ(player.State().hero.cell.x, 31);
  EXPECT_EQ(player.State().hero.cell.y, 12);

  std::string told;
  for (const std::string& line : lines)
    told += line + "\n";
  struct Key {
    const char* what;
    const char* word;
  };
  const Key keys[] = {
      {"walking", "矢印キー"},
      {"talking and reading on", "Enter"},
      {"menus", "上下キー"},
      {"city 1", "1："},
      {"city 2", "2："},
      {"quitting", "Esc"},
      {"full screen", "F11"},
      {"screenshots", "F12"},
      {"the battle's moves", "戦闘"},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.what);
    EXPECT_NE(told.find(key.word), std::string::npos) << told;
  }
}

// Tile numbers of the sample's cities (tools/sample_data/maps.py).
constexpr int kRoad = 1;
constexpr int kGateTower = 24;
constexpr int kWallWindow = 6;
constexpr int kWallDoor = 7;
constexpr int kRedRoof = 8;
constexpr int kBlueRoof = 9;

// Faults caught: cell (1, 0) of Mizube no longer the gate road between its two towers, the town
// (its houses) out of the view there, and the way from the gate into the north street blocked.
TEST(SampleFirstSteps, TheKey1SetsTheHeroInMizubesGateWithTheTownInView) {
  FileRead file = ReadGameFile(SampleGameFolder(), CityFileName(1));
  std::istringstream in(file.bytes);
  int width = 0, height = 0;
  in >> width >> height;
  std::vector<int> tiles(static_cast<std::size_t>(width * height));
  for (int& tile : tiles)
    in >> tile;
  auto at = [&](int x, int y) { return tiles[static_cast<std::size_t>(y * width + x)]; };
  EXPECT_EQ(at(1, 0), kRoad);
  EXPECT_EQ(at(2, 0), kRoad);
  EXPECT_EQ(at(0, 0), kGateTower);
  EXPECT_EQ(at(3, 0), kGateTower);
  // The screen shows the hero in its middle: eight cells to his right and five below are in view.
  int houses = 0;
  for (int y = 0; y <= 5; ++y)
    for (int x = 0; x <= 8; ++x) {
      int tile = at(x, y);
      if (tile == kWallWindow || tile == kWallDoor || tile == kRedRoof || tile == kBlueRoof) ++houses;
    }
  EXPECT_GE(houses, 8) << "the houses of the town are in view from the gate";

  // Walking down from the gate reaches the north street (rows 3 and 4).
  AutoPlayer player(SampleGameFolder(), [](const Game&, int frame, std::uint32_t) -> std::uint32_t {
    if (frame == 5) return KeyBit::One;
    return frame > 10 ? KeyBit::Down : 0;
  });
  ASSERT_TRUE(player.Started());
  bool arrived = false;
  bool inTheStreet = player.RunUntil(
      [&](const Game& game) {
        if (game.city.cityNumber == 1 && game.hero.cell.x == 1 && game.hero.cell.y == 0 && Standing(game))
          arrived = true;
        return arrived && game.hero.cell.y == 4 && Standing(game);
      },
      400);
  EXPECT_TRUE(arrived) << "the key 1 does not set the hero on (1, 0)";
  EXPECT_TRUE(inTheStreet) << "the way down from the gate is blocked";
  EXPECT_EQ(player.State().hero.cell.x, 1);
}

}  // namespace
}  // namespace tsumiki::testing
