// Walking on the field: the hero's keys and glide, the people's routes, yielding, range, talking,
// and the city switch keys.
#include "field/field_walk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "field/field_fixture.h"
#include "kit/keys.h"

namespace tsumiki::testing {
namespace {

// A free 12 x 12 city with tile 3 (blocked) wherever asked, and the given people.
std::string OpenCity(const std::vector<CellTile>& blocked, std::string_view people) {
  // Only x and y of the given cells are used. The tile is always replaced by 3, so callers may
  // leave it out.
  std::vector<CellTile> changes;
  for (CellTile b : blocked)
    changes.push_back({b.x, b.y, 3});
  return CityText(12, 12, 0, changes, people);
}

// Cell and drawn position are set equal, so no glide is pending and the next frame reads the arrow
// keys. The animation counter is left alone; tests that count it set it themselves.
void PlaceHero(Game& game, float x, float y, Facing facing = Facing::Down) {
  game.hero.cell = {x, y};
  game.hero.drawnPosition = {x, y};
  game.hero.facing = facing;
}

// Most cases list the winning key last, so the result must come from the fixed order of the checks
// and not from the order of the held list.
TEST(HeroKeys, TheFirstHeldKeyOfUpDownRightLeftWins) {
  struct Case {
    const char* what;
    std::initializer_list<int> held;
    Facing facing;
    float x;
    float y;
  };
  const Case cases[] = {
      {"Up and Right: up", {kKeyRight, kKeyUp}, Facing::Up, 5, 4},
      {"Up and Down: up", {kKeyDown, kKeyUp}, Facing::Up, 5, 4},
      {"Down and Right: down", {kKeyRight, kKeyDown}, Facing::Down, 5, 6},
      {"Down and Left: down", {kKeyLeft, kKeyDown}, Facing::Down, 5, 6},
      {"Right and Left: right", {kKeyLeft, kKeyRight}, Facing::Right, 6, 5},
      {"Left alone", {kKeyLeft}, Facing::Left, 4, 5},
      {"all four: up", {kKeyLeft, kKeyRight, kKeyDown, kKeyUp}, Facing::Up, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    field.Load(OpenCity({}, "0"));
    // He starts facing right, so a wrong choice between the vertical keys and the others shows in
    // the facing as well as in the cell.
    PlaceHero(field.game, 5, 5, Facing::Right);
    field.Frame(c.held);
    EXPECT_EQ(field.game.hero.facing, c.facing);
    EXPECT_EQ(field.game.hero.cell.x, c.x);
    EXPECT_EQ(field.game.hero.cell.y, c.y);
  }
}

TEST(HeroKeys, TurnsWithoutMovingTowardABlockedCellAPersonOrTheEdge) {
  struct Case {
    const char* what;
    float x;
    float y;
    int key;
    Facing facing;
  };
  // The city is 12 x 12, so 11 is the last cell on both axes. Cell (6, 5) is blocked and a person
  // stands on (5, 4), one to the right of and one above a hero on (5, 5).
  const Case cases[] = {
      {"a blocked cell", 5, 5, kKeyRight, Facing::Right},
      {"a person standing there", 5, 5, kKeyUp, Facing::Up},
      {"the left edge", 0, 5, kKeyLeft, Facing::Left},
      {"the top edge", 5, 0, kKeyUp, Facing::Up},
      {"the right edge", 11, 5, kKeyRight, Facing::Right},
      {"the bottom edge", 5, 11, kKeyDown, Facing::Down},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    field.Load(OpenCity({{6, 5}}, "1  0 m 1 5 4 a"));
    // The starting facing always differs from the expected one, so the check proves that he
    // turned. The person's mark must already count when the key is handled, since only this one
    // frame is run.
    PlaceHero(field.game, c.x, c.y, c.key == kKeyDown ? Facing::Left : Facing::Down);
    field.Frame({c.key});
    EXPECT_EQ(field.game.hero.facing, c.facing);
    EXPECT_EQ(field.game.hero.cell.x, c.x);
    EXPECT_EQ(field.game.hero.cell.y, c.y);
    EXPECT_EQ(field.game.hero.drawnPosition.x, c.x);
  }
}

// A step is 0.12 cell per frame. Eight frames cover 0.96 and the ninth only the remaining 0.04,
// ending exactly on the cell. The frame that reads the key starts the step but does not glide yet,
// and the standing pose returns one frame after the glide ends.
TEST(HeroGlide, OneStepGlidesNineFramesAndTheStandingPoseWaitsForItsEnd) {
  FieldGame field;
  field.Load(OpenCity({}, "0"));
  PlaceHero(field.game, 2, 3);
  field.game.hero.animationCounter = 0;
  field.Frame({kKeyRight});
  EXPECT_EQ(field.game.hero.cell.x, 3.0f) << "the cell changes at once";
  EXPECT_EQ(field.game.hero.drawnPosition.x, 2.0f);
  EXPECT_EQ(field.game.hero.animationCounter, 0);
  int glideFrames = 0;
  // The exact comparison holds because the last glide frame lands on the cell's own value. The
  // limit of 20 only ends the loop if that never happens.
  while (field.game.hero.drawnPosition.x != field.game.hero.cell.x && glideFrames < 20) {
    float before = field.game.hero.drawnPosition.x;
    field.Frame();
    ++glideFrames;
    float moved = field.game.hero.drawnPosition.x - before;
    // The ninth frame is left out because it moves only the 0.04 that remains.
    if (glideFrames < 9) {
      EXPECT_NEAR(moved, 0.12f, 1e-4f) << "frame " << glideFrames;
    }
    // Released keys do not stop the glide or reset the counter while it lasts.
    EXPECT_EQ(field.game.hero.animationCounter, glideFrames);
  }
  EXPECT_EQ(glideFrames, 9);
  EXPECT_EQ(field.game.hero.drawnPosition.y, 3.0f);
  field.Frame();
  EXPECT_EQ(field.game.hero.animationCounter, kStandingPose);
}

TEST(HeroGlide, HeldArrowsAreNotReadWhileGliding) {
  FieldGame field;
  field.Load(OpenCity({}, "0"));
  PlaceHero(field.game, 5, 5);
  field.Frame({kKeyRight});
  // Four frames cover 0.48 cell, so the glide is still running when the last of them sees Up held.
  field.Frames(4, {kKeyUp});
  EXPECT_EQ(field.game.hero.cell.x, 6.0f);
  EXPECT_EQ(field.game.hero.cell.y, 5.0f);
  EXPECT_EQ(field.game.hero.facing, Facing::Right);
}

// One step takes ten frames: one that reads the key and nine that glide. The integer division
// (frame + 9) / 10 gives 1 for frames 1 to 10, 2 for 11 to 20 and 3 for 21 to 30.
TEST(HeroGlide, HoldingAnArrowWalksOneCellEveryTenFrames) {
  FieldGame field;
  field.Load(OpenCity({}, "0"));
  PlaceHero(field.game, 2, 3);
  field.game.hero.animationCounter = 0;
  for (int frame = 1; frame <= 30; ++frame) {
    field.Frame({kKeyRight});
    // A new step starts in frames 1, 11 and 21.
    EXPECT_EQ(field.game.hero.cell.x, 2.0f + static_cast<float>((frame + 9) / 10)) << "frame " << frame;
  }
  EXPECT_EQ(field.game.hero.drawnPosition.x, 5.0f);
  // Three steps of nine glide frames make 27. The key is held when each glide ends, so the next
  // step begins without passing through the standing pose, and the frame that starts a step does
  // not count.
  EXPECT_EQ(field.game.hero.animationCounter, 27) << "the counter goes on across steps";
  field.Frame({kKeyRight});
  EXPECT_EQ(field.game.hero.cell.x, 6.0f);
  EXPECT_EQ(field.game.hero.animationCounter, 27);
}

// A person moves 0.05 cell per frame. Reaching a route point takes a frame of its own, in which
// only the target and route index change; position and counter stay as they are.
TEST(PersonRoute, StepsTowardItsTargetAndWaitsAFrameAtEachRoutePoint) {
  FieldGame field;
  field.Load(OpenCity({}, "1  0 m 2  2 2  4 2  a"));
  PlaceHero(field.game, 7, 9);  // off the person's row and column: nothing to yield to
  Walker& walker = field.game.city.people[0];

  field.Frame();  // standing on its target: the next route point becomes the target
  EXPECT_EQ(walker.position.x, 2.0f);
  EXPECT_EQ(walker.target.x, 4.0f);
  EXPECT_EQ(walker.routeIndex, 1);
  EXPECT_EQ(walker.animationCounter, 8);

  field.Frame();
  EXPECT_NEAR(walker.position.x, 2.05f, 1e-5f);
  EXPECT_EQ(walker.position.y, 2.0f);
  EXPECT_EQ(walker.facing, Facing::Right);
  EXPECT_EQ(walker.animationCounter, 9);

  // The first step was already made above, so counting starts at 1.
  int frames = 1;
  while (walker.position.x != 4.0f && frames < 100) {
    float before = walker.position.x;
    field.Frame();
    ++frames;
    EXPECT_LE(walker.position.x - before, 0.0500001f);
    EXPECT_GT(walker.position.x, before);
  }
  // Two cells need 2 / 0.05 = 40 steps. Adding up 0.05 in floats may leave a tiny rest, which
  // takes one more.
  EXPECT_GE(frames, 40);
  EXPECT_LE(frames, 41);
  EXPECT_EQ(walker.animationCounter, 8 + frames);

  const std::int32_t counter = walker.animationCounter;
  field.Frame();  // at the last point: back to the first one
  // The route is a ring: after the last index comes 0 again, so the person walks back to the first
  // point.
  EXPECT_EQ(walker.routeIndex, 0);
  EXPECT_EQ(walker.target.x, 2.0f);
  EXPECT_EQ(walker.position.x, 4.0f);
  EXPECT_EQ(walker.animationCounter, counter);
  field.Frame();
  EXPECT_NEAR(walker.position.x, 3.95f, 1e-5f);
  EXPECT_EQ(walker.facing, Facing::Left);
}

// Both axes move in the same frame, 0.05 each, and a vertical move decides the facing. In the last
// case 0.03 is less than a step, so the person lands exactly on the target; he keeps his facing,
// yet the counter still goes on.
TEST(PersonRoute, StepsOnBothAxesAndFacesTheVerticalOne) {
  struct Case {
    const char* what;
    float targetX;
    float targetY;
    float x;
    float y;
    Facing facing;
  };
  const Case cases[] = {
      {"down and right", 6, 6, 5.05f, 5.05f, Facing::Down},
      {"up and left", 4, 4, 4.95f, 4.95f, Facing::Up},
      {"down only", 5, 6, 5, 5.05f, Facing::Down},
      {"up only", 5, 4, 5, 4.95f, Facing::Up},
      {"closer than a step: arrives without turning", 5.03f, 5, 5.03f, 5, Facing::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    field.Load(OpenCity({}, "1  0 m 1 5 5 a"));
    // The hero shares neither row nor column with the person, so yielding cannot affect the step.
    PlaceHero(field.game, 0, 0);
    Walker& walker = field.game.city.people[0];
    // The target is overwritten by hand. It differs from the position, so the frame makes a step
    // instead of taking the next route point.
    walker.target = {c.targetX, c.targetY};
    walker.facing = Facing::Left;
    field.Frame();
    EXPECT_NEAR(walker.position.x, c.x, 1e-5f);
    EXPECT_NEAR(walker.position.y, c.y, 1e-5f);
    EXPECT_EQ(walker.facing, c.facing);
    EXPECT_EQ(walker.animationCounter, 9);
  }
}

// The next point of a one-point route is the same point, so each frame finds him already at his
// target. That is why the counter still shows the standing pose after 200 frames.
TEST(PersonRoute, APersonWithOneRoutePointStandsOnItForGood) {
  FieldGame field;
  field.Load(OpenCity({}, "1  0 m 1 4 4 a"));
  PlaceHero(field.game, 4, 8);
  field.Frames(200);
  const Walker& walker = field.game.city.people[0];
  EXPECT_EQ(walker.position.x, 4.0f);
  EXPECT_EQ(walker.position.y, 4.0f);
  EXPECT_EQ(walker.animationCounter, 8);
  // The array is indexed [x][y], and a mark is 100 plus the person's index.
  EXPECT_EQ(field.game.city.occupancy[4][4], 100);
}

TEST(PersonMarks, APersonBetweenTwoCellsMarksBothWithItsNumber) {
  FieldGame field;
  field.Load(OpenCity({}, "2  0 m 1 9 9 a  0 m 2  2 2  3 3 b"));
  PlaceHero(field.game, 6, 6);
  // Eleven steps of 0.05 bring the second person to about (2.55, 2.55). Rounding each axis down
  // and up gives 2 and 3, hence four marked cells.
  field.Frames(12);  // one frame to take the target, then 11 steps: both axes between cells
  const CityMap& city = field.game.city;
  EXPECT_EQ(city.occupancy[9][9], 100);
  EXPECT_EQ(city.occupancy[2][2], 101);
  EXPECT_EQ(city.occupancy[3][2], 101);
  EXPECT_EQ(city.occupancy[2][3], 101);
  EXPECT_EQ(city.occupancy[3][3], 101);
  EXPECT_EQ(city.occupancy[4][3], 0);
}

// People do not test for blocked cells; the route alone leads them. Their marks overwrite what the
// cell held and are cleared to 0 when they move on, so the 1 of the blocked tile is lost.
TEST(PersonMarks, APersonCrossingABlockedCellFreesIt) {
  FieldGame field;
  field.Load(OpenCity({{3, 2}}, "1  0 m 3  2 2  4 2  4 9  a"));
  PlaceHero(field.game, 7, 8);
  // The blocked tile is already marked 1 after Load, before any frame has run.
  EXPECT_EQ(field.game.city.occupancy[3][2], 1);
  const Walker& walker = field.game.city.people[0];
  for (int frame = 0; frame < 100 && walker.position.x != 4.0f; ++frame)
    field.Frame();
  ASSERT_EQ(walker.position.x, 4.0f);
  EXPECT_EQ(field.game.city.occupancy[3][2], 0);
  EXPECT_EQ(field.game.city.occupancy[4][2], 100);
  // The freed cell can be walked on.
  PlaceHero(field.game, 3, 3, Facing::Down);
  field.Frame({kKeyUp});
  EXPECT_EQ(field.game.hero.cell.y, 2.0f);
}

// Range is measured on each axis from the hero, and ten cells still count as near. Beyond that a
// person neither moves nor keeps the marks it made while in range.
TEST(PersonRange, PeopleMoreThanTenCellsAwayStandStillAndLeaveTheirCellsFree) {
  struct Case {
    const char* what;
    float heroX;
    float heroY;
    bool moves;
  };
  const Case cases[] = {
      {"exactly ten cells in x", 15, 5, true}, {"exactly ten cells in y", 5, 15, true},
      {"eleven cells in x", 16, 5, false},     {"eleven cells in y", 5, 16, false},
      {"eleven cells left", -6, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    field.Load(CityText(30, 30, 0, {}, "1  0 m 2  5 5  5 6  a"));
    PlaceHero(field.game, 5, 5);
    field.Frame();  // in range: marks its cell and takes its target
    ASSERT_EQ(field.game.city.occupancy[5][5], 100);
    PlaceHero(field.game, c.heroX, c.heroY);
    // Three frames are enough to tell a walker from one that stands: in range he is already below
    // row 5.
    field.Frames(3);
    const Walker& walker = field.game.city.people[0];
    EXPECT_EQ(walker.position.y != 5.0f, c.moves);
    EXPECT_EQ(field.game.city.occupancy[5][5] == 100, c.moves);
  }
}

// A person on the hero's row or column walks on while the distance is at least one cell and waits
// below that. From (5, 1) toward a hero on (5, 5) he stops near 4.05.
TEST(PersonYield, APersonWalkingAtTheHeroStopsBelowOneCellAndGoesOnWhenHeLeaves) {
  struct Case {
    const char* what;
    std::string people;
    float heroX;
    float heroY;
    int heroKey;  // the key that takes the hero out of the person's way
  };
  // The steps add up in floats, so coming from above or from the left the person stops a hair
  // short of one cell instead of at 0.95.
  const Case cases[] = {
      {"down the hero's column", "1  0 m 2  5 1  5 9  a", 5, 5, kKeyRight},
      {"up the hero's column", "1  0 m 2  5 9  5 1  a", 5, 5, kKeyLeft},
      {"right along the hero's row", "1  0 m 2  1 5  9 5  a", 5, 5, kKeyDown},
      {"left along the hero's row", "1  0 m 2  9 5  1 5  a", 5, 5, kKeyUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    field.Load(OpenCity({}, c.people));
    PlaceHero(field.game, c.heroX, c.heroY);
    // The approach is three cells, about 60 steps, so most of the 150 frames test that the person
    // keeps waiting.
    field.Frames(150);
    const Walker& walker = field.game.city.people[0];
    // The person shares one coordinate with the hero, so that term is zero and the sum is the
    // plain distance along the line.
    float distance = std::fabs(walker.position.x - c.heroX) + std::fabs(walker.position.y - c.heroY);
    EXPECT_LT(distance, 1.0f);
    EXPECT_GT(distance, 0.949f);
    EXPECT_TRUE(walker.position.x == c.heroX || walker.position.y == c.heroY);
    EXPECT_EQ(walker.animationCounter, kStandingPose);
    // Its marks cover the hero's own cell.
    EXPECT_EQ(field.game.city.occupancy[5][5], 100);

    field.Frame({c.heroKey});
    // Ten frames outlast the hero's glide of nine, so he has fully left the line before the next
    // step is measured.
    field.Frames(10);
    float x = walker.position.x;
    float y = walker.position.y;
    field.Frame();
    EXPECT_TRUE(walker.position.x != x || walker.position.y != y)
        << "still waiting after the hero stepped aside";
    EXPECT_NE(walker.animationCounter, kStandingPose);
  }
}

// One step of a person near the hero's row or column: where it ends and whether it shows the
// standing pose. The rule looks at where the person stands, not at where it is going.
TEST(PersonYield, OneStepNearTheHerosRowOrColumn) {
  struct Case {
    const char* what;
    FloatPoint hero;
    FloatPoint from;
    FloatPoint target;
    FloatPoint to;
    std::int32_t counter;
  };
  // At distance 1 the step is still made, at 0.95 it is not. Crossing the hero's column sideways
  // moves the person but keeps the counter at 8. The vertical part comes first: from (2, 4.97) y
  // reaches 5, the hero's row, and x then stays 2 although the target is at 4.
  const Case cases[] = {
      {"exactly one cell above him: one more step", {5, 5}, {5, 4}, {5, 9}, {5, 4.05f}, 9},
      {"0.95 cell above him: waits", {5, 5}, {5, 4.05f}, {5, 9}, {5, 4.05f}, 8},
      {"exactly one cell left of him: one more step", {5, 5}, {4, 5}, {9, 5}, {4.05f, 5}, 9},
      {"0.95 cell left of him: waits", {5, 5}, {4.05f, 5}, {9, 5}, {4.05f, 5}, 8},
      {"two cells above him: walks", {5, 5}, {5, 3}, {5, 9}, {5, 3.05f}, 9},
      {"within a cell and walking away: waits too", {5, 5}, {5, 4.5f}, {5, 1}, {5, 4.5f}, 8},
      {"crossing his column: moves on in the standing pose", {5, 5}, {5, 2}, {7, 2}, {5.05f, 2}, 8},
      {"a vertical step that lands on his row keeps its x", {8, 5}, {2, 4.97f}, {4, 5}, {2, 5}, 8},
      {"a diagonal step off his lines moves both ways", {8, 8}, {2, 2}, {4, 4}, {2.05f, 2.05f}, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    field.Load(OpenCity({}, "1  0 m 1 1 1 a"));
    PlaceHero(field.game, c.hero.x, c.hero.y);
    Walker& walker = field.game.city.people[0];
    // Position and target replace what the city text gave, so the single frame starts from the
    // case's own situation.
    walker.position = c.from;
    walker.target = c.target;
    field.Frame();
    EXPECT_NEAR(walker.position.x, c.to.x, 1e-5f);
    EXPECT_NEAR(walker.position.y, c.to.y, 1e-5f);
    EXPECT_EQ(walker.animationCounter, c.counter);
  }
}

// The person passes in the next column, so he is never closer than one cell.
TEST(PersonYield, APersonOneCellOffTheHeroesLineWalksPastHim) {
  FieldGame field;
  field.Load(OpenCity({}, "1  0 m 2  6 1  6 9  a"));
  PlaceHero(field.game, 5, 5);
  const Walker& walker = field.game.city.people[0];
  int frames = 0;
  while (walker.position.y != 9.0f && frames < 300) {
    field.Frame();
    ++frames;
  }
  EXPECT_EQ(walker.position.y, 9.0f);
  // Eight cells are 160 steps, plus one for float rounding and one frame to take the first target.
  // There is no room left for a frame spent waiting.
  EXPECT_LE(frames, 1 + 161);
}

// The two scenarios have 2 and 3 nodes, so the node count tells whose scenario was loaded. Person
// 1 stands on (5, 6), directly below the hero, who faces down.
class TalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    field.WriteScenario("first", 2);
    field.WriteScenario("second", 3);
    field.Load(OpenCity({}, "2  0 m 1 1 1 first  0 m 1 5 6 second"));
    PlaceHero(field.game, 5, 5, Facing::Down);
    field.Frame();  // the people mark their cells
  }
  FieldGame field;
};

TEST_F(TalkTest, EnterTowardAPersonStartsTheConversationAndEndsTheFrame) {
  Game& game = field.game;
  // Node 7 stands for a place left over from an earlier conversation. It lies beyond the 3 nodes
  // of the new scenario, so starting a talk has to reset it to 0.
  game.talk.currentNode = 7;
  // Right is held as well. Frame returns true as soon as the talk begins, before the arrow key can
  // turn or move the hero.
  EXPECT_TRUE(field.Frame({kKeyEnter, kKeyRight}));
  EXPECT_EQ(game.gameState, GameState::Dialogue);
  EXPECT_EQ(game.conversationPartner, 1);
  EXPECT_EQ(game.talk.nodes.size(), 3u) << "the partner's scenario was not loaded";
  EXPECT_EQ(game.talk.currentNode, 0u);
  // Neither the people nor the hero moved in that frame.
  EXPECT_EQ(game.hero.cell.x, 5.0f);
  EXPECT_EQ(game.hero.facing, Facing::Down);
}

TEST_F(TalkTest, TalkingNeedsANewlyPressedEnterAndAPersonInFront) {
  struct Case {
    const char* what;
    float personY;  // where person 1 stands; its route point stays (5, 6)
    Facing facing;
    bool heldBefore;
    bool talks;
  };
  const Case cases[] = {
      {"a person right in front", 6, Facing::Down, false, true},
      {"Enter held since the previous frame", 6, Facing::Down, true, false},
      {"facing away from the person", 6, Facing::Up, false, false},
      {"facing sideways", 6, Facing::Left, false, false},
      {"a person 0.25 cell past the cell in front", 6.25f, Facing::Down, false, true},
      {"a person 0.35 cell past the cell in front", 6.35f, Facing::Down, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game& game = field.game;
    // The cases share one game, and a talk in the previous case has left the state at Dialogue.
    game.gameState = GameState::Field;
    Walker& walker = game.city.people[1];
    walker.position = walker.target = {5, c.personY};
    field.Frame();  // marks the cells it now covers; a route of one point does not move it
    if (c.heldBefore) {
      game.hero.facing = Facing::Up;  // pressed toward nobody
      field.Frame({kKeyEnter});
    }
    game.hero.facing = c.facing;
    bool ended = field.Frame({kKeyEnter});
    EXPECT_EQ(ended, c.talks);
    EXPECT_EQ(game.gameState, c.talks ? GameState::Dialogue : GameState::Field);
    // A frame with no keys releases Enter, so the next case starts with it up.
    field.Frame();
  }
}

TEST_F(TalkTest, TalkingUsesTheHerosCellWhileHeStillGlides) {
  Game& game = field.game;
  game.hero.cell = {5, 5};
  // The glide still has 0.6 cell to go. Arrow keys are ignored in that time, but Enter is not, and
  // the cell in front is counted from (5, 5).
  game.hero.drawnPosition = {4.4f, 5};
  EXPECT_TRUE(field.Frame({kKeyEnter}));
  EXPECT_EQ(game.conversationPartner, 1);
}

TEST_F(TalkTest, TheCellInFrontMustLieInsideTheMap) {
  Game& game = field.game;
  // A mark left on a cell beyond the map edge answers nobody.
  game.city.occupancy[5][12] = 101;
  game.city.people[1].position = {5, 12};
  game.city.people[1].route = {{5, 12}};
  PlaceHero(game, 5, 11, Facing::Down);
  EXPECT_FALSE(field.Frame({kKeyEnter}));
  PlaceHero(game, 0, 0, Facing::Up);
  // This frame releases Enter, so the next one sees a new press. The cell in front of (0, 0) is
  // then (0, -1).
  EXPECT_FALSE(field.Frame());
  EXPECT_FALSE(field.Frame({kKeyEnter}));
  EXPECT_EQ(game.gameState, GameState::Field);
}

TEST(SwitchCity, DigitKeysLoadTheirCityInEveryStateAndPlaceTheHero) {
  struct Case {
    const char* what;
    std::initializer_list<int> held;
    std::int32_t city;
    float x;
    float y;
  };
  const Case cases[] = {
      {"nothing held", {}, 5, 7, 7},
      {"digit 1", {kKeyDigit1}, 1, 1, 0},
      {"digit 2", {kKeyDigit2}, 2, 0, 0},
      {"both: city 1, then city 2", {kKeyDigit1, kKeyDigit2}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FieldGame field;
    // The text gives width, height, the tiles and the number of people: city 1 is 4 x 1 and city 2
    // is 2 x 3, both without people.
    field.folder.WriteText("data\\city1.txt", "4 1  0 0 0 0  0");
    field.folder.WriteText("data\\city2.txt", "2 3  0 0 0 0 0 0  0");
    field.Load("0 0  0", 5);
    Game& game = field.game;
    PlaceHero(game, 7, 7, Facing::Left);
    game.hero.drawnPosition = {6.5f, 7};
    game.hero.animationCounter = 13;
    game.gameState = GameState::Battle;
    field.headless.held.assign(c.held);
    // No frame is run here, so the held keys must be read by hand before SwitchCity looks at them.
    field.headless.ReadKeys();
    // The digits are checked one after the other, so with both held city 1 is loaded and then
    // replaced by city 2. The hero gets a new cell and drawn position; facing, counter and game
    // state stay.
    SwitchCity(game);
    EXPECT_EQ(game.city.cityNumber, c.city);
    EXPECT_EQ(game.hero.cell.x, c.x);
    EXPECT_EQ(game.hero.cell.y, c.y);
    EXPECT_EQ(game.hero.drawnPosition.y, c.y);
    EXPECT_EQ(game.hero.facing, Facing::Left);
    EXPECT_EQ(game.hero.animationCounter, 13);
    EXPECT_EQ(game.gameState, GameState::Battle);
    if (c.city == 2) {
      EXPECT_EQ(game.city.height, 3);
    }
  }
}

}  // namespace
}  // namespace tsumiki::testing
