// The examples of docs/formats.md are real files: each one, saved as Shift-JIS, loads without a
// warning and means what the text around it says.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "battle/battle_file.h"
#include "common/diagnostics.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "kit/keys.h"
#include "kit/sjis.h"
#include "party/roster.h"
#include "party/skills.h"
#include "progress/stage_progress.h"
#include "run/input_script.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

// The fenced code blocks of the page, in order.
std::vector<std::string> Examples() {
  // The macro is a string literal, so it joins with the path and the page is read from the source
  // tree. If the page cannot be opened, the loop never runs and the caller gets an empty list,
  // which its size check catches.
  std::ifstream in(TSUMIKI_SOURCE_DIR "/docs/formats.md");
  std::vector<std::string> blocks;
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    // rfind with position 0 tests the prefix only: a fence followed by a language name counts, an
    // indented one does not.
    if (line.rfind("```", 0) == 0) {
      // A block is kept only at its closing fence, so one still open at the end of the page is
      // dropped.
      if (inside) blocks.push_back(block);
      block.clear();
      inside = !inside;
    } else if (inside) {
      // getline strips the line end; it is put back so that the loaders see separate lines.
      block += line + "\n";
    }
  }
  return blocks;
}

std::string Warnings(const Game& game) {
  std::string text;
  for (const Diagnostic& d : game.warnings.All())
    text += FormatDiagnostic(d) + "\n";
  return text;
}

// Faults caught: an example that no longer loads (the format changed, or the page was edited
// wrongly), and one whose values do not say what the page explains about it.
TEST(FormatsPage, EveryExampleLoadsAsDescribed) {
  std::vector<std::string> examples = Examples();
  // Must stop the test here, since the examples are picked by position below.
  ASSERT_EQ(examples.size(), 8u) << "city, scenario, roster, sheet, skill, battle, progress, recording";
  const std::string& city = examples[0];
  const std::string& scenario = examples[1];
  const std::string& roster = examples[2];
  const std::string& sheet = examples[3];
  const std::string& skill = examples[4];
  const std::string& battle = examples[5];
  const std::string& progress = examples[6];
  const std::string& recording = examples[7];

  // Declared before the game, so the folder outlives it, and filled before the game is created on
  // it.
  TempGameFolder folder;
  folder.WriteText("data\\city1.txt", city);
  folder.WriteText("data\\charactersheet\\first.txt", roster);
  // The one sheet example serves all three party members, hence the party of three checked further
  // down.
  for (const char* key : {"rio", "mina", "sera"})
    folder.WriteText(std::string("data\\charactersheet\\") + key + "-save.txt", sheet);
  HeadlessGame headless(folder.Path());
  Game& game = *headless.game;

  LoadCity(game, 1);
  EXPECT_EQ(game.city.width, 3);
  EXPECT_EQ(game.city.height, 2);
  EXPECT_EQ(game.city.occupancy[0][0], 1);
  EXPECT_EQ(game.city.occupancy[1][1], 0);
  ASSERT_EQ(game.city.people.size(), 1u) << "the merchant waits for flag 3";
  EXPECT_EQ(game.city.people[0].scenarioPath, "data\\s門番.txt");

  // From here on, examples are handed over as bytes in memory; the path goes along as an argument
  // and no file is written there.
  std::optional<std::string> bytes = EncodeSjis(scenario);
  ASSERT_TRUE(bytes);
  LoadScenarioFromBytes(game, *bytes, "data\\s門番.txt");
  const std::vector<SceneNode>& nodes = game.talk.nodes;
  ASSERT_EQ(nodes.size(), 7u);
  // The parentheses keep the preprocessor from splitting the macro's arguments at the comma inside
  // the braces.
  EXPECT_EQ(nodes[1].links, (std::vector<std::int32_t>{2, 3}));
  ASSERT_EQ(nodes[4].events.size(), 1u);
  EXPECT_EQ(nodes[4].events[0].kind, -1);
  EXPECT_EQ(nodes[4].events[0].value, 1);
  EXPECT_EQ(nodes[2].speakerLabel, "(リオ)");
  EXPECT_EQ(nodes[0].portraitPath, "pict\\manpic\\masteri.jpg");
  ASSERT_EQ(nodes[6].steps.size(), 2u);
  EXPECT_EQ(nodes[6].steps[0].target, -1);
  EXPECT_EQ(nodes[6].steps[1].target, 0);
  EXPECT_EQ(nodes[6].conditions.size(), 1u);

  LoadPartySheets(game);
  ASSERT_EQ(game.party.partyCount, 3);
  EXPECT_EQ(game.party.partySheets[0].name, "リオ");
  EXPECT_EQ(game.party.partySheets[0].attributes[3], 140);
  EXPECT_EQ(game.party.partySheets[0].skills, (std::vector<std::int32_t>{6, 9, 7}));

  bytes = EncodeSjis(skill);
  ASSERT_TRUE(bytes);
  SkillDefinition heal = ParseSkillDefinition(game, *bytes, "data\\charactersheet\\skill\\ヒール.txt");
  EXPECT_EQ(heal.attribute, 2) << "wisdom";
  ASSERT_EQ(heal.effects.size(), 1u);
  EXPECT_EQ(heal.effects[0].range, 2);
  EXPECT_EQ(heal.effects[0].targetAttribute, 3) << "vitality";
  EXPECT_EQ(heal.effects[0].factor, 3);
  EXPECT_EQ(heal.effectImage, 55);

  bytes = EncodeSjis(battle);
  ASSERT_TRUE(bytes);
  ASSERT_TRUE(LoadBattleFromBytes(game, 1, *bytes, "data\\battledata\\戦闘1.txt"));
  // The heights lie in one flat array: with ten cells to a row, index 37 is column 7 of row 3,
  // counted from 0.
  EXPECT_EQ(game.board.heights[3 * 10 + 7], 3);
  EXPECT_EQ(game.party.enemyCount, 2);
  EXPECT_EQ(game.party.enemyCombatants[0].name, "大スライム");

  // Passing the game's own warnings list lets the final check cover this parser too.
  ClearList won = ParseStageProgress(progress, "data\\clearstage.txt", game.warnings);
  EXPECT_EQ(won, (ClearList{3, 1}));

  ScriptError scriptError;
  // Errors of this parser come back in scriptError, not in the game's warnings, so they are
  // printed here.
  std::optional<InputScript> script = ParseInputScript(recording, scriptError);
  ASSERT_TRUE(script) << scriptError.line << ": " << scriptError.reason;
  EXPECT_EQ(script->FrameCount(), 187);
  EXPECT_EQ(script->InputFor(170).heldKeys, (std::vector<int>{kKeyEnter})) << "the move confirmed";
  EXPECT_EQ(script->InputFor(170).clock, 3570);
  // 15 * 1000 / 60 = 250, and 3570 + 250 = 3820.
  EXPECT_EQ(script->InputFor(185).clock, 3820) << "15 frames counted on from 3570";
  EXPECT_EQ(script->InputFor(186).clock, 3833);
  // 16 * 1000 / 60 is 266 in whole numbers, so 3833 above cannot come from counting on from 3570.
  EXPECT_EQ(3570 + 16 * 1000 / 60, 3836) << "what the count alone would have given";
  EXPECT_EQ(script->InputFor(187).heldKeys, (std::vector<int>{kKeyEscape}));
  EXPECT_FALSE(script->InputFor(169).clock) << "before the first @ the runner's own clock";

  // Comes last because the list gathers what the loads above reported; comparing text makes a
  // failure print the warnings themselves.
  EXPECT_EQ(Warnings(game), "");
}

}  // namespace
}  // namespace tsumiki::testing
