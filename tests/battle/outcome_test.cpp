/*
 * Drives finished battles through the battle update of a headless game, one frame at a time, with
 * scripted keys. Most tests put a win or loss entry on the battle stack and run frames that
 * announce the result, wait for Enter, play the banner and end the battle. They check the state
 * those frames share: the top entry of the stack, the message log, the clear list, the game state
 * and the saved progress file. One test calls EndBattle itself to see what it clears and what it
 * keeps.
 */
#include "battle/outcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/turn_flow.h"
#include "common/message_log.h"
#include "kit/keys.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::LineUp;
using testing::Unit;
using K = BattleEventKind;

class OutcomeTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the folder, its picture, the game running in
  // it, then the shortcut reference. Destruction goes the other way, so the folder outlives the
  // game that uses it.
  testing::TempGameFolder folder;
  // Written before the kit starts, which decodes the folder's pictures ahead from then on.
  bool written = (folder.WritePicture("pict\\manpic\\ogres.png", 120, 160, 0xFF00FF00), true);
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;

  void SetUp() override {
    game.warnings.quiet = true;
    LineUp(game, {Unit("アキラ", 0, 9)}, {Unit("オーガ", 3, 0)});
    // A recorded win adds this number to the clear list, which is why the tests look for a 5
    // there.
    game.party.battleNumber = 5;
    game.gameState = GameState::Battle;
  }

  // The result as the action resolution leaves it: its picture number in the phase field.
  void Result(BattleEventKind kind) { game.battle.stack = {BattleEvent{0, kind, 3, 22, 0}}; }

  // Runs one frame with the given keys down and returns whether the battle ended in it. The keys
  // must be set and read before the update, which acts on them. Enter counts as a new press only
  // when the frame before did not hold it, so tests put an empty call between two presses.
  bool Frame(std::initializer_list<int> keys = {}) {
    headless.SetHeld(keys);
    headless.ReadKeys();
    bool ended = UpdateBattle(game);
    game.kit.PumpMessages();
    return ended;
  }

  // Announces, presses Enter, and plays the banner out; the number of banner frames that were drawn.
  int PlayOut() {
    Frame();
    EXPECT_FALSE(Frame({kKeyEnter}));
    // The Enter frame already belongs to the banner, so the count starts at 1. The frame that ends
    // the battle is not counted.
    int drawn = 1;
    while (!Frame()) {
      // The cap turns a banner that never ends into a wrong count, 1001, instead of a test that
      // hangs.
      if (++drawn > 1000) break;
    }
    return drawn;
  }

  // Consecutive battle numbers: Numbers(3) is 100, 101, 102. The default start keeps battle 5 out
  // of the list, while Numbers(17, 5) runs from 5 to 21 and so already contains it.
  static ClearList Numbers(int count, int first = 100) {
    ClearList list(static_cast<std::size_t>(count));
    std::iota(list.begin(), list.end(), first);
    return list;
  }
};

TEST_F(OutcomeTest, AWinIsAnnouncedInEveryFrameOfTheWaitAndRecordedOnce) {
  Result(K::WinEvent);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_FALSE(Frame());
    ASSERT_EQ(game.battle.stack.size(), 1u);
    EXPECT_EQ(game.battle.stack.back(), (BattleEvent{0, K::WinEvent, 3, 0, 0})) << "phase 0 replaces the 22";
    EXPECT_EQ(game.log.currentLine, "オーガとの勝負に勝った");
    EXPECT_TRUE(game.log.pending.empty());
    // Still a single 5 after the second and third frame: the announcement repeats, the record does
    // not.
    EXPECT_EQ(game.clearList, ClearList{5});
  }
  EXPECT_EQ(game.log.previousLine, "オーガとの勝負に勝った") << "shown again, so both lines hold it";
}

TEST_F(OutcomeTest, ALossIsAnnouncedAndNeverRecorded) {
  // The list starts unsorted, so the last check also catches a loss that reorders it.
  game.clearList = {3, 1};
  Result(K::LoseEvent);
  Frame();
  Frame();
  EXPECT_EQ(game.log.currentLine, "オーガとの勝負に負けた");
  EXPECT_EQ(game.log.previousLine, "オーガとの勝負に負けた");
  EXPECT_EQ(game.clearList, (ClearList{3, 1}));
}

// The progress file is written in the frame the win is recorded, not only at exit: a kill or a
// crash afterwards keeps it. A loss and a win already recorded change nothing and write nothing.
TEST_F(OutcomeTest, AWinIsSavedInTheFrameItIsRecorded) {
  struct Case {
    const char* what;
    BattleEventKind kind;
    ClearList before;
    // For the new win the list {3} becomes {3, 5}, and the file holds the number of entries, 2,
    // followed by the entries 3 and 5.
    const char* file;  // nullptr: not written
  } const cases[] = {
      {"a new win", K::WinEvent, {3}, "2\n3\n5\n"},
      {"a win already recorded", K::WinEvent, {5}, nullptr},
      {"a loss", K::LoseEvent, {3}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the file written by the first case would still be there when the second checks
    // that none was written.
    std::filesystem::remove_all(folder.FilePath("data"));
    std::filesystem::create_directories(folder.FilePath("data"));
    game.clearList = c.before;
    Result(c.kind);
    Frame();
    std::ifstream in(folder.FilePath("data\\clearstage.txt"), std::ios::binary);
    ASSERT_EQ(static_cast<bool>(in), c.file != nullptr);
    if (c.file) {
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.file);
    }
  }
}

TEST_F(OutcomeTest, EnterStartsTheBannerWhichLasts239FramesThenTheBattleEnds) {
  Result(K::WinEvent);
  Frame();
  EXPECT_FALSE(Frame({kKeyEnter}));
  EXPECT_EQ(game.battle.stack.back(), (BattleEvent{0, K::WinEvent, 3, 1, 1}));
  int drawn = 1;
  // The last field counts banner frames from the 1 set by Enter: after the pass with drawn at 1 it
  // is 2, after the last pass, with drawn at 238, it is 239.
  for (; drawn < 239; ++drawn) {
    SCOPED_TRACE(drawn);
    ASSERT_FALSE(Frame({kKeyEnter})) << "further Enter presses change nothing";
    ASSERT_EQ(game.battle.stack.back().value, drawn + 1);
    ASSERT_EQ(game.battle.stack.back().image, 1);
  }
  EXPECT_EQ(drawn, 239);
  EXPECT_TRUE(Frame()) << "the frame that ends the battle ends at once, undrawn";
  EXPECT_TRUE(game.battle.stack.empty());
  EXPECT_EQ(game.gameState, GameState::Field);
}

TEST_F(OutcomeTest, TheEnterThatShowsTheLastMessageDoesNotAlsoStartTheBanner) {
  Result(K::WinEvent);
  AddMessage(game, "オーガの体力が2減った!");
  AddMessage(game, "オーガは倒れた!");
  Frame({kKeyEnter});
  // This frame releases Enter, so the next call is a second press and brings up the second
  // message.
  Frame();
  Frame({kKeyEnter});
  EXPECT_EQ(game.log.currentLine, "オーガは倒れた!");
  EXPECT_EQ(game.battle.stack.back().value, 0);
  EXPECT_TRUE(game.clearList.empty()) << "nothing is announced while messages wait";

  Frame({kKeyEnter});  // still held: announced, no banner
  EXPECT_EQ(game.log.currentLine, "オーガとの勝負に勝った");
  EXPECT_EQ(game.battle.stack.back(), (BattleEvent{0, K::WinEvent, 3, 0, 0}));
  // Letting go does not start the banner; it only makes the next Enter a new press.
  Frame();
  EXPECT_EQ(game.battle.stack.back().image, 0);
  Frame({kKeyEnter});
  EXPECT_EQ(game.battle.stack.back(), (BattleEvent{0, K::WinEvent, 3, 1, 1}));
}

TEST_F(OutcomeTest, EighteenRecordedBattlesLeadToTheAllClearScreenWonOrLost) {
  struct Case {
    const char* what;
    ClearList before;
    BattleEventKind kind;
    std::int32_t battle;
    std::size_t recorded;
    GameState state;
  };
  const Case cases[] = {
      {"the 17th distinct win returns to the field", Numbers(16), K::WinEvent, 5, 17, GameState::Field},
      {"the 18th distinct win shows the all-clear screen", Numbers(17), K::WinEvent, 5, 18,
       GameState::AllClear},
      {"winning a recorded battle again adds nothing: 17 stay 17", Numbers(17, 5), K::WinEvent, 5, 17,
       GameState::Field},
      {"losing with 18 recorded shows the all-clear screen", Numbers(18), K::LoseEvent, 5, 18,
       GameState::AllClear},
      {"losing with 17 recorded returns to the field", Numbers(17), K::LoseEvent, 5, 17, GameState::Field},
      {"a list longer than 18 counts as 18", Numbers(25), K::LoseEvent, 5, 25, GameState::AllClear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.clearList = c.before;
    game.party.battleNumber = c.battle;
    // The case before left Field or AllClear here, and a leftover value could satisfy the state
    // check below.
    game.gameState = GameState::Battle;
    Result(c.kind);
    EXPECT_EQ(PlayOut(), 239);
    EXPECT_EQ(game.clearList.size(), c.recorded);
    // A win leaves exactly one 5, whether it was just added or already there. The losing cases use
    // lists that start at 100, so no 5 may appear.
    EXPECT_EQ(std::count(game.clearList.begin(), game.clearList.end(), c.battle),
              c.kind == K::WinEvent ? 1 : 0);
    EXPECT_EQ(game.gameState, c.state);
  }
}

TEST_F(OutcomeTest, EndBattleDiscardsWhatWaitsKeepsTheShownLinesAndFreesTheEnemyPictures) {
  Combatant& ogre = game.party.enemyCombatants[0];
  ogre.spriteImage = game.kit.LoadImageFile("pict\\manpic\\ogres.png", 0);
  ASSERT_GT(ogre.spriteImage, 0);
  // Copied out so that the check below asks about this picture, whatever EndBattle leaves in the
  // record.
  const int sprite = ogre.spriteImage;
  AddMessage(game, "見えた行");
  ShowNextMessage(game);
  AddMessage(game, "捨てられる行");
  AddMessage(game, "これも");
  // Two entries, neither of them a result: the stack must be emptied whole, not popped once.
  game.battle.stack = {BattleEvent{9, K::MoveTurn, 0, 0, 0}, BattleEvent{0, K::EffectEvent, 0, 1, 0}};

  EndBattle(game);

  EXPECT_TRUE(game.log.pending.empty());
  EXPECT_EQ(game.log.currentLine, "見えた行");
  EXPECT_TRUE(game.battle.stack.empty());
  EXPECT_EQ(game.gameState, GameState::Field);
  int width = 0, height = 0;
  EXPECT_FALSE(game.kit.ImageSize(sprite, width, height)) << "the enemy's picture is released";
}

TEST_F(OutcomeTest, TheRoundCounterIsNotResetByTheEndOfABattle) {
  game.battle.roundCounter = 12;
  Result(K::LoseEvent);
  PlayOut();
  EXPECT_EQ(game.battle.roundCounter, 12);
}

}  // namespace
}  // namespace tsumiki
