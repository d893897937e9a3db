// The dialogue logic: plain advances, links, choice menus, flag conditions and the queued events.
#include "conversation_fixture.h"

namespace tsumiki::testing {
namespace {

using Events = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The fixture gets no picture writer, since these tests draw nothing. In the scenario texts, which
// open with the node count, a node is its number, a condition count with flag and value pairs, an
// event count with kind and value pairs, a link count with the links, and its text. So 1 1 3 1 1
// -1 21 0 is node 1 with one condition (flag 3 is 1), one event {-1, 21} and no link.
class DialogueTest : public ConversationTest {};

TEST_F(DialogueTest, PlainNodesAdvanceOnEachNewEnterAndEndAfterTheLast) {
  Load("3  0 0 0 0 一  1 0 0 0 二  2 0 0 0 三  -1 0");
  EXPECT_FALSE(Frame());
  EXPECT_EQ(game.talk.currentNode, 0u) << "no key, no advance";

  EXPECT_FALSE(Enter());
  EXPECT_EQ(game.talk.currentNode, 1u);
  // Enter() left the key among the current keys, and Frame copies those to the previous ones
  // before it sets Enter again, so the logic sees a held key.
  EXPECT_FALSE(Frame({kKeyEnter})) << "Enter held from the frame before";
  EXPECT_EQ(game.talk.currentNode, 1u) << "holding Enter must not repeat the advance";

  EXPECT_FALSE(Enter());
  EXPECT_EQ(game.talk.currentNode, 2u);
  EXPECT_EQ(game.gameState, GameState::Dialogue);

  EXPECT_TRUE(Enter()) << "the frame that ends the conversation ends at once";
  EXPECT_EQ(game.gameState, GameState::Field);
  EXPECT_EQ(game.talk.nodes.size(), 3u) << "the nodes stay loaded after the end";
}

// With no nodes, the starting node 0 is already past the end. The conversation still waits for
// Enter and has no node to read.
TEST_F(DialogueTest, AnEmptyConversationEndsAtTheFirstEnter) {
  Load("");
  EXPECT_TRUE(game.talk.nodes.empty());
  EXPECT_FALSE(Frame());
  EXPECT_EQ(game.gameState, GameState::Dialogue);
  EXPECT_TRUE(Enter());
  EXPECT_EQ(game.gameState, GameState::Field);
}

TEST_F(DialogueTest, MenuCursorMovesAndWrapsBothWays) {
  const char* question = "4  0 0 0 3 1 2 3 どれ？  1 0 0 0 赤  2 0 0 0 青  3 0 0 0 黄  -1 0";
  struct Case {
    const char* what;
    std::vector<std::vector<int>> presses;  // each inner list is pressed in one frame
    std::int32_t cursor;
  };
  // Three options give cursor values 0 to 2, so three Downs go 0, 1, 2, 0. In the last case Up
  // wraps to 2 first; Down and Up together then cancel out in either order: 2, 0, 2 or 2, 1, 2.
  const Case cases[] = {
      {"the menu opens on the first option", {}, 0},
      {"Down moves to the next option", {{kKeyDown}}, 1},
      {"Down on the last option wraps to the first", {{kKeyDown}, {kKeyDown}, {kKeyDown}}, 0},
      {"Up on the first option wraps to the last", {{kKeyUp}}, 2},
      {"Up moves back", {{kKeyDown}, {kKeyDown}, {kKeyUp}}, 1},
      {"Down and Up in one frame leave the cursor in place", {{kKeyDown, kKeyUp}}, 0},
      {"Down and Up in one frame on the last option leave it there", {{kKeyUp}, {kKeyDown, kKeyUp}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(question);
    // The case before left its menu open, so the load has to close it; with a menu still open this
    // Enter would pick an option.
    EXPECT_FALSE(Enter());
    ASSERT_EQ(game.talk.choiceCursor, 0);
    EXPECT_EQ(game.talk.currentNode, 0u) << "the question stays current under its menu";
    for (const std::vector<int>& keys : c.presses)
      EXPECT_FALSE(Press(keys));
    EXPECT_EQ(game.talk.choiceCursor, c.cursor);
    EXPECT_EQ(game.talk.currentNode, 0u);
    EXPECT_TRUE(game.events.empty());
  }
}

TEST_F(DialogueTest, MenuKeysActOnlyWhenNewlyPressedAndOnlyWithAMenuOpen) {
  Load("3  0 0 0 2 1 2 どれ？  1 0 0 0 赤  2 0 0 0 青  -1 0");
  Press({kKeyDown});
  EXPECT_EQ(game.talk.choiceCursor, -1) << "no menu is open before the Enter";
  Enter();
  Press({kKeyDown});
  EXPECT_EQ(game.talk.choiceCursor, 1);
  Frame({kKeyDown});
  Frame({kKeyDown});
  EXPECT_EQ(game.talk.choiceCursor, 1) << "a held Down must not repeat";
}

TEST_F(DialogueTest, APickFollowsTheOptionNodesLinks) {
  // 0 offers 1, 3, 5, 9 and 20. 1 has no link, so its pick leads to node 2; 3 has one link, to 6;
  // 5 has two links and becomes a question itself; 9 links past the end; 20 does not exist.
  // Nodes 2 and 6 fail their condition and hold a scene step: a pick tests no condition and
  // starts no scene. The option nodes' own events are never queued.
  const char* text =
      "10\n"
      "0 0 0 5 1 3 5 9 20 どうする？\n"
      "1 0 1 -1 11 0 いいえ\n"
      "2 1 3 1 1 -1 12 0 残念\n"
      "3 0 1 -1 13 1 6 はい\n"
      "4 0 0 0 使われない\n"
      "5 0 1 -1 15 2 7 8 ほかに\n"
      "6 1 3 1 1 -1 16 0 よし\n"
      "7 0 0 0 右\n"
      "8 0 0 0 左\n"
      "9 0 1 -1 19 1 99 さようなら\n"
      "-1\n"
      "2  0 2 0 1 1 1  1 6 0 1 1 1\n";
  struct Case {
    const char* what;
    int downs;
    std::uint32_t node;
    Events queued;
    GameState state;
    bool frameEnds;
  };
  // The number of Downs is the index into node 0's links. One Down puts the cursor on node 3,
  // whose single link leads to node 6, so {-1, 16} is queued and node 3's own {-1, 13} is not. The
  // targets 99 and 20 stay in currentNode although the list ends at node 9.
  const Case cases[] = {
      {"an option without links continues after the option node and queues that node",
       0,
       2,
       {{-1, 12}},
       GameState::Dialogue,
       false},
      {"an option with one link jumps there and queues the linked node",
       1,
       6,
       {{-1, 16}},
       GameState::Dialogue,
       false},
      {"an option with two links is shown itself and queues nothing", 2, 5, {}, GameState::Dialogue, false},
      {"an option whose one link is past the end ends the conversation", 3, 99, {}, GameState::Field, true},
      {"an option that is no node ends the conversation", 4, 20, {}, GameState::Field, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.events.clear();
    Load(text);
    Enter();
    ASSERT_EQ(game.talk.choiceCursor, 0);
    for (int i = 0; i < c.downs; ++i)
      Press({kKeyDown});
    EXPECT_EQ(Enter(), c.frameEnds);
    EXPECT_EQ(game.talk.currentNode, c.node);
    EXPECT_EQ(Queue(), c.queued);
    EXPECT_EQ(game.talk.choiceCursor, -1) << "a pick closes the menu";
    EXPECT_EQ(game.gameState, c.state);
    // The scenario gives nodes 2 and 6 one scene step each, so a size of 1 is the untouched list.
    // The test on the node also keeps 99 and 20 from indexing a list of ten.
    if (c.node == 2 || c.node == 6) {
      EXPECT_EQ(game.talk.nodes[c.node].steps.size(), 1u) << "no step was taken";
    }
  }
}

TEST_F(DialogueTest, AnOptionWithSeveralLinksOpensItsOwnMenuOnTheNextEnter) {
  Load("5  0 0 0 2 1 2 どれ？  1 0 0 0 赤  2 0 0 2 3 4 もっと  3 0 0 0 青  4 0 0 0 黄  -1 0");
  Enter();
  Press({kKeyDown});
  // This pick lands on node 2, which is shown with its menu closed; it takes one more Enter to
  // open that menu.
  Enter();
  EXPECT_EQ(game.talk.currentNode, 2u);
  EXPECT_EQ(game.talk.choiceCursor, -1);
  Enter();
  EXPECT_EQ(game.talk.choiceCursor, 0);
  EXPECT_EQ(game.talk.currentNode, 2u);
  Press({kKeyUp});
  Enter();
  EXPECT_EQ(game.talk.currentNode, 5u) << "option 4 has no link: after it comes node 5, past the end";
  EXPECT_EQ(game.gameState, GameState::Field);
}

TEST_F(DialogueTest, ConditionsOnAPlainAdvanceSkipNodesAndQueueWhatWasSteppedOn) {
  struct Case {
    const char* what;
    const char* text;
    std::uint32_t node;
    Events queued;
    GameState state;
  };
  // Flag 0 starts at 1 and flag 3 at 0, so the conditions 3 1 and 0 0 fail while 0 1 and 3 0 hold.
  // A plain step queues a node's events whether or not its conditions hold. A single link does not
  // queue its target's events but does test its conditions: in the case with the failing target,
  // node 2 is skipped without 52, and the plain step to node 3 queues 53.
  const Case cases[] = {
      {"a failing node is skipped; its events and those of the node shown are queued",
       "3  0 0 0 0 始め  1 1 3 1 1 -1 21 0 飛ばされる  2 0 1 -1 22 0 見える  -1 0",
       2,
       {{-1, 21}, {-1, 22}},
       GameState::Dialogue},
      {"skips chain until a node holds",
       "4  0 0 0 0 始め  1 1 3 1 1 -1 31 0 一  2 1 0 0 1 -1 32 0 二  3 0 1 -1 33 0 三  -1 0",
       3,
       {{-1, 31}, {-1, 32}, {-1, 33}},
       GameState::Dialogue},
      {"a skip past the last node ends the conversation",
       "2  0 0 0 0 始め  1 1 3 1 1 -1 41 0 最後  -1 0",
       2,
       {{-1, 41}},
       GameState::Field},
      {"every condition must hold: the second one fails",
       "3  0 0 0 0 始め  1 2 0 1 3 1 0 0 二つ  2 0 0 0 次  -1 0",
       2,
       {},
       GameState::Dialogue},
      {"all conditions hold: the node is shown",
       "3  0 0 0 0 始め  1 2 0 1 3 0 1 -1 51 0 二つ  2 0 0 0 次  -1 0",
       1,
       {{-1, 51}},
       GameState::Dialogue},
      {"a single link's own events are not queued, and its holding target is shown",
       "3  0 0 0 1 2 始め  1 0 0 0 越される  2 0 1 -1 52 0 飛び先  -1 0",
       2,
       {},
       GameState::Dialogue},
      {"a single link to a failing node skips to the next; only that one's events are queued",
       "4  0 0 0 1 2 始め  1 0 1 -1 50 0 越される  2 1 3 1 1 -1 52 0 飛び先  3 0 1 -1 53 0 続き  -1 0",
       3,
       {{-1, 53}},
       GameState::Dialogue},
      {"a single link past the end ends the conversation",
       "2  0 0 0 1 7 始め  1 0 1 -1 50 0 越される  -1 0",
       7,
       {},
       GameState::Field},
      {"a negative link ends the conversation",
       "2  0 0 0 1 -3 始め  1 0 1 -1 50 0 越される  -1 0",
       static_cast<std::uint32_t>(-3),
       {},
       GameState::Field},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.events.clear();
    Load(c.text);
    bool ended = Enter();
    EXPECT_EQ(ended, c.state == GameState::Field);
    // The unusable target stays in currentNode: 7 in a list of two nodes, or -3 as the unsigned
    // 4294967293, which is past the end too.
    EXPECT_EQ(game.talk.currentNode, c.node);
    EXPECT_EQ(Queue(), c.queued);
    EXPECT_EQ(game.gameState, c.state);
  }
}

TEST_F(DialogueTest, NodeZeroIsShownWithoutItsConditionsEventsOrSteps) {
  // The step of node 0 leads to (9, 9), a free cell of this city, so a step that did start would
  // not be skipped as blocked.
  OpenCity(20, 20);
  Load("2  0 1 3 1 1 -1 61 0 最初  1 0 0 0 次  -1  1  0 0 0 1 9 9");
  Frame();
  EXPECT_TRUE(game.events.empty());
  EXPECT_EQ(game.talk.currentNode, 0u);
  EXPECT_EQ(game.gameState, GameState::Dialogue);
  Enter();
  EXPECT_EQ(game.talk.currentNode, 1u);
  EXPECT_TRUE(game.events.empty()) << "node 0's events are never queued";
  EXPECT_EQ(game.talk.nodes[0].steps.size(), 1u) << "node 0's step never ran";
}

TEST_F(DialogueTest, ConditionsAreTestedAgainstTheStoryFlags) {
  struct Case {
    const char* what;
    int flag;
    int value;
    bool holds;
    int setFlag3;  // the value flag 3 is given before the conversation
  };
  // The flags that do not exist are asked for the value 0, so reading a missing flag as 0 would
  // show node 1 and be noticed.
  const Case cases[] = {
      {"flag 0 starts at 1", 0, 1, true, 0},
      {"flag 0 is not 0", 0, 0, false, 0},
      {"flag 3 starts at 0", 3, 0, true, 0},
      {"flag 3 is not 1", 3, 1, false, 0},
      {"the flags are read, not assumed", 3, 1, true, 1},
      {"flag 9 is the last", 9, 0, true, 0},
      {"flag 10 does not exist: the condition fails", 10, 0, false, 0},
      {"a negative flag does not exist: the condition fails", -1, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All ten flags are set anew, so no case sees the value another gave flag 3. The load that
    // follows must leave them alone, or the case that sets flag 3 to 1 would fail.
    game.talk.storyFlags = {1, 0, 0, c.setFlag3, 0, 0, 0, 0, 0, 0};
    Load("3  0 0 0 0 始め  1 1 " + std::to_string(c.flag) + " " + std::to_string(c.value) +
         " 0 0 条件  2 0 0 0 次  -1 0");
    Enter();
    EXPECT_EQ(game.talk.currentNode, c.holds ? 1u : 2u);
  }
}

}  // namespace
}  // namespace tsumiki::testing
