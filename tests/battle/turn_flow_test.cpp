/*
 * Drives a battle through its stack of events one frame at a time and checks what each frame
 * leaves behind. The entry at the back of the stack is handled first, so a round is stored with
 * its fastest unit last and the versus screen above that. A movement turn gives way to an action
 * turn, whose effects go on top of the turns still to come; an empty stack makes the next frame
 * build a new round. Messages run alongside in the log, and a waiting line holds the turns but not
 * the effects or the versus screen. Time and keys come from a headless game, so results are exact
 * to the frame.
 */
#include "battle/turn_flow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle_file.h"
#include "battle/battle_setup.h"
#include "common/message_log.h"
#include "kit/keys.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::BattleText;
using testing::EnemyLine;
using testing::LineUp;
using testing::SetParty;
using testing::SetSkill;
using testing::Sheet;
using testing::Unit;
namespace A = Attribute;
using K = BattleEventKind;

// The enemy's leader stands at (0, 0); the only raised cell, (0, 2), is two steps straight down.
constexpr std::array<const char*, 10> kWalkBoard = {"0000000000", "0000000000", "1000000000", "0000000000",
                                                    "0000000000", "0000000000", "0000000000", "0000000000",
                                                    "0000000000", "0000000000"};

// Each test gets its own game and folder, so round counters, held keys and skills do not leak from
// one test to the next. Most tests write a battle file, begin the battle and then either play up
// to the turn they need or put a stack of their own in place.
class TurnFlowTest : public ::testing::Test {
 protected:
  // The order of these three matters: members are initialised as declared, the game needs the
  // folder's path, and the reference needs the headless game. They are destroyed in reverse, so
  // the folder outlives the game that uses it.
  testing::TempGameFolder folder;
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;
  int frames = 0;

  void SetUp() override {
    game.warnings.quiet = true;
    // Skill 0 reaches nobody across the board; skill 1 has no effect lines.
    SetSkill(game, 0, SkillDefinition{A::Wisdom, {{-1, A::Vitality, -1}}, 7});
    SetSkill(game, 1, SkillDefinition{A::Wisdom, {}, 8});
  }

  // Ogre (agility 50, allowance 2) against Akira and Mina (agility 40 each): the order is the
  // ogre (number 2), Mina (1), Akira (0).
  void WriteWalkBattle(int number, std::int32_t ogreAgility = 50) {
    folder.WriteText(BattleFileName(number),
                     BattleText(kWalkBoard, {EnemyLine("ogre", "オーガ", {0}, {{A::Agility, ogreAgility}})}));
    // The party is numbered first, so Akira is 0, Mina 1 and the ogre 2. BeginBattle places the
    // party on row 9, in columns 0 and 1.
    SetParty(game, {Sheet("アキラ", {1}, {{A::Agility, 40}}), Sheet("ミナ", {1}, {{A::Agility, 40}})});
  }

  // One frame of battle logic with these keys held; the clock moves on by one frame after it.
  bool Frame(std::initializer_list<int> keys = {}) {
    // Keys are read before the update, so it sees this frame's presses. A key counts as newly
    // pressed only if the frame before did not hold it, which is why tests put a frame without
    // keys between two presses. The clock moves last: a time read just before Frame is the time
    // the update works with.
    headless.SetHeld(keys);
    headless.ReadKeys();
    bool ended = UpdateBattle(game);
    game.kit.PumpMessages();
    ++frames;
    return ended;
  }

  // Runs frames until the condition holds before a frame; false if it does not within the limit.
  bool RunUntil(const std::function<bool()>& condition, int limit = 2000) {
    // These frames hold no keys. Enemy turns and effects pass by themselves, but a standing party
    // member's movement turn waits for Enter, so a condition beyond such a turn is not reached and
    // the limit ends the loop.
    for (int i = 0; i < limit; ++i) {
      if (condition()) return true;
      Frame();
    }
    return condition();
  }

  // 121 frames count the versus screen up and one more removes it. The turn below is not touched
  // in that last frame, so the next Frame is the first of the ogre's turn.
  void PassVersus() {
    for (int i = 0; i < 122; ++i)
      Frame();
  }

  // The stack must not be empty here, since back() on an empty vector is undefined; TopIs checks
  // that first.
  const BattleEvent& Top() const { return game.battle.stack.back(); }
  // The value means something different for each kind: the combatant's number for a turn, the
  // frames counted for the versus screen, the start time for an effect.
  bool TopIs(BattleEventKind kind, int number) const {
    return !game.battle.stack.empty() && Top().kind == kind && Top().value == number;
  }
  const Combatant& Fighter(int number) const { return CombatantByNumber(game, number); }
  // Replaces the stack after BeginBattle, with the opening message out of the way.
  void StartAt(std::vector<BattleEvent> stack) {
    // With the versus screen gone nothing would show the opening message by itself, and left
    // waiting it would hold the first turn.
    game.battle.stack = std::move(stack);
    game.log.pending.clear();
  }
};

// The order is a list of pairs sorted downwards by agility and then by combatant number. Enemies
// are numbered after the party: with three members, enemy 0 is number 3 and so beats member 1 at
// equal agility 12.
TEST(BuildTurnOrder, FastestFirstAndTiesToTheHigherNumber) {
  struct Case {
    const char* what;
    std::vector<Combatant> party;
    std::vector<Combatant> enemies;
    std::vector<std::pair<std::int32_t, int>> expected;
  };
  // A unit starts with vitality 50 here, so a modifier of -49 leaves 1 and it still moves, while
  // -50 leaves 0 and it drops out of the order.
  auto unit = [](std::int32_t agility, std::int32_t vitalityModifier = 0, std::int32_t agilityModifier = 0) {
    Combatant c = testing::Unit("x", 0, 0, {}, {{A::Agility, agility}});
    c.modifiers[A::Vitality] = vitalityModifier;
    c.modifiers[A::Agility] = agilityModifier;
    return c;
  };
  const Case cases[] = {
      {"agility 12 of party member 1 and enemy 0 (number 3): the enemy moves first",
       {unit(5), unit(12), unit(7)},
       {unit(12)},
       {{12, 3}, {12, 1}, {7, 2}, {5, 0}}},
      {"ties within a side: the later slot first",
       {unit(20), unit(20)},
       {unit(20), unit(20)},
       {{20, 3}, {20, 2}, {20, 1}, {20, 0}}},
      {"fallen combatants are left out; effective vitality 1 still stands",
       {unit(30, -50), unit(10, -49)},
       {unit(40), unit(50, -60)},
       {{40, 2}, {10, 1}}},
      {"the agility attribute counts, not its modifier",
       {unit(10, 0, 90), unit(20)},
       {unit(15, 0, -14)},
       {{20, 1}, {15, 2}, {10, 0}}},
  };
  testing::TempGameFolder folder;
  testing::HeadlessGame headless(folder.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineUp(*headless.game, c.party, c.enemies);
    EXPECT_EQ(BuildTurnOrder(*headless.game), c.expected);
  }
}

TEST_F(TurnFlowTest, BeginBattlePushesTheRoundUnderTheVersusScreenAndPostsTheOpening) {
  WriteWalkBattle(1);
  game.battle.roundCounter = 4;
  game.battle.enemyStepCounter = 13;
  game.gameState = GameState::Dialogue;
  // An entry left from before stays under the new battle's entries.
  game.battle.stack.push_back(BattleEvent{7, K::EffectEvent, 7, 7, 7});

  ASSERT_TRUE(BeginBattle(game, 1));

  // Listed from the bottom up, so the play order reads backwards: versus screen, ogre (2), Mina
  // (1), Akira (0). Each turn carries its unit's row first and its column third.
  const std::vector<BattleEvent> expected = {
      {7, K::EffectEvent, 7, 7, 7}, {9, K::MoveTurn, 0, 0, 0},    {9, K::MoveTurn, 1, 0, 1},
      {0, K::MoveTurn, 0, 0, 2},    {0, K::VersusEvent, 0, 0, 0},
  };
  EXPECT_EQ(game.battle.stack, expected);
  EXPECT_EQ(game.gameState, GameState::Battle);
  EXPECT_EQ(game.battle.roundCounter, 4) << "the first round is not counted";
  EXPECT_EQ(game.battle.enemyStepCounter, 0);
  ASSERT_EQ(game.log.pending.size(), 1u);
  EXPECT_EQ(game.log.pending.front(), "オーガたちとの戦闘を開始します");
}

// A refused battle must leave the game as it was: state, stack and log are unchanged and only a
// warning tells of it, so the dialogue can go on.
TEST_F(TurnFlowTest, ABattleThatCannotBeFoughtDoesNotStart) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"no battle file", [&] { SetParty(game, {Sheet("アキラ", {1})}); }},
      {"an empty party",
       [&] {
         WriteWalkBattle(9);
         SetParty(game, {});
       }},
      {"a file without enemies",
       [&] {
         folder.WriteText(BattleFileName(9), BattleText(kWalkBoard, {}));
         SetParty(game, {Sheet("アキラ", {1})});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.warnings.Clear();
    // The file of the case before must not serve this one. Removing a file that does not exist is
    // no error, so the first case passes through here too.
    std::filesystem::remove(folder.FilePath(BattleFileName(9)));
    c.arrange();
    game.gameState = GameState::Dialogue;
    game.battle.stack = {BattleEvent{1, K::EffectEvent, 2, 3, 4}};

    EXPECT_FALSE(BeginBattle(game, 9));

    EXPECT_EQ(game.gameState, GameState::Dialogue);
    EXPECT_EQ(game.battle.stack, (std::vector<BattleEvent>{{1, K::EffectEvent, 2, 3, 4}}));
    EXPECT_TRUE(game.log.pending.empty());
    bool named = false;
    // The space after the 9 keeps a warning about a battle such as 90 from matching.
    for (const Diagnostic& d : game.warnings.All())
      named = named || d.what.find("battle 9 ") != std::string::npos;
    EXPECT_TRUE(named) << "a warning names battle 9";
  }
}

TEST_F(TurnFlowTest, TheVersusScreenLasts121FramesAndEndsItsFrameWithTheOpeningMessage) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  // Enter is held from the first frame on, and the count still rises by exactly one each time.
  for (int frame = 1; frame <= 121; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_FALSE(Frame({kKeyEnter}));
    ASSERT_TRUE(TopIs(K::VersusEvent, frame));
    // Enter does not hurry the versus screen, and the opening message waits for its end.
    EXPECT_EQ(game.log.currentLine, "");
  }
  EXPECT_TRUE(Frame()) << "the frame that ends the versus screen ends at once";
  EXPECT_TRUE(TopIs(K::MoveTurn, 2));
  EXPECT_EQ(game.log.currentLine, "オーガたちとの戦闘を開始します");
  EXPECT_EQ(game.log.pending.size(), 0u);
}

TEST_F(TurnFlowTest, AnEnemyStepsOnTheNinthFrameAndEveryTwentiethAndConfirmsTwentyAfterTheLast) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  PassVersus();
  ASSERT_TRUE(TopIs(K::MoveTurn, 2));

  // Steps fall on turn frames 9, 29 and 49. The path has two steps, so the third of these frames
  // finds none left and confirms; the loop stops at 48, just before it.
  for (int turnFrame = 1; turnFrame <= 48; ++turnFrame) {
    SCOPED_TRACE(turnFrame);
    // Keys mean nothing to an enemy's turn.
    Frame({turnFrame % 2 ? kKeyRight : kKeyEnter});
    ASSERT_TRUE(TopIs(K::MoveTurn, 2));
    EXPECT_EQ(game.battle.enemyStepCounter, turnFrame);
    int expectedRow = turnFrame < 9 ? 0 : turnFrame < 29 ? 1 : 2;
    // The entry on the stack holds the position being tried out, and the combatant keeps its own
    // until the move is confirmed. Here the entry reaches row 2 while the ogre is still on row 0.
    EXPECT_EQ(Top().row, expectedRow);
    EXPECT_EQ(Top().column, 0);
    EXPECT_EQ(game.battle.panelUnit, 2);
    EXPECT_EQ(Fighter(2).row, 0) << "the unit itself stays on its cell until it confirms";
  }
  EXPECT_EQ(game.log.currentLine, "オーガが移動します");
  Frame();
  ASSERT_TRUE(TopIs(K::ActionTurn, 2));
  // The action entry carries no position, just zeros; the new cell is now in the combatant itself.
  EXPECT_EQ(Top().row, 0);
  EXPECT_EQ(Top().column, 0);
  EXPECT_EQ(Fighter(2).column, 0);
  EXPECT_EQ(Fighter(2).row, 2);
  EXPECT_EQ(game.battle.enemyStepCounter, 0);
  // The range belongs to the unit that has just moved, so it is marked as not ready and the next
  // mover builds its own.
  EXPECT_FALSE(game.board.rangeReady);
}

TEST_F(TurnFlowTest, AStepIntoAClosedCellIsSkippedButUsedUp) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  PassVersus();
  for (int turnFrame = 1; turnFrame <= 8; ++turnFrame)
    Frame();
  const int below = CellIndex(0, 1);
  // The cell is closed after eight frames, when the range and the path are already made, so the
  // ogre still tries the step down that it planned.
  game.board.moveGrid[below] = kUnreached;
  Frame();  // the 9th: the first step, down into the closed cell
  EXPECT_EQ(Top().row, 0);
  // Opened again, the cell can take the second step. The lost one is not made up for: the ogre
  // ends on row 1 instead of row 2.
  game.board.moveGrid[below] = 1;
  for (int turnFrame = 10; turnFrame <= 29; ++turnFrame)
    Frame();
  EXPECT_EQ(Top().row, 1) << "the second code, down, is taken from where the unit stands";
  for (int turnFrame = 30; turnFrame <= 49; ++turnFrame)
    Frame();
  ASSERT_TRUE(TopIs(K::ActionTurn, 2));
  EXPECT_EQ(Fighter(2).row, 1);
}

TEST_F(TurnFlowTest, AnEnemyThatCannotMoveConfirmsOnTheNinthFrame) {
  WriteWalkBattle(1, 19);
  // Now the order is Mina, Akira, the ogre.
  ASSERT_TRUE(BeginBattle(game, 1));
  // At agility 19 the ogre would come last in the round, so its turn is put on the stack alone.
  StartAt({BattleEvent{0, K::MoveTurn, 0, 0, 2}});
  for (int turnFrame = 1; turnFrame <= 8; ++turnFrame) {
    Frame();
    ASSERT_TRUE(TopIs(K::MoveTurn, 2));
  }
  EXPECT_EQ(game.log.currentLine, "オーガは敏捷性が低くて動けない…");
  // With no steps to take, the first step frame, the 9th, is already the one that confirms.
  Frame();
  EXPECT_TRUE(TopIs(K::ActionTurn, 2));
  EXPECT_EQ(Fighter(2).row, 0);
}

TEST_F(TurnFlowTest, ThePlayerMovesTheCursorByNewlyPressedArrowsInsideTheRangeAndConfirmsWithEnter) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  PassVersus();
  // The log must be empty too, because arrows are ignored while a line waits.
  ASSERT_TRUE(RunUntil([&] { return TopIs(K::MoveTurn, 1) && game.log.pending.empty(); }));
  // Mina at (1, 9) with allowance 2; Akira stands on (0, 9).
  struct Step {
    const char* what;
    std::vector<int> keys;
    int column, row;
  };
  // The range is measured from the cell where the turn began, not from the cursor: from row 9 an
  // allowance of 2 reaches row 7, and being on row 7 does not open row 6. One key is acted on per
  // frame, and a barred arrow still uses the frame up.
  const Step steps[] = {
      {"the first frame builds the range", {}, 1, 9},
      {"Up moves one row", {kKeyUp}, 1, 8},
      {"holding Up does not repeat", {kKeyUp}, 1, 8},
      {"still held", {kKeyUp}, 1, 8},
      {"released", {}, 1, 8},
      {"pressed again", {kKeyUp}, 1, 7},
      {"released", {}, 1, 7},
      {"row 6 is out of range: Up does nothing, and Down in the same frame is not looked at",
       {kKeyUp, kKeyDown},
       1,
       7},
      {"released", {}, 1, 7},
      {"Down", {kKeyDown}, 1, 8},
      {"released", {}, 1, 8},
      {"Down", {kKeyDown}, 1, 9},
      {"released", {}, 1, 9},
      {"Down on the bottom row does nothing", {kKeyDown}, 1, 9},
      {"released", {}, 1, 9},
      {"Akira's cell is closed", {kKeyLeft}, 1, 9},
      {"released", {}, 1, 9},
      {"Right and Enter together: only Right counts", {kKeyRight, kKeyEnter}, 2, 9},
      {"released", {}, 2, 9},
      {"Left back onto its own cell, reopened for it", {kKeyLeft}, 1, 9},
      {"released", {}, 1, 9},
      {"Right", {kKeyRight}, 2, 9},
      {"released", {}, 2, 9},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The same steps as in Frame, written out because the keys are in a vector and Frame takes an
    // initializer list.
    headless.held = step.keys;
    headless.ReadKeys();
    UpdateBattle(game);
    game.kit.PumpMessages();
    ASSERT_TRUE(TopIs(K::MoveTurn, 1));
    EXPECT_EQ(Top().column, step.column);
    EXPECT_EQ(Top().row, step.row);
    EXPECT_EQ(Fighter(1).column, 1);
  }
  // Enter confirms now because the last step released all keys; the earlier Enter, pressed along
  // with Right, was passed over.
  Frame({kKeyEnter});
  ASSERT_TRUE(TopIs(K::ActionTurn, 1));
  EXPECT_EQ(Fighter(1).column, 2);
  EXPECT_EQ(Fighter(1).row, 9);
  EXPECT_FALSE(game.board.rangeReady);
}

TEST_F(TurnFlowTest, APartyMemberWithoutAllowanceCanOnlyConfirm) {
  folder.WriteText(BattleFileName(1), BattleText(kWalkBoard, {EnemyLine("ogre", "オーガ", {0})}));
  SetParty(game, {Sheet("アキラ", {1}, {{A::Agility, 19}})});
  ASSERT_TRUE(BeginBattle(game, 1));
  StartAt({BattleEvent{9, K::MoveTurn, 0, 0, 0}});
  Frame();
  EXPECT_EQ(game.log.currentLine, "アキラは敏捷性が低くて動けない…");
  // Akira stands in the bottom left corner, so Left and Down would fail at the board's edge
  // anyway. Up and Right are the keys that show the range itself is closed.
  for (int key : {kKeyUp, kKeyRight, kKeyLeft, kKeyDown}) {
    Frame({key});
    Frame();
    EXPECT_EQ(Top().column, 0);
    EXPECT_EQ(Top().row, 9);
  }
  Frame({kKeyEnter});
  EXPECT_TRUE(TopIs(K::ActionTurn, 0));
}

TEST_F(TurnFlowTest, PendingMessagesHoldTheTurnUntilEnterShowsThemButNotEffectsOrTheVersusScreen) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  PassVersus();
  ASSERT_TRUE(RunUntil([&] { return TopIs(K::MoveTurn, 1) && game.log.pending.empty(); }));
  // Without this frame the Up below could fail just because a turn's first frame builds the range,
  // and the test would say nothing about messages.
  Frame();  // range built
  AddMessage(game, "一行目");
  AddMessage(game, "二行目");

  Frame({kKeyUp});
  EXPECT_EQ(Top().row, 9) << "arrows do nothing while messages wait";
  EXPECT_EQ(game.log.pending.size(), 2u);
  Frame({kKeyEnter});
  EXPECT_EQ(game.log.currentLine, "一行目");
  Frame({kKeyEnter});
  EXPECT_EQ(game.log.currentLine, "一行目") << "a held Enter shows one line only";
  Frame();
  Frame({kKeyEnter});
  EXPECT_EQ(game.log.currentLine, "二行目");
  EXPECT_TRUE(TopIs(K::MoveTurn, 1)) << "the Enter that shows the last line does not confirm the move";
  Frame();
  Frame({kKeyUp});
  EXPECT_EQ(Top().row, 8);

  // An effect goes on while a line waits, and the versus screen counts on.
  AddMessage(game, "三行目");
  game.battle.stack.push_back(BattleEvent{9, K::EffectEvent, 1, 20, 0});
  Frame();
  // The value was pushed as 0 and now holds the start time, so the effect was handled although a
  // line is waiting.
  EXPECT_NE(Top().value, 0);
  game.battle.stack.push_back(BattleEvent{0, K::VersusEvent, 0, 0, 5});
  Frame();
  EXPECT_EQ(Top().value, 6);
}

TEST_F(TurnFlowTest, AnEffectPlaysFor250MillisecondsOfTheClockThenShowsTheNextMessage) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  PassVersus();
  ASSERT_TRUE(RunUntil([&] { return TopIs(K::ActionTurn, 2); }));
  // This frame replaces the ogre's action turn with its effect, leaving that one above the
  // movement turns of Mina and Akira. The effect's value of 0 means that it has not started.
  Frame();
  // The ogre's skill reaches nobody: one effect, on its own cell, and its line shown at once.
  ASSERT_EQ(game.battle.stack.size(), 3u);
  EXPECT_EQ(Top(), (BattleEvent{2, K::EffectEvent, 0, 7, 0}));
  EXPECT_EQ(game.log.currentLine, "オーガはアロー・オブ・ポイズンを使った!");
  AddMessage(game, "次の行");

  // Read before the frame, since the clock moves on at the frame's end.
  const std::int32_t start = game.kit.NowMilliseconds();
  Frame();
  ASSERT_EQ(Top().kind, K::EffectEvent);
  EXPECT_EQ(Top().value, start) << "the start time is taken on the first frame it is handled";
  int played = 1;
  while (true) {
    const std::int32_t now = game.kit.NowMilliseconds();
    Frame();
    ++played;
    // The effect stays at exactly 250 ms and goes only when more have passed.
    if (now - start <= 250) {
      ASSERT_EQ(Top().kind, K::EffectEvent) << "dropped at " << now - start << " ms";
      EXPECT_EQ(game.log.currentLine, "オーガはアロー・オブ・ポイズンを使った!");
    } else {
      EXPECT_TRUE(TopIs(K::MoveTurn, 1));
      EXPECT_EQ(game.log.currentLine, "次の行") << "the end of the effect shows the next message";
      break;
    }
    // Stops the loop if the effect never ends.
    ASSERT_LT(played, 40);
  }
  // 250 ms are 15 frames of 16.7 ms, plus the frame that ends the effect.
  EXPECT_GE(played, 16);
  EXPECT_LE(played, 17);
}

// The action turn is gone and four effects stand in its place. Read from the back they play on
// Akira's own cell, on the ogre's, on the goblin's, and once more on the goblin's, which began
// with a vitality of only 2. The first of the four lines is shown at once; the other three wait
// for the first three effects to end.
TEST_F(TurnFlowTest, TheActionPushesItsEventsFirstOnTopAndShowsItsFirstMessage) {
  LineUp(game, {Unit("アキラ", 4, 5, {2}, {{A::Wisdom, 40}})},
         {Unit("オーガ", 4, 4), Unit("ゴブリン", 5, 4, {}, {{A::Vitality, 2}})});
  SetSkill(game, 2, SkillDefinition{A::Wisdom, {{-1, A::Vitality, -1}}, 9});
  game.battle.stack = {BattleEvent{0, K::ActionTurn, 0, 0, 0}};
  Frame();
  const std::vector<BattleEvent> expected = {
      {4, K::EffectEvent, 5, 22, 0},
      {4, K::EffectEvent, 5, 2, 0},
      {4, K::EffectEvent, 4, 2, 0},
      {5, K::EffectEvent, 4, 9, 0},
  };
  EXPECT_EQ(game.battle.stack, expected);
  EXPECT_EQ(game.log.currentLine, "アキラはアロー・オブ・アイスを使った!");
  EXPECT_EQ(game.log.pending.size(), 3u);
}

TEST_F(TurnFlowTest, FallenUnitsLoseTheirTurnsWithoutAWord) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  PassVersus();
  // Mina falls before her turn comes up.
  CombatantByNumber(game, 1).modifiers[A::Vitality] = -50;
  ASSERT_TRUE(RunUntil([&] { return TopIs(K::MoveTurn, 1); }));
  // A waiting line would hold the turn, so the log has to be empty for the next frame to handle
  // Mina's.
  ASSERT_TRUE(RunUntil([&] { return game.log.pending.empty(); }));
  const std::string shown = game.log.currentLine;
  const std::int32_t panel = game.battle.panelUnit;
  Frame();
  EXPECT_TRUE(TopIs(K::MoveTurn, 0)) << "her movement turn is dropped in one frame";
  EXPECT_EQ(game.log.currentLine, shown);
  EXPECT_EQ(game.battle.panelUnit, panel);

  // Akira moves, then falls before his action: the action is dropped too.
  Frame();
  Frame({kKeyEnter});
  ASSERT_TRUE(TopIs(K::ActionTurn, 0));
  // Whether a unit still stands is checked again for the action, not just once per round or at the
  // movement turn.
  CombatantByNumber(game, 0).modifiers[A::Vitality] = -50;
  const std::string moved = game.log.currentLine;
  Frame();
  // The frame that removes the last entry does not build the next round as well; that is left to
  // the frame after it.
  EXPECT_TRUE(game.battle.stack.empty());
  EXPECT_EQ(game.log.currentLine, moved);
  EXPECT_TRUE(game.log.pending.empty());
}

TEST_F(TurnFlowTest, ACombatantWithoutSkillsPassesItsAction) {
  folder.WriteText(BattleFileName(1), BattleText(kWalkBoard, {EnemyLine("ogre", "オーガ", {0})}));
  SetParty(game, {Sheet("アキラ", {}, {{A::Agility, 40}})});
  ASSERT_TRUE(BeginBattle(game, 1));
  StartAt({BattleEvent{9, K::MoveTurn, 0, 0, 0}});
  Frame();
  Frame({kKeyEnter});
  ASSERT_TRUE(TopIs(K::ActionTurn, 0));
  Frame();
  EXPECT_TRUE(game.battle.stack.empty()) << "no effect is played";
  // The line of the move is still there: passing an action posts nothing.
  EXPECT_EQ(game.log.currentLine, "アキラが移動します");
  EXPECT_TRUE(game.log.pending.empty());
  EXPECT_EQ(game.battle.lastHandled, (BattleEvent{0, K::ActionTurn, 0, 0, 0}));
}

TEST_F(TurnFlowTest, TheRoundCounterRisesWithEachNewRoundAndCarriesIntoTheNextBattle) {
  WriteWalkBattle(1);
  ASSERT_TRUE(BeginBattle(game, 1));
  EXPECT_EQ(game.battle.roundCounter, 0);
  // Play the round out, pressing Enter every other frame.
  bool press = false;
  // The frames between the presses release the key. Each new Enter either shows a waiting line or
  // confirms a party member's move, so the round runs out without any arrows.
  for (int i = 0; i < 2000 && !game.battle.stack.empty(); ++i) {
    press = !press;
    if (press) {
      Frame({kKeyEnter});
    } else {
      Frame();
    }
    ASSERT_EQ(game.battle.roundCounter, 0);
  }
  ASSERT_TRUE(game.battle.stack.empty());
  game.battle.enemyStepCounter = 5;
  // A frame that finds the stack empty counts the round and pushes its turns, with no versus
  // screen on top.
  EXPECT_FALSE(Frame());
  EXPECT_EQ(game.battle.roundCounter, 1);
  EXPECT_EQ(game.battle.enemyStepCounter, 0);
  // The ogre's entry has row 2, the raised cell it walked to, and not the row 0 of the battle
  // file.
  const std::vector<BattleEvent> round = {
      {9, K::MoveTurn, 0, 0, 0}, {9, K::MoveTurn, 1, 0, 1}, {2, K::MoveTurn, 0, 0, 2}};
  EXPECT_EQ(game.battle.stack, round) << "the new round starts where the units now stand";

  // A second battle neither resets nor raises the counter for its first round.
  game.battle.stack.clear();
  ASSERT_TRUE(BeginBattle(game, 1));
  EXPECT_EQ(game.battle.roundCounter, 1);
  game.battle.stack.clear();
  // The second battle's opening message is still waiting here, and the new round is built all the
  // same.
  Frame();
  EXPECT_EQ(game.battle.roundCounter, 2);
}

TEST_F(TurnFlowTest, TheEntryHandledLastIsKeptWithItsValuesAfterTheFrame) {
  LineUp(game, {Unit("アキラ", 0, 9)}, {Unit("オーガ", 0, 0)});
  // The start time of 100 lies more than 250 ms back, so this one frame both handles the effect
  // and removes it. The copy must therefore outlive the entry.
  game.battle.stack = {BattleEvent{3, K::EffectEvent, 4, 20, 100}};
  Frame();
  ASSERT_TRUE(game.battle.stack.empty());
  EXPECT_EQ(game.battle.lastHandled, (BattleEvent{3, K::EffectEvent, 4, 20, 100}));

  game.battle.stack = {BattleEvent{0, K::VersusEvent, 0, 0, 41}};
  Frame();
  // The copy holds the count after the frame's work, 42, not the 41 it began with.
  EXPECT_EQ(game.battle.lastHandled, (BattleEvent{0, K::VersusEvent, 0, 0, 42}));

  // The frame that builds a new round handles no entry: the last one stays.
  game.battle.stack.clear();
  Frame();
  EXPECT_EQ(game.battle.lastHandled, (BattleEvent{0, K::VersusEvent, 0, 0, 42}));
}

// An entry of a kind the battle does not handle must not stay on top, or the turns below would
// never come up. It uses up one frame, and the movement turn under it is left in place.
TEST_F(TurnFlowTest, UnknownKindsAreDropped) {
  LineUp(game, {Unit("アキラ", 0, 9)}, {Unit("オーガ", 0, 0)});
  game.battle.stack = {BattleEvent{0, K::MoveTurn, 0, 0, 0},
                       BattleEvent{0, BattleEventKindFromNumber(2), 0, 0, 0}};
  EXPECT_FALSE(Frame());
  EXPECT_EQ(game.battle.stack.size(), 1u);
}

}  // namespace
}  // namespace tsumiki
