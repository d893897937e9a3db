/*
 * Checks where enemies decide to walk, on small hand-laid boards. Each case sets the heights,
 * places both sides, builds the mover's range and runs the planner, which leaves its answer in
 * game.search. The tests then read the stored route and the list of reachable cells, mostly by
 * following the route to the cell it ends on. Which rule applies depends on the enemy's slot: slot
 * 0 leads its side, slot 1 minds that leader, and slots 2 and 4 close in on the party's leader.
 */
#include "battle/enemy_planning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/battle_setup.h"
#include "battle/movement.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::LineUp;
using testing::SetHeights;
using testing::Unit;
namespace A = Attribute;

// Where the planned route leads: the codes are taken from the top of the stack, as the walk does.
BoardCell Destination(const Game& game, BoardCell start) {
  // Row 0 is the top row, so Up lowers the row. An empty route gives back the start cell. The
  // result is the sum of the steps: it tells where a route ends, not which cells it passes.
  BoardCell cell = start;
  for (auto code = game.search.plannedRoute.rbegin(); code != game.search.plannedRoute.rend(); ++code) {
    if (*code == MoveCode::Up) --cell.row;
    if (*code == MoveCode::Down) ++cell.row;
    if (*code == MoveCode::Right) ++cell.column;
    if (*code == MoveCode::Left) --cell.column;
  }
  return cell;
}

// Agility decides how far a unit may walk, so movers spell it out: 19 allows no step, while 40
// allows at least the four steps from (4, 3) to (6, 5).
Combatant Mover(const char* name, int column, int row, std::int32_t agility) {
  return Unit(name, column, row, {}, {{A::Agility, agility}});
}

// The slot counts within the enemy side from 0, and the destination is column, then row. Only the
// table test compares the destination; the other tests fill it in but make their own checks.
struct Case {
  const char* what;
  std::array<const char*, 10> heights;
  std::vector<Combatant> party;
  std::vector<Combatant> enemies;
  int slot;
  BoardCell destination;
};

// Each string is a row, from the top, and each digit the height of one column. Here (3, 1) has
// height 2, (5, 3) has height 1, and the rest is flat.
constexpr std::array<const char*, 10> kLeaderBoard = {
    "0000000000", "0002000000", "0000000000", "0000010000", "0000000000",
    "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
};

class PlanEnemyMoveTest : public ::testing::Test {
 protected:
  testing::TempGameFolder folder;
  testing::HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;

  // The order matters: high-ground distances come from the heights, the range needs the units in
  // place, and the planner chooses among the cells that the range search found.
  void Plan(const Case& c) {
    SetHeights(game, c.heights);
    LineUp(game, c.party, c.enemies);
    ComputeHighGroundDistance(game);
    // The range search takes a number that counts the party first and the enemies after it, while
    // the planner takes the bare slot. With one party member, slot 2 is number 3.
    BuildMoveRange(game, game.party.partyCount + c.slot);
    PlanEnemyMove(game, c.slot);
  }
};

TEST_F(PlanEnemyMoveTest, EachSlotFollowsItsRule) {
  // Distances are column steps plus row steps. In the case of cells beyond 4, (3, 4) and (5, 4)
  // both have height 1, and (5, 4) is nearer the height-3 cell (9, 0), 8 against 10. It is 5 from
  // its own leader on (0, 4), though, so it is left out and (3, 4), at 3, wins. In the case where
  // every cell is within 4, (5, 1) is a full 4 from the leader on (4, 4) and still wins, being
  // only 2 from (6, 0). Vitality 1 counts as fallen and 2 as standing, which moves the leader's
  // goal from (3, 1) to (5, 3).
  const std::vector<Case> cases = {
      {"a lone leader climbs to the highest reachable cell, whatever the party does",
       kLeaderBoard,
       {Unit("アキラ", 4, 9)},
       {Mover("オーガ", 4, 1, 40)},
       0,
       {3, 1}},
      {"a leader whose second has vitality 1 behaves as if alone",
       kLeaderBoard,
       {Unit("アキラ", 4, 9)},
       {Mover("オーガ", 4, 1, 40), Unit("ゴブリン", 8, 5, {}, {{A::Vitality, 1}})},
       0,
       {3, 1}},
      {"a leader with a standing second keeps between it and the party's leader, higher on equal sums",
       kLeaderBoard,
       {Unit("アキラ", 4, 9)},
       {Mover("オーガ", 4, 1, 40), Unit("ゴブリン", 8, 5, {}, {{A::Vitality, 2}})},
       0,
       {5, 3}},
      {"a second with every cell five or more from its leader goes to the nearest, not to high ground",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000001", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000003"},
       {Unit("アキラ", 4, 9)},
       {Unit("オーガ", 0, 0), Mover("ゴブリン", 8, 4, 20)},
       1,
       {7, 3}},
      {"a second with every cell within 4 ranks them all by high ground, the farthest one included",
       {"0000003000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {Unit("アキラ", 4, 9)},
       {Unit("オーガ", 4, 4), Mover("ゴブリン", 4, 2, 39)},
       1,
       {5, 1}},
      {"cells beyond 4 from the leader are not re-ranked even when nearer the high ground",
       {"0000000003", "0000000000", "0000000000", "0000000000", "0001010000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {Unit("アキラ", 4, 9)},
       {Unit("オーガ", 0, 4), Mover("ゴブリン", 4, 4, 20)},
       1,
       {3, 4}},
      {"without any height-3 cell the second ranks its group by height alone",
       {"0000000000", "0000100000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {Unit("アキラ", 4, 9)},
       {Unit("オーガ", 4, 4), Mover("ゴブリン", 4, 2, 20)},
       1,
       {4, 1}},
      {"a later enemy closes in on the party's leader, higher ground on equal distances, past closed cells",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000010000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {Unit("アキラ", 4, 9)},
       {Unit("オーガ", 0, 0), Unit("ゴブリン", 9, 0), Mover("スライム", 4, 3, 40), Unit("コボルト", 4, 5)},
       2,
       {5, 5}},
      {"slot 4 follows the same rule as slot 2",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {Unit("アキラ", 9, 9)},
       {Unit("オーガ", 0, 0), Unit("ゴブリン", 1, 0), Unit("スライム", 2, 0), Unit("コボルト", 3, 0),
        Mover("トロル", 4, 3, 40)},
       4,
       {6, 5}},
  };

  // All cases share one game, so each Plan call has to replace the heights, units and search
  // results of the case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plan(c);
    const Combatant& enemy = game.party.enemyCombatants[static_cast<std::size_t>(c.slot)];
    // Planning only stores a route, so the enemy's own position is still the start of the walk.
    BoardCell reached = Destination(game, {enemy.column, enemy.row});
    EXPECT_EQ(reached.column, c.destination.column);
    EXPECT_EQ(reached.row, c.destination.row);
    // The route is the search's shortest one: as many steps as the cell's search distance.
    EXPECT_EQ(static_cast<std::int32_t>(game.search.plannedRoute.size()),
              game.search.distance[CellIndex(c.destination.column, c.destination.row)]);
  }
}

TEST_F(PlanEnemyMoveTest, AnEnemyNearestToThePartyLeaderWhereItStandsStaysPut) {
  // Would catch a planner that never considers staying, or walks off to an equal cell.
  Plan({"",
        kLeaderBoard,
        {Unit("アキラ", 4, 9), Unit("ミナ", 3, 9), Unit("ケン", 5, 9)},
        {Unit("オーガ", 0, 0), Unit("ゴブリン", 9, 0), Mover("スライム", 4, 8, 40)},
        2,
        {4, 8}});
  // The enemy on (4, 8) is 1 from the party's leader on (4, 9). The other cells at distance 1 on
  // the board, (3, 9) and (5, 9), are taken by party members, so no move can do better.
  EXPECT_TRUE(game.search.plannedRoute.empty());
  // Stops the test here if the list is empty, since front() on an empty vector is undefined.
  ASSERT_FALSE(game.search.reachableCells.empty());
  EXPECT_EQ(game.search.reachableCells.front().column, 4);
  EXPECT_EQ(game.search.reachableCells.front().row, 8);
}

TEST_F(PlanEnemyMoveTest, AnEnemyTooSlowToMovePlansNothing) {
  // Agility 19 gives allowance 0: no search at all, so nothing of an earlier plan is left over.
  game.search.plannedRoute = {MoveCode::Down, MoveCode::Down};
  // Both leftovers are planted non-empty, so the checks below pass only if this planning run
  // clears them.
  game.search.reachableCells = {{1, 1}, {2, 2}};
  Plan({"",
        kLeaderBoard,
        {Unit("アキラ", 4, 9)},
        {Unit("オーガ", 0, 0), Unit("ゴブリン", 9, 0), Mover("スライム", 4, 3, 19)},
        2,
        {4, 3}});
  EXPECT_TRUE(game.search.plannedRoute.empty());
  EXPECT_TRUE(game.search.reachableCells.empty());
}

TEST_F(PlanEnemyMoveTest, CandidatesTheRulesCannotTellApartGoByTheSearchOrder) {
  // With (5,4) closed, (4,4) and (5,3) are both 7 from the party's leader and on the same step,
  // and the enemy's own cell is 8. Would catch an ordering that picks either one by chance.
  const Case c{
      "",
      {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
       "0000000000", "0000000000", "0000000000"},
      {Unit("アキラ", 6, 9)},
      {Unit("オーガ", 0, 0), Unit("ゴブリン", 9, 0), Mover("スライム", 4, 3, 20), Unit("コボルト", 5, 4)},
      2,
      {0, 0}};
  Plan(c);
  const auto& cells = game.search.reachableCells;
  // Gives a cell's position in the list, or the end when it is missing. Both cells must be found
  // before their positions are compared.
  auto at = [&](int column, int row) {
    return std::find_if(cells.begin(), cells.end(),
                        [&](BoardCell cell) { return cell.column == column && cell.row == row; });
  };
  ASSERT_NE(at(4, 4), cells.end());
  ASSERT_NE(at(5, 3), cells.end());
  // The expected cell is read from the list itself, so the test holds whichever direction the
  // search tries first. What it demands is that the earlier of two equal cells wins.
  BoardCell first = at(4, 4) < at(5, 3) ? BoardCell{4, 4} : BoardCell{5, 3};
  BoardCell reached = Destination(game, {4, 3});
  EXPECT_EQ(reached.column, first.column);
  EXPECT_EQ(reached.row, first.row);

  // The same board gives the same plan again.
  std::vector<MoveCode> route = game.search.plannedRoute;
  // The first route was copied because this call overwrites the one in game.search.
  Plan(c);
  EXPECT_EQ(game.search.plannedRoute, route);
}

}  // namespace
}  // namespace tsumiki
