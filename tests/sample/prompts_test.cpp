// The conversations of the sample game, played by the game's own dialogue runtime: a battle is
// only ever started on purpose, and a line that repeats what the player chose is the hero's.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/event_queue.h"
#include "conversation/dialogue.h"
#include "conversation/scenario.h"
#include "kit/files.h"
#include "kit/keys.h"
#include "records/game_state.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

constexpr int kPressLimit = 200;  // far more than the longest conversation of the sample needs

std::vector<std::string> ScenarioFiles() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(SampleGameFolder() / "data")) {
    std::string name = entry.path().filename().string();
    if (name.size() > 5 && name[0] == 's' && name.substr(name.size() - 4) == ".txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class SamplePrompts : public ::testing::Test {
 protected:
  HeadlessGame headless{SampleGameFolder()};
  Game& game = *headless.game;

  void Load(const std::string& file) {
    FileRead read = ReadGameFile(SampleGameFolder(), "data\\" + file);
    ASSERT_EQ(read.status, FileStatus::Ok) << file;
    LoadScenarioFromBytes(game, read.bytes, "data\\" + file);
    ASSERT_FALSE(game.talk.nodes.empty()) << file;
  }

  // One frame with the key held, then one with nothing held, as a player taps it; a scene that
  // begins is played to its end (no city is loaded, so its points are passed over at once).
  void Tap(int key) {
    for (bool held : {true, false}) {
      if (held) {
        headless.SetHeld({key});
      } else {
        headless.SetHeld({});
      }
      headless.ReadKeys();
      if (game.gameState == GameState::Dialogue) UpdateDialogue(game);
      for (int frame = 0; frame < 1000 && game.gameState == GameState::Scene; ++frame)
        UpdateScene(game);
    }
  }

  // Starts the conversation at a node, as the field starts one at node 0.
  void Begin(std::uint32_t node) {
    game.events.clear();
    game.gameState = GameState::Dialogue;
    game.talk.currentNode = node;
    game.talk.choiceCursor = -1;
    game.talk.stepPending = true;
  }

  // Enter until the conversation is over (a menu that leads back to itself never is: then as
  // often as a player would bother); the battle it queued, or 0.
  std::int32_t EnterToTheEnd() {
    for (int press = 0; press < kPressLimit && game.gameState != GameState::Field; ++press)
      Tap(kKeyEnter);
    for (const QueuedEvent& event : game.events)
      if (event.kind == kStartBattle) return event.value;
    return 0;
  }

  // Opens the menu of `node`, moves its cursor `downs` times, picks, and reads on to the end.
  std::int32_t PickFromMenu(std::uint32_t node, int downs) {
    Begin(node);
    Tap(kKeyEnter);
    EXPECT_GE(game.talk.choiceCursor, 0) << "node " << node << " opened no menu";
    for (int i = 0; i < downs; ++i)
      Tap(kKeyDown);
    Tap(kKeyEnter);
    return EnterToTheEnd();
  }
};

// Faults caught: a conversation in which Enter alone, pressed again and again (after a battle the
// hero still faces the one who offered it), starts a battle: an accept option where the cursor
// starts, or a decline that runs on into the battle's node.
TEST_F(SamplePrompts, EnterAloneNeverStartsABattle) {
  int conversations = 0;
  for (const std::string& file : ScenarioFiles()) {
    SCOPED_TRACE(file);
    Load(file);
    Begin(0);
    EXPECT_EQ(EnterToTheEnd(), 0) << "Enter alone started a battle";
    ++conversations;
  }
  EXPECT_GE(conversations, 18);
}

// Faults caught: a menu that can start a battle with the fight as its first option, and one whose
// fight needs more than one deliberate Down (or cannot be picked at all).
TEST_F(SamplePrompts, EveryBattleMenuStartsWithTheWayOutAndFightsOnDownAndEnter) {
  std::set<std::int32_t> offered;
  for (const std::string& file : ScenarioFiles()) {
    SCOPED_TRACE(file);
    Load(file);
    for (std::uint32_t node = 0; node < game.talk.nodes.size(); ++node) {
      std::size_t options = game.talk.nodes[node].links.size();
      if (options < 2) continue;
      SCOPED_TRACE("menu of node " + std::to_string(node));
      std::vector<std::int32_t> battles;
      for (std::size_t option = 0; option < options; ++option)
        battles.push_back(PickFromMenu(node, static_cast<int>(option)));
      bool fights = std::any_of(battles.begin(), battles.end(), [](std::int32_t b) { return b != 0; });
      if (!fights) continue;
      EXPECT_EQ(battles[0], 0) << "the first option, where the cursor starts, fights";
      EXPECT_NE(battles[1], 0) << "Down and Enter do not fight";
      for (std::int32_t battle : battles)
        if (battle != 0) offered.insert(battle);
    }
  }
  EXPECT_EQ(offered.size(), 18u) << "every battle is offered by a menu";
}

// Faults caught: the words the player picked shown as the other person's line (the florist
// "saying" the hero's question): an option node that stays on screen after the pick (it opens a
// menu of its own) must carry the hero's face and name.
TEST_F(SamplePrompts, AChosenLineThatStaysOnScreenIsTheHeros) {
  int shown = 0;
  for (const std::string& file : ScenarioFiles()) {
    SCOPED_TRACE(file);
    Load(file);
    const std::vector<SceneNode>& nodes = game.talk.nodes;
    for (const SceneNode& menu : nodes) {
      if (menu.links.size() < 2) continue;
      for (std::int32_t option : menu.links) {
        ASSERT_GE(option, 0);
        ASSERT_LT(static_cast<std::size_t>(option), nodes.size());
        const SceneNode& picked = nodes[static_cast<std::size_t>(option)];
        if (picked.links.size() < 2) continue;  // a jump or a run-on: its text is never shown as a line
        SCOPED_TRACE(picked.text);
        EXPECT_EQ(picked.speakerLabel, "(リオ)");
        EXPECT_EQ(picked.portraitPath, "pict\\manpic\\zizi.jpg");
        ++shown;
      }
    }
  }
  EXPECT_GE(shown, 1) << "the sample shows a nested menu";
}

}  // namespace
}  // namespace tsumiki::testing
