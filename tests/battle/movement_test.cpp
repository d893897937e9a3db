// Movement ranges, the search of reachable cells, routes and the high-ground field.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/movement.h"
#include "board/board.h"
#include "party/character.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using Grid = std::array<const char*, kBoardSize>;

// Indexed as grid[row][column]: each string is one row from column 0 rightwards, and its digit is
// the cell's height.
constexpr Grid kFlat = {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
                        "0000000000", "0000000000", "0000000000", "0000000000", "0000000000"};
// The index is the height of the cell a pointer stands on, so a sampled colour tells which of the
// four pictures was drawn. Each colour has full alpha, which lets a painted pixel be told from an
// untouched one by its top byte.
constexpr std::uint32_t kPointerColor[4] = {0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFFFFFFu};

// GoogleTest builds a new fixture object for each test, so board, party and log start fresh there.
// Cases looped inside one test share a single game and must undo what the case before left behind.
class Movement : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pictures are written before the game is opened on the folder, so they are there whenever
    // it looks for them.
    for (int k = 0; k < 4; ++k) {
      folder.WritePicture("pict\\pointer" + std::to_string(k) + ".png", 40, 40, kPointerColor[k]);
    }
    headless = std::make_unique<testing::HeadlessGame>(folder.Path());
    // A borrowed pointer: headless owns the game, so it must not be deleted here or used once
    // headless is gone.
    game = headless->game.get();
    game->warnings.quiet = true;
  }
  // Overwrites each cell, so nothing of an earlier case's heights survives. The text is read as
  // [row][column] while CellIndex takes the column first; swapping either would transpose the
  // board.
  void SetHeights(const Grid& grid) {
    for (int row = 0; row < kBoardSize; ++row)
      for (int column = 0; column < kBoardSize; ++column)
        game->board.heights[CellIndex(column, row)] = grid[row][column] - '0';
  }
  // Party slot 0 is the unit whose range is built; the others only stand in the way.
  Combatant& Place(bool enemy, int slot, int column, int row, std::int32_t agility = 40) {
    // Returns a reference into the party's own array, so a test can go on adjusting the unit in
    // place.
    Party& party = game->party;
    Combatant& c = enemy ? party.enemyCombatants[slot] : party.partyCombatants[slot];
    // Starting from an empty combatant drops anything a former occupant of the slot had, such as
    // modifiers.
    c = Combatant{};
    c.name = enemy ? "敵" + std::to_string(slot) : "味方" + std::to_string(slot);
    c.column = column;
    c.row = row;
    c.attributes[Attribute::Vitality] = 10;
    c.attributes[Attribute::Agility] = agility;
    std::int32_t& count = enemy ? party.enemyCount : party.partyCount;
    // The count only grows: placing slot 1 makes it 2, and placing slot 0 again leaves it at 2. A
    // slot skipped below the highest one would still be counted, so fill slots from 0, and reset
    // the count by hand where fewer units are wanted.
    count = std::max(count, slot + 1);
    return c;
  }
  // The grid as characters: '1' open, 'X' occupied inside the range, 'x' occupied outside, '.' neither.
  std::array<std::string, kBoardSize> GridPicture() const {
    // Translates the move grid's numbers into text. A mark of kUnreached closes a cell for an
    // occupant, and the 1 of being in range adds to it, so kUnreached + 1 means both at once.
    std::array<std::string, kBoardSize> rows;
    for (int row = 0; row < kBoardSize; ++row) {
      for (int column = 0; column < kBoardSize; ++column) {
        std::int32_t v = game->board.moveGrid[CellIndex(column, row)];
        // Stays '?' for a value outside the four known ones. No expected grid contains '?', so a
        // stray mark fails the comparison instead of passing as an empty cell.
        char c = '?';
        if (v == 0) c = '.';
        if (v == 1) c = '1';
        if (v == kUnreached) c = 'x';
        if (v == kUnreached + 1) c = 'X';
        rows[row] += c;
      }
    }
    return rows;
  }
  // Compares whole rows and carries on after a mismatch, so one run shows the complete difference
  // in shape.
  void ExpectGrid(const Grid& expected) const {
    std::array<std::string, kBoardSize> actual = GridPicture();
    for (int row = 0; row < kBoardSize; ++row)
      EXPECT_EQ(actual[row], expected[row]) << "row " << row;
  }

  // Declared before headless because members are destroyed in reverse order: the game goes first,
  // while its folder still exists.
  testing::TempGameFolder folder;
  std::unique_ptr<testing::HeadlessGame> headless;
  Game* game = nullptr;
};

// Attribute and modifier are added before the division: 50 - 11 = 39, and 39 / 20 = 1, where 50
// alone would give 2. For -25 the result is -1; rounding down would give -2.
TEST(MovementAllowance, IsEffectiveAgilityOverTwentyTruncated) {
  struct Case {
    const char* what;
    std::int32_t agility;
    std::int32_t modifier;
    std::int32_t allowance;
  };
  const Case cases[] = {
      {"39 gives 1", 39, 0, 1},
      {"40 gives 2", 40, 0, 2},
      {"19 gives 0", 19, 0, 0},
      {"the modifier counts", 50, -11, 1},
      {"-25 truncates toward zero", -25, 0, -1},
      {"0 gives 0", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Combatant unit;
    unit.attributes[Attribute::Agility] = c.agility;
    unit.modifiers[Attribute::Agility] = c.modifier;
    EXPECT_EQ(MovementAllowance(unit), c.allowance);
  }
}

// The allowance is the radius of the square: agility 39 gives 1 and a 3 by 3 block, 40 gives 2 and
// 5 by 5, 60 gives 3 and 7 by 7. Differences in height only take cells out of that square.
TEST_F(Movement, TheRangeIsASquareNarrowedByClimbing) {
  struct Case {
    const char* what;
    Grid heights;
    int column;
    int row;
    std::int32_t agility;
    Grid expected;
  };
  // The two climbing cases share board and start and differ by one point of agility: 59 / 20 = 2
  // leaves the height-3 neighbour as '.', 60 / 20 = 3 opens it. That pins the exact boundary.
  const Case cases[] = {
      {"agility 39 on level ground: the eight cells around, diagonals included",
       kFlat,
       5,
       5,
       39,
       {"..........", "..........", "..........", "..........", "....111...", "....1X1...", "....111...",
        "..........", "..........", ".........."}},
      {"allowance 1: a neighbour one step higher is in range, a diagonal one step higher is not",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000010000", "0000010000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       4,
       5,
       39,
       {"..........", "..........", "..........", "..........", "...11.....", "...1X1....", "...111....",
        "..........", "..........", ".........."}},
      {"allowance 2: two columns away and two steps lower is in range; three columns away never; a corner "
       "one step higher is not",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000020000", "0000000000",
        "0000000300", "0000000000", "0000000000"},
       5,
       5,
       40,
       {"..........", "..........", "..........", "...11111..", "...11111..", "...11X11..", "...11111..",
        "...1111...", "..........", ".........."}},
      {"climbing: a height-3 neighbour needs allowance 3",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000030000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       4,
       5,
       59,
       {"..........", "..........", "..........", "..11111...", "..11111...", "..11X.1...", "..11111...",
        "..11111...", "..........", ".........."}},
      {"allowance 3 climbs it",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000030000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       4,
       5,
       60,
       {"..........", "..........", ".1111111..", ".1111111..", ".1111111..", ".111X111..", ".1111111..",
        ".1111111..", ".1111111..", ".........."}},
      {"descending from a summit gives allowance back but never beyond the square",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000030000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       5,
       5,
       20,
       {"..........", "..........", "..........", "..........", "....111...", "....1X1...", "....111...",
        "..........", "..........", ".........."}},
      {"the square is cut by the board's edge",
       kFlat,
       0,
       9,
       20,
       {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
        "..........", "11........", "X1........"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetHeights(c.heights);
    // Place never lowers a count, so both are zeroed to leave the unit of this case alone on the
    // board.
    game->party.enemyCount = 0;
    game->party.partyCount = 0;
    Place(false, 0, c.column, c.row, c.agility);
    BuildMoveRange(*game, 0);
    ExpectGrid(c.expected);
    EXPECT_TRUE(game->board.rangeReady);
  }
}

// Allowance 1 around (5,5) covers columns and rows 4 to 6. The units at (6,5) and (4,4) fall
// inside and show as 'X' like the mover itself; the one at (0,0) is outside and shows as 'x'.
TEST_F(Movement, OtherCombatantsCloseTheirCellsInsideAndOutsideTheRange) {
  SetHeights(kFlat);
  Place(false, 0, 5, 5, 39);
  Place(false, 1, 6, 5);
  Place(true, 0, 4, 4);
  Place(true, 1, 0, 0);
  // A stale mark from an earlier turn is cleared before the range is built.
  game->board.moveGrid[CellIndex(9, 9)] = 7;
  // Had the 7 survived, row 9 would end in '?'.
  BuildMoveRange(*game, 0);
  ExpectGrid({"x.........", "..........", "..........", "..........", "....X11...", "....1XX...",
              "....111...", "..........", "..........", ".........."});
}

// The range of an enemy, by its combatant number (after the party).
TEST_F(Movement, AnEnemyRangeIsBuiltByItsCombatantNumber) {
  // Numbers run through the party first: with one member, 0 is the party unit, 1 is enemy slot 0
  // and 2 is enemy slot 1. Agility 10 gives slot 0 no range, so building for the wrong enemy would
  // change the grid.
  SetHeights(kFlat);
  Place(false, 0, 0, 9);
  Place(true, 0, 2, 0, 10);
  Place(true, 1, 7, 0, 20);
  BuildMoveRange(*game, 2);
  ExpectGrid({"..x...1X1.", "......111.", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "x........."});
  // The name carries the slot, so the message also proves which unit was picked.
  EXPECT_EQ(game->log.currentLine, "敵1が移動します");
}

TEST_F(Movement, PointersArePaintedOnOpenCellsOnly) {
  // The mover stands on height 2 at (5,5) with allowance 2, which puts open cells of all four
  // heights within its square.
  SetHeights({"0000000000", "0000000000", "0000000000", "0000000000", "0000012300", "0000020000",
              "0000000000", "0000000000", "0000000000", "0000000000"});
  Place(false, 0, 5, 5, 40);
  Place(true, 0, 4, 5);
  BuildMoveRange(*game, 0);
  Kit& kit = game->kit;
  // A handle into the kit's images, so size and pixels are read back through the kit.
  int range = game->board.rangeImage;
  int width = 0;
  int height = 0;
  ASSERT_TRUE(kit.ImageSize(range, width, height));
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 480);
  struct Case {
    const char* what;
    int column;
    int row;
    int height;
    bool painted;
  };
  // The painted cells have nothing painted right below them, so the pointer's extent shows.
  const Case cases[] = {
      {"an open floor cell", 5, 7, 0, true},    {"an open height-1 cell", 5, 4, 1, true},
      {"an open height-2 cell", 6, 4, 2, true}, {"an open height-3 cell", 7, 4, 3, true},
      {"the unit's own cell", 5, 5, 2, false},  {"another combatant's cell", 4, 5, 0, false},
      {"outside the square", 8, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointer's top-left is the cell picture position.
    int x = 40 * c.column + 1;
    // A higher cell is drawn at another vertical position, so the height is needed here as well as
    // for choosing the pointer. The cell at (6,4) has height 2 and must show kPointerColor[2].
    int y = CellPictureY(c.row, c.height);
    if (c.painted) {
      // The first and last pixel rows of the 40-pixel picture must have the colour and the row
      // after must be transparent, which fixes both position and extent.
      EXPECT_EQ(kit.PixelAt(range, x, y), kPointerColor[c.height]);
      EXPECT_EQ(kit.PixelAt(range, x, y + 39), kPointerColor[c.height]);
      EXPECT_EQ(kit.PixelAt(range, x, y + 40) >> 24, 0u);
    } else {
      // Samples a point well inside the place where a pointer would lie; alpha 0 means nothing was
      // drawn there.
      EXPECT_EQ(kit.PixelAt(range, x + 19, y + 30) >> 24, 0u);
    }
  }
  EXPECT_EQ(game->log.currentLine, "味方0が移動します");
}

// With no allowance even the unit's own cell is left out of the range, so it shows as 'x' and not
// 'X'.
TEST_F(Movement, AgilityBelowTwentyCannotMove) {
  SetHeights(kFlat);
  // -25 gives the allowance -1: no cell at all, told as "cannot move" rather than "moves".
  for (std::int32_t agility : {19, 0, -25}) {
    SCOPED_TRACE(agility);
    game->party.partyCount = 0;
    Place(false, 0, 3, 9, agility);
    BuildMoveRange(*game, 0);
    ExpectGrid({"..........", "..........", "..........", "..........", "..........", "..........",
                "..........", "..........", "..........", "...x......"});
    EXPECT_EQ(game->log.currentLine, "味方0は敏捷性が低くて動けない…");
    // Samples the middle of every cell along the unit's row, its own included: no pointer may
    // appear when nobody can move.
    for (int column = 0; column < kBoardSize; ++column) {
      EXPECT_EQ(game->kit.PixelAt(game->board.rangeImage, 40 * column + 20, 380 + 20) >> 24, 0u);
    }
  }
}

// The largest agility reaches the whole board at once, without running through its square.
TEST_F(Movement, AHugeAllowanceCoversTheBoard) {
  // The allowance is 2147483647 / 20 = 107374182, so visiting each cell of that square would mean
  // some 4.6e16 steps.
  SetHeights(kFlat);
  Place(false, 0, 0, 0, 2147483647);
  BuildMoveRange(*game, 0);
  ExpectGrid({"X111111111", "1111111111", "1111111111", "1111111111", "1111111111", "1111111111",
              "1111111111", "1111111111", "1111111111", "1111111111"});
}

TEST_F(Movement, ARangeBuildReplacesTheRangePicture) {
  SetHeights(kFlat);
  Place(false, 0, 3, 9, 40);
  BuildMoveRange(*game, 0);
  // Kept so the old handle can be queried after the second build, when it must no longer name an
  // image.
  int first = game->board.rangeImage;
  BuildMoveRange(*game, 0);
  int width = 0;
  int height = 0;
  EXPECT_FALSE(game->kit.ImageSize(first, width, height));
  EXPECT_TRUE(game->kit.ImageSize(game->board.rangeImage, width, height));
  // Occupancy marks of the redraws before are gone: only this build's mark and range remain.
  EXPECT_EQ(game->board.moveGrid[CellIndex(3, 9)], kUnreached + 1);
}

// Turns a cell list into text, so that one comparison checks contents and order and a failure
// prints readably.
std::string Cells(const std::vector<BoardCell>& cells) {
  std::string out;
  for (BoardCell c : cells)
    out += "(" + std::to_string(c.column) + "," + std::to_string(c.row) + ")";
  return out;
}

// The order follows from a breadth-first walk. (4,5) is expanded first and adds (4,4) and (4,6);
// (5,4) then adds only (6,4), as (4,4) is already listed; (5,6) adds (6,6).
TEST_F(Movement, TheSearchListsCellsByStepsThenLeftUpDownRight) {
  SetHeights(kFlat);
  Place(false, 0, 5, 5, 39);
  BuildMoveRange(*game, 0);
  FindReachableCells(*game, {5, 5});
  EXPECT_EQ(Cells(game->search.reachableCells), "(5,5)(4,5)(5,4)(5,6)(6,5)(4,4)(4,6)(6,4)(6,6)");
  EXPECT_EQ(game->search.distance[CellIndex(5, 5)], 0);
  // Steps go along rows and columns only, so a diagonal cell costs 2 although it lies in the
  // allowance-1 square.
  EXPECT_EQ(game->search.distance[CellIndex(4, 4)], 2);
  EXPECT_EQ(game->search.distance[CellIndex(7, 5)], kUnreached);
  // Both (4,5) and (5,4) lead to (4,4) in two steps; the one expanded first stays its predecessor.
  EXPECT_EQ(game->search.predecessor[CellIndex(4, 4)].column, 4);
  EXPECT_EQ(game->search.predecessor[CellIndex(4, 4)].row, 5);
  EXPECT_EQ(game->search.predecessor[CellIndex(7, 5)].column, 0);
}

TEST_F(Movement, AnOpenCellBehindClosedOnesIsNotReached) {
  SetHeights(kFlat);
  // (5, 3) is in range and open, but every way in runs through an occupied cell or out of the square.
  Place(false, 0, 5, 5, 40);
  // These three close the way from below, left and right. The fourth neighbour, (5,2), is outside
  // the square, which ends at row 3.
  Place(true, 0, 5, 4);
  Place(true, 1, 4, 3);
  Place(true, 2, 6, 3);
  BuildMoveRange(*game, 0);
  // Confirms the premise: the range itself marks the cell open, so its absence further down is the
  // search's doing.
  ASSERT_EQ(game->board.moveGrid[CellIndex(5, 3)], 1);
  FindReachableCells(*game, {5, 5});
  const std::vector<BoardCell>& cells = game->search.reachableCells;
  EXPECT_EQ(
      std::count_if(cells.begin(), cells.end(), [](BoardCell c) { return c.column == 5 && c.row == 3; }), 0);
  EXPECT_EQ(game->search.distance[CellIndex(5, 3)], kUnreached);
  // A cell that is open and can be walked to around the block is reached, the long way.
  EXPECT_EQ(game->search.distance[CellIndex(4, 4)], 2);
  // Two columns and two rows away, walked down the free left side, for example through (3,5) and
  // (3,4).
  EXPECT_EQ(game->search.distance[CellIndex(3, 3)], 4);
  // Every reached cell is listed once.
  std::vector<int> indices;
  for (BoardCell c : cells)
    indices.push_back(CellIndex(c.column, c.row));
  // Sorting brings equal indices together, so a cell listed twice would be found as an adjacent
  // pair.
  std::sort(indices.begin(), indices.end());
  EXPECT_EQ(std::adjacent_find(indices.begin(), indices.end()), indices.end());
}

TEST_F(Movement, ARouteIsPushedFromTheDestinationBack) {
  // Only the cells of right, right, up, right are open.
  std::fill(std::begin(game->board.moveGrid), std::end(game->board.moveGrid), 0);
  // The grid is filled by hand, without a range build, leaving a single corridor and hence one
  // possible route. The start (2,5) stays 0: the search does not need it open.
  for (BoardCell c : {BoardCell{3, 5}, BoardCell{4, 5}, BoardCell{4, 4}, BoardCell{5, 4}}) {
    game->board.moveGrid[CellIndex(c.column, c.row)] = 1;
  }
  FindReachableCells(*game, {2, 5});
  game->search.plannedRoute.clear();
  BuildRoute(*game, {2, 5}, {5, 4});
  std::vector<std::int32_t> route;
  for (MoveCode code : game->search.plannedRoute)
    route.push_back(MoveCodeNumber(code));
  // The last step comes first: right into (5,4), up into (4,4), then the two rights. The steps are
  // then taken from the back, which restores walking order.
  EXPECT_EQ(route, (std::vector<std::int32_t>{3, 1, 3, 3}));
  std::vector<std::int32_t> steps;
  for (int i = 0; i < 5; ++i)
    steps.push_back(MoveCodeNumber(NextPlannedStep(*game)));
  // The fifth request comes after the four steps are used up and gives 5, the number of None;
  // asking again keeps giving None.
  EXPECT_EQ(steps, (std::vector<std::int32_t>{3, 3, 1, 3, 5}));
  EXPECT_EQ(NextPlannedStep(*game), MoveCode::None);
}

// Walking a route from the start arrives at the destination in its least number of steps.
TEST_F(Movement, EveryRouteWalksToItsDestination) {
  // A ridge of height 3 stands directly left of the start, so routes are also tried on uneven
  // ground.
  SetHeights({"0000000000", "0000000000", "0000000000", "0003000000", "0003000000", "0003000000",
              "0000000000", "0000000000", "0000000000", "0000000000"});
  Place(false, 0, 9, 9);
  Place(true, 0, 4, 4, 60);
  BuildMoveRange(*game, game->party.partyCount);
  FindReachableCells(*game, {4, 4});
  // Guards the loop below, which would pass without testing much if the search returned few cells.
  ASSERT_GT(game->search.reachableCells.size(), 20u);
  for (BoardCell destination : game->search.reachableCells) {
    SCOPED_TRACE(Cells({destination}));
    game->search.plannedRoute.clear();
    BuildRoute(*game, {4, 4}, destination);
    BoardCell at{4, 4};
    int steps = 0;
    // Taking steps uses the route up, and None ends the walk. For the start cell the loop does not
    // run at all, matching its distance of 0.
    for (MoveCode code = NextPlannedStep(*game); code != MoveCode::None; code = NextPlannedStep(*game)) {
      if (code == MoveCode::Up) --at.row;
      if (code == MoveCode::Down) ++at.row;
      if (code == MoveCode::Right) ++at.column;
      if (code == MoveCode::Left) --at.column;
      ++steps;
      // Checked after every step, so a route cutting through an occupied or out-of-range cell
      // fails even if it ends in the right place.
      ASSERT_EQ(game->board.moveGrid[CellIndex(at.column, at.row)], 1) << "the route leaves the open cells";
    }
    EXPECT_EQ(at.column, destination.column);
    EXPECT_EQ(at.row, destination.row);
    // Equality with the search's distance shows the route has no detour.
    EXPECT_EQ(steps, game->search.distance[CellIndex(destination.column, destination.row)]);
  }
}

TEST_F(Movement, ARouteToTheStartOrToAnUnreachedCellIsEmpty) {
  SetHeights(kFlat);
  Place(false, 0, 5, 5, 39);
  BuildMoveRange(*game, 0);
  FindReachableCells(*game, {5, 5});
  game->search.plannedRoute.clear();
  BuildRoute(*game, {5, 5}, {5, 5});
  EXPECT_TRUE(game->search.plannedRoute.empty());
  // The route is not cleared in between: it must still be empty, so neither call may push
  // anything. (0,0) lies outside the allowance-1 square around (5,5).
  BuildRoute(*game, {5, 5}, {0, 0});
  EXPECT_TRUE(game->search.plannedRoute.empty());
}

// King's moves are the larger of the column and row differences. From a summit at (0,0), (2,2) on
// height 1 gives 2 + 2 * (3 - 1) = 6, and (3,7) on height 0 gives 7 + 2 * 3 = 13.
TEST_F(Movement, HighGroundDistanceIsKingsMovesPlusTwoPerStepBelowThree) {
  struct Case {
    const char* what;
    Grid heights;
    std::vector<std::array<int, 3>> cells;  // column, row, expected distance
  };
  // Only height 3 counts as a summit, hence the first board with whole rows of height 2 and no
  // distance anywhere. In the third, (5,4) is 5 moves from either summit, so a tie gives the same
  // value.
  const Case cases[] = {
      {"no height-3 cell leaves every cell unreached",
       {"2222222222", "2222222222", "1111111111", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "2222222222", "2222222222"},
       {{0, 0, kUnreached}, {5, 5, kUnreached}, {9, 9, kUnreached}}},
      {"one summit",
       {"3000000000", "0200000000", "0010000000", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {{0, 0, 0}, {1, 1, 1 + 2}, {2, 2, 2 + 4}, {9, 0, 9 + 6}, {3, 7, 7 + 6}, {9, 9, 9 + 6}}},
      {"the nearer of two summits counts",
       {"3000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000003"},
       {{9, 9, 0}, {5, 4, 5 + 6}, {4, 5, 5 + 6}, {8, 8, 1 + 6}, {1, 0, 1 + 6}}},
      {"a summit next to a height-2 cell",
       {"0000000000", "0000000000", "0000000000", "0000000000", "0000320000", "0000000000", "0000000000",
        "0000000000", "0000000000", "0000000000"},
       {{4, 4, 0}, {5, 4, 1 + 2}, {6, 4, 2 + 6}, {4, 6, 2 + 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetHeights(c.heights);
    // No expected distance is -1, so a cell the computation skips is caught instead of passing on
    // a value left by the case before.
    std::fill(std::begin(game->board.highGroundDistance), std::end(game->board.highGroundDistance), -1);
    ComputeHighGroundDistance(*game);
    for (const auto& [column, row, expected] : c.cells) {
      EXPECT_EQ(game->board.highGroundDistance[CellIndex(column, row)], expected) << column << "," << row;
    }
  }
}

}  // namespace
}  // namespace tsumiki
