// The sample game's files, read by the game's own loaders from the folder the build assembles:
// they load without a single warning, they hold what a complete sample must show, and every
// picture they name is there at the size its screen draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "app/main_loop.h"
#include "battle/battle_file.h"
#include "common/tokenizer.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "kit/files.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"
#include "progress/stage_progress.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

std::string Warnings(const Game& game) {
  std::string text;
  for (const Diagnostic& d : game.warnings.All())
    text += FormatDiagnostic(d) + "\n";
  return text;
}

struct PictureSize {
  int width = 0;
  int height = 0;
};

// Loads a picture the way the game does and reports its size; nothing when it does not load.
std::optional<PictureSize> Picture(Game& game, const std::string& name) {
  int image = game.kit.LoadImageFile(name, 0);
  PictureSize size;
  bool known = image >= 0 && game.kit.ImageSize(image, size.width, size.height);
  if (image >= 0) game.kit.ReleaseImage(image, 0);
  if (!known) return std::nullopt;
  return size;
}

void ExpectPicture(Game& game, const std::string& name, int width, int height) {
  std::optional<PictureSize> size = Picture(game, name);
  ASSERT_TRUE(size) << name << " does not load";
  EXPECT_EQ(size->width, width) << name;
  EXPECT_EQ(size->height, height) << name;
}

void ExpectHandle(Game& game, int image, int width, int height, const std::string& what) {
  PictureSize size;
  ASSERT_TRUE(image >= 0 && game.kit.ImageSize(image, size.width, size.height)) << what << " did not load";
  EXPECT_EQ(size.width, width) << what;
  EXPECT_EQ(size.height, height) << what;
}

std::vector<std::string> ScenarioFiles() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(SampleGameFolder() / "data")) {
    std::string name = entry.path().filename().string();
    if (name.size() > 5 && name[0] == 's' && name.substr(name.size() - 4) == ".txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The number of person entries a city file declares (the loader keeps only the accepted ones).
int DeclaredPeople(Game& game, int city) {
  FileRead file = ReadGameFile(SampleGameFolder(), CityFileName(city));
  Tokenizer in(file.bytes, CityFileName(city), game.warnings);
  std::int32_t width = 0, height = 0, tile = 0, people = -1;
  in.ReadInt(width, "width");
  in.ReadInt(height, "height");
  for (int i = 0; i < width * height; ++i)
    in.ReadInt(tile, "tile");
  in.ReadInt(people, "people");
  return people;
}

class SampleContent : public ::testing::Test {
 protected:
  HeadlessGame headless{SampleGameFolder()};
  Game& game = *headless.game;
};

// Faults caught: any file of the sample that a loader warns about (a bad token, a word over its
// record width, an out-of-range index or flag, a missing file), the progress file included.
TEST_F(SampleContent, EveryDataFileLoadsWithoutAWarning) {
  LoadStageProgress(game);
  EXPECT_TRUE(game.clearList.empty());
  LoadPartySheets(game);
  LoadSkillDefinitions(game);
  for (int city : {1, 2})
    LoadCity(game, city);
  for (const std::string& name : ScenarioFiles()) {
    FileRead file = ReadGameFile(SampleGameFolder(), "data\\" + name);
    ASSERT_EQ(file.status, FileStatus::Ok) << name;
    LoadScenarioFromBytes(game, file.bytes, "data\\" + name);
    EXPECT_FALSE(game.talk.nodes.empty()) << name;
  }
  for (int n = 1; n <= 18; ++n)
    EXPECT_TRUE(LoadBattle(game, n)) << "battle " << n;
  EXPECT_EQ(Warnings(game), "");
}

// Faults caught: the start-up failing on the sample, and any start-up picture missing or drawn
// at a size its screen does not expect.
TEST_F(SampleContent, StartUpFindsEveryPictureAtItsSize) {
  ASSERT_EQ(StartUp(game), StartUpResult::Ok);
  EXPECT_EQ(Warnings(game), "");
  const StartupResources& r = game.resources;
  ExpectHandle(game, game.hero.spriteImage, 120, 160, "the hero's sprite sheet");
  ExpectHandle(game, r.dialogueWindow, 640, 100, "SWIN.png");
  ExpectHandle(game, r.allClearPicture, 640, 480, "clear!.jpg");
  ExpectHandle(game, r.battleBackground, 400, 440, "battlemap.jpg");
  ExpectHandle(game, r.statusWindow, 240, 480, "SstatusW.png");
  for (int h = 0; h < 4; ++h)
    ExpectHandle(game, r.pointers[h], 40, 40, "pointer" + std::to_string(h));
  ExpectHandle(game, r.choiceUp, 260, 30, "choiceup.png");
  ExpectHandle(game, r.choiceCenter, 260, 30, "choicecenter.png");
  ExpectHandle(game, r.choiceDown, 260, 30, "choicedown.png");
  ExpectHandle(game, r.choiceCursor, 250, 30, "choicecursor.png");
  ExpectHandle(game, r.sparksSheet, 640, 480 * 11, "hibana.png");
  ExpectHandle(game, r.rainSheet, 640, 480 * 10, "rain.png");
  ExpectHandle(game, r.winSheet, 240 * 30, 240, "youwin.png");
  for (int h = 1; h <= 3; ++h)
    ExpectPicture(game, "pict\\step" + std::to_string(h) + ".jpg", 40, 40 + 10 * h);
  ExitGame(game);
}

// Faults caught: a party too small or too large, two members with the same skills (no distinct
// roles), a skill file that does nothing, a member's pictures missing. That every skill the status
// panel can show is held by someone is checked in panel_text_test.cpp.
TEST_F(SampleContent, ThePartyAndTheSkillsAreComplete) {
  LoadPartySheets(game);
  LoadSkillDefinitions(game);
  ASSERT_GE(game.party.partyCount, 3);
  ASSERT_LE(game.party.partyCount, 5);
  std::set<std::vector<std::int32_t>> roles;
  for (int i = 0; i < game.party.partyCount; ++i) {
    const CharacterSheet& sheet = game.party.partySheets[static_cast<std::size_t>(i)];
    SCOPED_TRACE(sheet.name);
    EXPECT_FALSE(sheet.skills.empty());
    roles.insert(sheet.skills);
    ExpectHandle(game, sheet.spriteImage, 120, 160, "sprite sheet");
    ExpectHandle(game, sheet.faceImage, 80, 80, "face");
    ExpectHandle(game, sheet.cutInImage, 640, 240, "cut-in");
  }
  EXPECT_EQ(roles.size(), static_cast<std::size_t>(game.party.partyCount));
  ASSERT_EQ(game.skillDefinitions.size(), static_cast<std::size_t>(kSkillCount));
  bool heal = false, bind = false, raise = false, area = false;
  std::set<std::int32_t> reaches;
  for (int id = 0; id < kSkillCount; ++id) {
    SCOPED_TRACE(SkillTable[static_cast<std::size_t>(id)]);
    const SkillDefinition& skill = game.skillDefinitions[static_cast<std::size_t>(id)];
    ASSERT_FALSE(skill.effects.empty());
    for (const SkillEffect& e : skill.effects) {
      if (e.range > 0 && e.factor > 0 && e.targetAttribute == Attribute::Vitality) heal = true;
      if (e.range > 0 && e.factor > 0 && e.targetAttribute != Attribute::Vitality) raise = true;
      if (e.range < 0 && e.factor < 0 && e.targetAttribute == Attribute::Agility && skill.effects.size() == 1)
        bind = true;
      if (e.range <= -2 && e.factor <= -3) area = true;
    }
    if (skill.effects[0].range < 0) reaches.insert(-skill.effects[0].range);
    ExpectPicture(game, "pict\\effects\\" + std::to_string(skill.effectImage) + ".png", 840, 120);
  }
  EXPECT_TRUE(heal && bind && raise && area);
  EXPECT_GE(reaches.size(), 3u) << "attacks of different reach";
  for (int n : {2, 20, 21, 22})
    ExpectPicture(game, "pict\\effects\\" + std::to_string(n) + ".png", 840, 120);
}

// Faults caught: a city too small, with too few kinds of tile or people, the hero's start or a
// switch cell blocked, nobody left out by a story condition, a missing tile or sprite.
TEST_F(SampleContent, TheCitiesAreCompletePlaces) {
  struct Case {
    const char* what;
    int city;
    CellPoint freeCell;
  };
  const Case cases[] = {{"city 1, start and switch cell", 1, {31, 12}}, {"city 2, switch cell", 2, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadCity(game, c.city);
    const CityMap& city = game.city;
    EXPECT_GE(city.width, 40);
    EXPECT_GE(city.height, 30);
    EXPECT_EQ(city.occupancy[c.freeCell.x][c.freeCell.y], 0);
    if (c.city == 1) {
      EXPECT_EQ(city.occupancy[1][0], 0);
    }
    std::set<int> blockedKinds;
    std::set<int> walkableKinds;
    FileRead file = ReadGameFile(SampleGameFolder(), CityFileName(c.city));
    Tokenizer in(file.bytes, CityFileName(c.city), game.warnings);
    std::int32_t w = 0, h = 0;
    in.ReadInt(w, "width");
    in.ReadInt(h, "height");
    for (int i = 0; i < w * h; ++i) {
      std::int32_t tile = 0;
      in.ReadInt(tile, "tile");
      (tile <= 2 ? walkableKinds : blockedKinds).insert(tile);
      ExpectHandle(game, city.tileImages[tile], 40, 40, "tile " + std::to_string(tile));
    }
    EXPECT_EQ(walkableKinds, (std::set<int>{0, 1, 2}));
    EXPECT_GE(blockedKinds.size(), 10u);
    EXPECT_GE(city.people.size(), 10u);
    EXPECT_LT(static_cast<int>(city.people.size()), DeclaredPeople(game, c.city)) << "nobody is left out";
    bool standing = false, walking = false;
    for (const Walker& person : city.people) {
      SCOPED_TRACE(person.scenarioPath);
      (person.route.size() == 1 ? standing : walking) = true;
      ExpectHandle(game, person.spriteImage, 120, 160, "sprite sheet");
      ASSERT_TRUE(ResolveGamePath(SampleGameFolder(), person.scenarioPath)) << "no scenario file";
    }
    EXPECT_TRUE(standing && walking);
  }
  EXPECT_EQ(Warnings(game), "");
}

// Faults caught: a conversation feature the sample never shows, a speaker without a portrait,
// a portrait or scene figure that is missing, a battle nobody offers, or one offered without
// a way to decline.
TEST_F(SampleContent, TheConversationsShowEveryFeature) {
  std::set<std::size_t> menuSizes;
  bool jump = false, skipped = false, heroScene = false, figureScene = false, nestedMenu = false;
  std::map<std::int32_t, int> offers;  // battle number -> menus that offer it with a way out
  for (const std::string& name : ScenarioFiles()) {
    SCOPED_TRACE(name);
    FileRead file = ReadGameFile(SampleGameFolder(), "data\\" + name);
    LoadScenarioFromBytes(game, file.bytes, "data\\" + name);
    const std::vector<SceneNode>& nodes = game.talk.nodes;
    ASSERT_FALSE(nodes.empty());
    EXPECT_FALSE(nodes[0].portraitPath.empty());
    EXPECT_FALSE(nodes[0].speakerLabel.empty());
    std::set<std::string> portraits;
    for (const SceneNode& node : nodes) {
      if (!node.portraitPath.empty()) portraits.insert(node.portraitPath);
      EXPECT_EQ(node.portraitPath.empty(), node.speakerLabel.empty()) << node.text;
      if (node.links.size() == 1) jump = true;
      for (const NodeCondition& condition : node.conditions)
        if (condition.flag < 0 || condition.flag > 9 ||
            game.talk.storyFlags[condition.flag] != condition.value)
          skipped = true;
      for (const SceneStep& step : node.steps) {
        if (step.target == 0) heroScene = true;
        if (step.target < 0) {
          figureScene = true;
          ExpectHandle(game, step.figureImage, 120, 160, "scene figure");
        }
      }
      if (node.links.size() < 2) continue;
      menuSizes.insert(node.links.size());
      std::vector<std::int32_t> battles;
      bool wayOut = false;
      for (std::int32_t option : node.links) {
        const SceneNode& picked = nodes[static_cast<std::size_t>(option)];
        if (picked.links.size() >= 2) nestedMenu = true;
        std::int32_t next = picked.links.size() == 1 ? picked.links[0] : option + 1;
        std::int32_t battle = 0;
        if (next >= 0 && static_cast<std::size_t>(next) < nodes.size())
          for (const QueuedEvent& e : nodes[static_cast<std::size_t>(next)].events)
            if (e.kind == kStartBattle) battle = e.value;
        if (battle != 0) {
          battles.push_back(battle);
        } else {
          wayOut = true;
        }
      }
      for (std::int32_t battle : battles)
        if (wayOut) ++offers[battle];
    }
    for (const std::string& portrait : portraits)
      ExpectPicture(game, portrait, 80, 80);
  }
  EXPECT_EQ(menuSizes, (std::set<std::size_t>{2, 3, 4}));
  EXPECT_TRUE(jump);
  EXPECT_TRUE(skipped);
  EXPECT_TRUE(heroScene);
  EXPECT_TRUE(figureScene);
  EXPECT_TRUE(nestedMenu);
  for (std::int32_t n = 1; n <= 18; ++n)
    EXPECT_EQ(offers[n], 1) << "battle " << n;
  EXPECT_EQ(Warnings(game), "");
}

// Faults caught: a board that leaves out a height, an enemy picture missing or of the wrong size,
// and a leader drawn with its followers' pictures. How hard each battle is, and that they grow
// harder, is measured by playing them: tests/robust/balance_test.cpp.
TEST_F(SampleContent, TheBattlesUseEveryHeightAndTheirLeadersHavePicturesOfTheirOwn) {
  LoadPartySheets(game);
  for (int n = 1; n <= 18; ++n) {
    SCOPED_TRACE("battle " + std::to_string(n));
    ASSERT_TRUE(LoadBattle(game, n));
    std::set<std::int32_t> heights(std::begin(game.board.heights), std::end(game.board.heights));
    EXPECT_EQ(heights, (std::set<std::int32_t>{0, 1, 2, 3}));
    for (int j = 0; j < game.party.enemyCount; ++j) {
      const Combatant& enemy = game.party.enemyCombatants[static_cast<std::size_t>(j)];
      ExpectHandle(game, enemy.spriteImage, 120, 160, enemy.name + " sprite sheet");
      ExpectHandle(game, enemy.faceImage, 80, 80, enemy.name + " face");
      ExpectHandle(game, enemy.cutInImage, 640, 240, enemy.name + " cut-in");
    }
    // The standing figure facing down (sheet column 1, row 0), as the board shows it.
    for (int j = 1; j < game.party.enemyCount; ++j) {
      int differing = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 40; x < 80; ++x)
          if (game.kit.PixelAt(game.party.enemyCombatants[0].spriteImage, x, y) !=
              game.kit.PixelAt(game.party.enemyCombatants[static_cast<std::size_t>(j)].spriteImage, x, y))
            ++differing;
      EXPECT_GE(differing, 40) << "the leader looks like follower " << j;
    }
    ReleaseEnemyImages(game);
  }
  EXPECT_EQ(Warnings(game), "");
}

}  // namespace
}  // namespace tsumiki::testing
