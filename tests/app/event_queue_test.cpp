/*
 * Checks how queued events turn into state changes. A small game is started, entries are pushed at
 * the back of its queue, and the game state and the entries left over are compared after a call of
 * TakeEvents or after a whole frame. In the expected pairs kStartBattle appears as kind -1, with
 * the battle number as its value. The last test leaves the taking to the frame loop, which shows
 * in which frame a waiting battle starts.
 */
#include "app/event_queue.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "app_fixture.h"

namespace tsumiki {
namespace {

using testing::LoopRig;
using testing::TempGameFolder;
using testing::WriteSmallGame;

// Copies the entries, front first, into plain pairs, which vectors can compare and gtest can print
// without any support from QueuedEvent.
std::vector<std::pair<std::int32_t, std::int32_t>> Queue(const Game& game) {
  std::vector<std::pair<std::int32_t, std::int32_t>> entries;
  for (const QueuedEvent& e : game.events)
    entries.emplace_back(e.kind, e.value);
  return entries;
}

// The comma expression writes the game's files before the rig gets the folder's path, and folder
// is declared ahead of rig because members are built in that order. The start is checked with
// EXPECT because gtest's ASSERT returns from the function and does not compile in a constructor.
struct StartedGame {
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
  EXPECT_EQ(Queue(s.game()), (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 1}, {-1, 2}}));
}

TEST(EventQueueTest, AnEmptyQueueChangesNothing) {
  StartedGame s;
  for (std::int32_t state : {GameState::Field, GameState::Dialogue, GameState::AllClear}) {
    s.game().gameState = state;
    TakeEvents(s.game());
    EXPECT_EQ(s.game().gameState, state);
    EXPECT_TRUE(s.game().events.empty());
  }
}

TEST(EventQueueTest, TakingAnEntry) {
  struct Case {
    const char* what;
    std::int32_t stateBefore;
    std::vector<QueuedEvent> queue;
    std::int32_t stateAfter;
    std::vector<std::pair<std::int32_t, std::int32_t>> queueAfter;
  };
  // The small game writes battle 1 alone, so the row with battle 99 loses its first entry, keeps
  // its state and leaves the second entry for a later call.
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
      {"a battle asked for during a battle waits at the front",
       GameState::Battle,
       {{-1, 1}},
       GameState::Battle,
       {{-1, 1}}},
      {"an entry of another kind stays at the front and holds back the rest",
       GameState::Field,
       {{2, 5}, {-1, 1}},
       GameState::Field,
       {{2, 5}, {-1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh game for each row, so that a battle started by one row cannot affect the next.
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

TEST(EventQueueTest, ADeferredBattleStartsInTheFrameAfterTheRunningOneEnded) {
  StartedGame s;
  LoopRig& rig = s.rig;
  // Frame 1 takes the first entry and the second waits through frames 2 to 4; frame 5, the first
  // one back on the field, takes it.
  PushEvent(s.game(), kStartBattle, 1);
  PushEvent(s.game(), kStartBattle, 1);
  rig.Frame();
  ASSERT_EQ(s.game().gameState, GameState::Battle);
  EXPECT_EQ(s.game().events.size(), 1u);
  // Whatever ends the running battle returns the game to the field; here the battle's end is
  // stood in for by setting the state, so the test does not depend on a whole battle.
  rig.RunFrames(3);
  EXPECT_EQ(s.game().events.size(), 1u) << "held while the battle runs";
  s.game().gameState = GameState::Field;
  s.game().battle.stack.clear();
  rig.Frame();
  EXPECT_EQ(s.game().gameState, GameState::Battle);
  EXPECT_TRUE(s.game().events.empty());
}

}  // namespace
}  // namespace tsumiki
