// The places the loaders record for the content checker: each value at the line and column of its
// own token, counted as the tokenizer counts them (CR LF one line end, a Shift-JIS character one
// column), and the entries a loader leaves out recorded all the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_file.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "kit/sjis.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"
#include "records/source_places.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

enum class Format { City, Scenario, Sheet, Battle, Skill };

// One record of each format, as the loader of the case's format filled it.
struct Loaded {
  CityPlaces city;
  ScenarioPlaces scenario;
  SheetPlaces sheet;
  BattlePlaces battle;
  SkillPlaces skill;
  bool fought = false;
};

// Ten rows of ten heights, each ended by CR LF: lines 1 to 10 of a battle file.
std::string Grid() {
  std::string grid;
  for (int row = 0; row < 10; ++row)
    grid += "0000000000\r\n";
  return grid;
}

Loaded Load(Format format, std::string_view utf8) {
  std::string bytes = EncodeSjis(utf8).value_or("");
  TempGameFolder folder;
  HeadlessGame headless(folder.Path());
  Game& game = *headless.game;
  game.warnings.quiet = true;
  Loaded loaded;
  switch (format) {
    case Format::City:
      LoadCityFromBytes(game, 1, bytes, CityFileName(1), &loaded.city);
      break;
    case Format::Scenario:
      LoadScenarioFromBytes(game, bytes, "data\\stest.txt", &loaded.scenario);
      ClearScenario(game);
      break;
    case Format::Sheet: {
      CharacterSheet sheet;
      ParseCharacterSheet(game, sheet, bytes, SheetFileName("hero"), &loaded.sheet);
      break;
    }
    case Format::Battle: {
      game.party.partySheets[0].attributes.fill(10);
      game.party.partyCount = 1;
      BattleRefusal refusal;
      loaded.fought =
          LoadBattleFromBytes(game, 1, Grid() + bytes, BattleFileName(1), &refusal, &loaded.battle);
      if (loaded.fought) ReleaseEnemyImages(game);
      break;
    }
    case Format::Skill:
      ParseSkillDefinition(game, bytes, SkillFileName(0), &loaded.skill);
      break;
  }
  return loaded;
}

template <typename T>
Place AtIndex(const std::vector<Placed<T>>& values, std::size_t i) {
  return i < values.size() ? values[i].at : Place{};
}

template <typename T, typename Pick>
Place AtEntry(const std::vector<T>& entries, std::size_t i, Pick pick) {
  return i < entries.size() ? pick(entries[i]) : Place{};
}

// A city of 2 x 2 with tile 4 at (1, 1), and one person walking (1, 0) and (0, 1).
constexpr const char* kCity =
    "2 2\r\n"
    "0 1\r\n"
    "1  4\r\n"
    "1\r\n"
    "0 勇者 2 1 0\r\n"
    "  0 1 旅人\r\n";

// Node 0 queues battle 7 and links to 0 and 1; node 1 has a negative link count; one speaker for
// all; a step of node 1 walks figure 人 to (3, 4).
constexpr const char* kScenario =
    "2\r\n"
    "0 0 1 -1 7 2 0 1 勇者の言葉\r\n"
    "1 0 0 -1 旅\r\n"
    "0 顔 話し手\r\n"
    "1\r\n"
    "0 1 -2 1 3 4 人\r\n";

constexpr const char* kSheet =
    "pic 勇者\r\n"
    "1 2 3 0 5 6 7 8 9\r\n"
    "0 0\r\n"
    "\t2 0 15\r\n";

// After the grid's ten lines: one enemy, its skill list on a line of its own.
constexpr const char* kBattle =
    "1\r\n"
    "e 勇者 1 2 3 40 5 6 7 8 9\r\n"
    "  1 0\r\n";

constexpr const char* kSkill =
    "1 4\r\n"
    "-1 4 10\r\n"
    "  12\r\n";

TEST(SourcePlaces, EachValueStandsAtItsOwnToken) {
  // Catches a loader that records the place of the token before or after the value (the last
  // token read is the one placed), that counts bytes instead of characters, or that counts CR LF
  // as two line ends: the checker's report would then name the wrong line or column.
  struct Case {
    const char* what;
    Format format;
    const char* text;
    Place (*placeOf)(const Loaded&);
    Place expected;
  };
  const Case cases[] = {
      {"a city's size at its width",
       Format::City,
       kCity,
       [](const Loaded& l) { return l.city.sizeAt; },
       {1, 1}},
      {"a tile after two spaces",
       Format::City,
       kCity,
       [](const Loaded& l) {
         const Placed<std::int32_t>* tile = l.city.TileAt(1, 1);
         return tile != nullptr ? tile->at : Place{};
       },
       {3, 4}},
      {"a person's name after its condition count",
       Format::City,
       kCity,
       [](const Loaded& l) {
         return AtEntry(l.city.people, 0, [](const PersonPlaces& p) { return p.name.at; });
       },
       {5, 3}},
      {"a route point after a two-character name",
       Format::City,
       kCity,
       [](const Loaded& l) {
         return AtEntry(l.city.people, 0, [](const PersonPlaces& p) { return AtIndex(p.routeX, 0); });
       },
       {5, 8}},
      {"a route point on the next line",
       Format::City,
       kCity,
       [](const Loaded& l) {
         return AtEntry(l.city.people, 0, [](const PersonPlaces& p) { return AtIndex(p.routeX, 1); });
       },
       {6, 3}},
      {"a scenario word",
       Format::City,
       kCity,
       [](const Loaded& l) {
         return AtEntry(l.city.people, 0, [](const PersonPlaces& p) { return p.scenario.at; });
       },
       {6, 7}},
      {"a battle an event queues, at its value",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.nodes, 0, [](const NodePlaces& n) { return AtIndex(n.battles, 0); });
       },
       {2, 10}},
      {"a node's second link",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.nodes, 0, [](const NodePlaces& n) { return AtIndex(n.links, 1); });
       },
       {2, 16}},
      {"a node's text",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.nodes, 0, [](const NodePlaces& n) { return n.text.at; });
       },
       {2, 18}},
      {"the second node's number",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.nodes, 1, [](const NodePlaces& n) { return n.number.at; });
       },
       {3, 1}},
      {"a negative link count",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.negativeCounts, 0, [](const NegativeCount& c) { return c.count.at; });
       },
       {3, 7}},
      {"a speaker after a one-character portrait",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) { return AtIndex(l.scenario.speakers, 0); },
       {4, 5}},
      {"a step's node",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.steps, 0, [](const StepPlaces& s) { return s.owner.at; });
       },
       {6, 3}},
      {"a step's route point",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.steps, 0, [](const StepPlaces& s) { return AtIndex(s.routeX, 0); });
       },
       {6, 10}},
      {"a step's figure word",
       Format::Scenario,
       kScenario,
       [](const Loaded& l) {
         return AtEntry(l.scenario.steps, 0, [](const StepPlaces& s) { return s.figure.at; });
       },
       {6, 14}},
      {"a sheet's base name",
       Format::Sheet,
       kSheet,
       [](const Loaded& l) { return l.sheet.baseName.at; },
       {1, 1}},
      {"a sheet's name", Format::Sheet, kSheet, [](const Loaded& l) { return l.sheet.name.at; }, {1, 5}},
      {"a sheet's vitality, the fourth attribute",
       Format::Sheet,
       kSheet,
       [](const Loaded& l) { return l.sheet.vitality.at; },
       {2, 7}},
      {"a sheet's skill count after a tab",
       Format::Sheet,
       kSheet,
       [](const Loaded& l) { return l.sheet.skillCountAt; },
       {4, 2}},
      {"an enemy's name below the grid",
       Format::Battle,
       kBattle,
       [](const Loaded& l) {
         return AtEntry(l.battle.enemies, 0, [](const SheetPlaces& e) { return e.name.at; });
       },
       {12, 3}},
      {"an enemy's vitality",
       Format::Battle,
       kBattle,
       [](const Loaded& l) {
         return AtEntry(l.battle.enemies, 0, [](const SheetPlaces& e) { return e.vitality.at; });
       },
       {12, 12}},
      {"an enemy's skill count",
       Format::Battle,
       kBattle,
       [](const Loaded& l) {
         return AtEntry(l.battle.enemies, 0, [](const SheetPlaces& e) { return e.skillCountAt; });
       },
       {13, 3}},
      {"a skill's effect picture",
       Format::Skill,
       kSkill,
       [](const Loaded& l) { return l.skill.effectPicture.at; },
       {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Place at = c.placeOf(Load(c.format, c.text));
    EXPECT_EQ(at.line, c.expected.line);
    EXPECT_EQ(at.column, c.expected.column);
  }
}

TEST(SourcePlaces, EntriesTheLoaderLeavesOutAreRecorded) {
  // Catches a loader that records only what it keeps: the checker would then not look at the
  // sprite of a person whose story condition fails today, nor at an enemy of a refused battle.
  struct Case {
    const char* what;
    Format format;
    const char* text;
    std::size_t (*recorded)(const Loaded&);
    std::size_t expected;
  };
  const Case cases[] = {
      {"a person whose condition fails (flag 1 starts at 0, not 1)", Format::City,
       "1 1\n0\n1\n1 1 1 旅人 1 0 0 村\n", [](const Loaded& l) { return l.city.people.size(); }, 1},
      {"a person with no route point, marked malformed", Format::City, "1 1\n0\n1\n0 旅人 0 村\n",
       [](const Loaded& l) {
         return l.city.people.size() == 1 && !l.city.people[0].wellFormed ? std::size_t{1} : std::size_t{0};
       },
       1},
      {"a step of a node that does not exist", Format::Scenario, "1\n0 0 0 0 a\n0 p s\n1\n0 5 0 0\n",
       [](const Loaded& l) { return l.scenario.steps.size(); }, 1},
      {"an enemy cut short before its attributes, in a refused battle", Format::Battle, "1\ne 勇者 1 2\n",
       [](const Loaded& l) { return l.fought ? std::size_t{0} : l.battle.enemies.size(); }, 1},
      {"a person cut short is not recorded", Format::City, "1 1\n0\n1\n0 旅人 1 0",
       [](const Loaded& l) { return l.city.people.size(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.recorded(Load(c.format, c.text)), c.expected);
  }
}

}  // namespace
}  // namespace tsumiki::testing
