/*
 * Checks the queue through which a game asks for battles: entries of a kind and a value go in at
 * the back, and TakeEvents looks at the front one alone. The first tests call TakeEvents directly
 * on a small started game and compare state and queue afterwards. The later ones run whole frames
 * through LoopRig, where a frame takes an entry and then runs the battle's logic. They follow the
 * battle stack, the enemy slots and the picture handles when a second battle starts, or is
 * refused, while one is running.
 */
#include "common/event_queue.h"

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "common/message_log.h"
#include "records/game.h"

namespace tsumiki {
namespace {

using testing::LoopRig;
using testing::TempGameFolder;
using testing::WriteSmallGame;

// Copies the queue front to back without taking anything from it, as plain pairs that can be
// compared with == against an expected list.
std::vector<std::pair<std::int32_t, std::int32_t>> Queue(const Game& game) {
  std::vector<std::pair<std::int32_t, std::int32_t>> entries;
  for (const QueuedEvent& e : game.events)
    entries.emplace_back(e.kind, e.value);
  return entries;
}

struct StartedGame {
  // The comma expression writes the game files first and then hands the path to the rig. This
  // works because folder is declared before rig: members are built in the order of declaration,
  // whatever the initializer list says. A constructor cannot use ASSERT_EQ, which returns from the
  // function, so a failed start is reported and the test goes on.
  StartedGame() : rig((WriteSmallGame(folder), folder.Path())) { EXPECT_EQ(rig.Start(), StartUpResult::Ok); }
  TempGameFolder folder;
  LoopRig rig;
  Game& game() { return *rig.game; }
};

TEST(EventQueueTest, PushAppendsAtTheBackAndTheFrontKindIsTheOldest) {
  StartedGame s;
  EXPECT_EQ(FrontEventKind(s.game()), std::nullopt);
  PushEvent(s.game(), 7, 1);
  PushEvent(s.game(), kStartBattle, 2);
  EXPECT_EQ(FrontEventKind(s.game()), 7);
  // kStartBattle is -1, as the second pair shows. Reading the front kind has removed nothing.
  EXPECT_EQ(Queue(s.game()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 1}, {-1, 2}}));
}

TEST(EventQueueTest, AnEmptyQueueChangesNothing) {
  StartedGame s;
  // One game serves all three states, as none of the calls may change it.
  for (GameState state : {GameState::Field, GameState::Dialogue, GameState::AllClear}) {
    s.game().gameState = state;
    TakeEvents(s.game());
    EXPECT_EQ(s.game().gameState, state);
    EXPECT_TRUE(s.game().events.empty());
  }
}

TEST(EventQueueTest, TakingAnEntry) {
  struct Case {
    const char* what;
    GameState stateBefore;
    std::vector<QueuedEvent> queue;
    GameState stateAfter;
    std::vector<std::pair<std::int32_t, std::int32_t>> queueAfter;
  };
  // Entry {-1, 1} asks for battle 1, which the small game has; 99 names a battle it lacks. The two
  // ways of not starting differ: a refused battle is taken off the queue, so {-1, 99}, {-1, 1}
  // leaves {-1, 1}, while an entry of another kind stays and keeps the battle behind it waiting.
  const Case cases[] = {
      {"a battle entry starts the battle from the field", GameState::Field, {{-1, 1}}, GameState::Battle, {}},
      {"from a conversation", GameState::Dialogue, {{-1, 1}}, GameState::Battle, {}},
      {"from a scene", GameState::Scene, {{-1, 1}}, GameState::Battle, {}},
      {"from the all-clear screen", GameState::AllClear, {{-1, 1}}, GameState::Battle, {}},
      {"one entry a call: the second waits",
       GameState::Field,
       {{-1, 1}, {-1, 1}},
       GameState::Battle,
       {{-1, 1}}},
      {"a battle that cannot be fought is dropped and the state stays",
       GameState::Dialogue,
       {{-1, 99}, {-1, 1}},
       GameState::Dialogue,
       {{-1, 1}}},
      {"a battle asked for during a battle starts over it",
       GameState::Battle,
       {{-1, 1}},
       GameState::Battle,
       {}},
      {"an entry of another kind stays at the front and holds back the rest",
       GameState::Field,
       {{2, 5}, {-1, 1}},
       GameState::Field,
       {{2, 5}, {-1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new game for each case, so that a battle started by one cannot affect the next.
    StartedGame s;
    s.game().gameState = c.stateBefore;
    for (const QueuedEvent& e : c.queue)
      PushEvent(s.game(), e.kind, e.value);
    TakeEvents(s.game());
    EXPECT_EQ(s.game().gameState, c.stateAfter);
    EXPECT_EQ(Queue(s.game()), c.queueAfter);
  }
}

TEST(EventQueueTest, TheBattleIsLoadedWithTheEntrysNumber) {
  StartedGame s;
  PushEvent(s.game(), kStartBattle, 1);
  TakeEvents(s.game());
  EXPECT_EQ(s.game().party.battleNumber, 1);
  EXPECT_EQ(s.game().party.enemyCount, 1);
  EXPECT_EQ(s.game().party.enemyCombatants[0].name, "敵");
  EXPECT_EQ(PendingMessageCount(s.game()), 1u) << "the opening message waits for the versus screen";
}

// Node 1 queues battles 1 and 2; battle 2 has an enemy of its own.
void WriteTwoBattleGame(const TempGameFolder& folder) {
  // The pairs -1 1 and -1 2 in the line of node 1 are the two entries that later appear in the
  // queue.
  WriteSmallGame(folder,
                 "3\n"
                 "0 0 0 0 こんにちは\n"
                 "1 0 2 -1 1 -1 2 0 戦おう\n"
                 "2 0 0 0 さようなら\n"
                 "0 face 村人\n"
                 "0\n");
  std::string battle;
  // Every cell has height 1, whereas battle 1 has 0 at its first cell. That lets heights[0] tell
  // which battle's board is loaded.
  for (int row = 0; row < 10; ++row)
    battle += "1111111111\n";
  battle += "1 oni 鬼 10 10 10 10 10 10 10 10 10 1 0\n";
  folder.WriteText("data\\battledata\\戦闘2.txt", battle);
  for (const char* base : {"teki", "oni"}) {
    const std::string stem = std::string("pict\\manpic\\") + base;
    folder.WritePicture(stem + "s.png", 120, 160, 0xFF804040u);
    folder.WritePicture(stem + "i.jpg", 80, 80, 0xFF404080u);
    folder.WritePicture(stem + "cutin.jpg", 640, 240, 0xFF408040u);
  }
}

// ImageSize succeeds just as long as the kit holds the handle; the sizes themselves are thrown
// away.
bool Held(const Game& game, int image) {
  int width = 0, height = 0;
  return game.kit.ImageSize(image, width, height);
}

TEST(EventQueueTest, TwoBattlesOfOneNodeStartInConsecutiveFramesTheSecondOverTheFirst) {
  TempGameFolder folder;
  WriteTwoBattleGame(folder);
  LoopRig rig(folder.Path());
  // Frame 1 marks the person below the hero; Enter in frame 2 talks to them, and Enter in frame 4
  // goes on to node 1, which queues both battles.
  rig.Hold(2, {kKeyEnter});
  rig.Hold(4, {kKeyEnter});
  ASSERT_EQ(rig.Start(), StartUpResult::Ok);
  Game& game = *rig.game;
  rig.RunFrames(4);
  ASSERT_EQ(game.gameState, GameState::Dialogue);
  // The conversation has queued both battles, yet the state is still Dialogue: entries queued
  // during a frame wait for the next one.
  ASSERT_EQ(Queue(game), (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, 1}, {-1, 2}}));

  // Frame 5: battle 1 starts and its logic runs once.
  rig.Frame();
  EXPECT_EQ(game.gameState, GameState::Battle);
  EXPECT_EQ(game.party.battleNumber, 1);
  EXPECT_EQ(game.party.enemyCombatants[0].name, "敵");
  EXPECT_EQ(game.board.heights[0], 0);
  EXPECT_EQ(Queue(game), (std::vector<std::pair<std::int32_t, std::int32_t>>{{-1, 2}}));
  // Must stop the test when it fails, because back() on an empty vector is undefined.
  ASSERT_FALSE(game.battle.stack.empty());
  EXPECT_EQ(game.battle.stack.back().kind, BattleEventKind::VersusEvent);
  EXPECT_EQ(game.battle.stack.back().value, 1);
  // Kept for frame 6, where it marks the boundary between the entries of the two battles.
  const std::size_t firstBattleEntries = game.battle.stack.size();
  // A copy and not a reference, since battle 2 fills the same slot 0 and the old handles would be
  // lost.
  const Combatant firstEnemy = game.party.enemyCombatants[0];
  for (int image : {firstEnemy.spriteImage, firstEnemy.faceImage, firstEnemy.cutInImage})
    ASSERT_TRUE(Held(game, image)) << "battle 1's enemy pictures are loaded";

  // Frame 6: battle 2 starts over battle 1, whose entries stay under its own.
  rig.Frame();
  EXPECT_EQ(game.gameState, GameState::Battle);
  EXPECT_EQ(game.party.battleNumber, 2);
  EXPECT_EQ(game.party.enemyCombatants[0].name, "鬼");
  EXPECT_EQ(game.board.heights[0], 1);
  EXPECT_TRUE(game.events.empty());
  // Battle 2 pushes as many entries as battle 1 did, and none of the old ones is removed.
  EXPECT_EQ(game.battle.stack.size(), 2 * firstBattleEntries);
  EXPECT_EQ(game.battle.stack.back().kind, BattleEventKind::VersusEvent);
  EXPECT_EQ(game.battle.stack.back().value, 1) << "battle 2's logic has run once";
  // This index is the topmost entry of battle 1, now directly below those of battle 2. Its value
  // is still 1, so frame 6 ran the logic for the new top entry alone.
  EXPECT_EQ(game.battle.stack[firstBattleEntries - 1].value, 1) << "battle 1's versus screen stays as it was";
  // Battle 1's enemy pictures went with its slots: none of its handles is held any more.
  for (int image : {firstEnemy.spriteImage, firstEnemy.faceImage, firstEnemy.cutInImage})
    EXPECT_FALSE(Held(game, image)) << "handle " << image << " of battle 1 is still held";
  const Combatant& secondEnemy = game.party.enemyCombatants[0];
  for (int image : {secondEnemy.spriteImage, secondEnemy.faceImage, secondEnemy.cutInImage})
    EXPECT_TRUE(Held(game, image)) << "battle 2's enemy pictures are loaded";
  EXPECT_EQ(PendingMessageCount(game), 2u) << "both opening messages wait for a versus screen";
}

TEST(EventQueueTest, ARefusedBattleOverARunningOneChangesNothing) {
  TempGameFolder folder;
  WriteTwoBattleGame(folder);
  LoopRig rig(folder.Path());
  ASSERT_EQ(rig.Start(), StartUpResult::Ok);
  Game& game = *rig.game;
  PushEvent(game, kStartBattle, 1);
  // Battle 1 must be running before its size and handle are noted, as they are what the refusal is
  // measured against.
  rig.Frame();
  ASSERT_EQ(game.gameState, GameState::Battle);
  const std::size_t entries = game.battle.stack.size();
  const int sprite = game.party.enemyCombatants[0].spriteImage;
  PushEvent(game, kStartBattle, 99);  // no such battle file
  rig.Frame();
  EXPECT_TRUE(game.events.empty()) << "a refused battle does not block the queue";
  EXPECT_EQ(game.party.battleNumber, 1);
  EXPECT_EQ(game.battle.stack.size(), entries);
  // The same handle, still held, shows that the pictures were neither released nor loaded anew.
  // Either check alone would miss one of these.
  EXPECT_EQ(game.party.enemyCombatants[0].spriteImage, sprite);
  EXPECT_TRUE(Held(game, sprite)) << "the running battle keeps its enemy's pictures";
}

}  // namespace
}  // namespace tsumiki
