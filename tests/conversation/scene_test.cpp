// Scenes: the steps of a node reached by a plain advance walk the hero, or a figure they bring.
#include "conversation_fixture.h"

namespace tsumiki::testing {
namespace {

using Events = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Sets up an open map of 20 by 20 cells with the hero standing on (5, 5). Tests load a scene,
// press Enter to go from node 0 to node 1, which switches the game to GameState::Scene, and then
// run frames. While talk.stepPending is true, the next frame takes a step from the node into
// talk.activeStep; once no step is left, a frame returns to the dialogue. PlayScene runs the
// remaining frames and gives their number, written in the tests as walking frames + 1 for the
// closing one.
class SceneTest : public ConversationTest {
 protected:
  SceneTest() : ConversationTest(WriteFigureSheet) {
    OpenCity(20, 20);
    PlaceHero(5, 5);
  }

  // Cell and drawn position must be set together. If they differed, the hero would start with a
  // glide still to finish and the frame counts would be off.
  void PlaceHero(float x, float y) {
    game.hero.cell = {x, y};
    game.hero.drawnPosition = {x, y};
    game.hero.facing = Facing::Up;
    game.hero.animationCounter = kStandingPose;
  }

  // Node 1 owns the given step blocks; node 0 leads to it by a plain advance.
  void LoadScene(const std::string& stepBlocks, int stepCount) {
    Load("3  0 0 0 0 始め  1 0 1 -1 7 0 歩く  2 0 0 0 着いた  -1  " + std::to_string(stepCount) + "  " +
         stepBlocks);
  }
};

TEST_F(SceneTest, APlainAdvanceIntoANodeWithStepsWalksEachStepThenShowsTheNode) {
  LoadScene("0 1 0 1 6 5   1 1 0 1 6 7", 2);
  EXPECT_TRUE(Enter()) << "the frame that starts a scene ends at once";
  EXPECT_EQ(game.gameState, GameState::Scene);
  EXPECT_EQ(game.talk.currentNode, 1u);
  EXPECT_EQ(Queue(), (Events{{-1, 7}})) << "the scene node was entered by a plain advance";

  // One cell along x: eight glides of 0.12 and a last short one. Two cells along y: sixteen and
  // one. The steps follow each other with no dialogue frame between them; one more frame finds
  // the queue empty and hands back to the dialogue.
  for (int frame = 1; frame <= 26; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_FALSE(Frame());
    EXPECT_EQ(game.gameState, GameState::Scene);
    // Eight glides cover 0.96 of the cell, and the ninth frame snaps the last 0.04. The second
    // step must not have moved y yet.
    if (frame == 9) {
      EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 6.0f);
      EXPECT_FLOAT_EQ(game.hero.drawnPosition.y, 5.0f);
    }
  }
  EXPECT_TRUE(Frame()) << "the frame that ends a scene ends at once";
  EXPECT_EQ(game.gameState, GameState::Dialogue);
  EXPECT_EQ(game.talk.currentNode, 1u) << "the conversation resumes on the scene's node";
  EXPECT_FLOAT_EQ(game.hero.cell.x, 6.0f);
  EXPECT_FLOAT_EQ(game.hero.cell.y, 7.0f);
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 6.0f);
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.y, 7.0f);
  EXPECT_TRUE(game.talk.nodes[1].steps.empty()) << "a step is spent once played";

  // Node 1 has no steps left and node 2 never had any, so this is an ordinary advance within the
  // dialogue.
  EXPECT_FALSE(Enter());
  EXPECT_EQ(game.talk.currentNode, 2u);
  EXPECT_EQ(game.gameState, GameState::Dialogue);
}

TEST_F(SceneTest, TheHeroFacesTheWayHeMovesAndHisAnimationRuns) {
  // Right, left, down and up one cell each: eight moving frames and one short snap per cell.
  LoadScene("0 1 0 4 6 5 5 5 5 6 5 5", 1);
  Enter();
  const Facing facings[] = {Facing::Right, Facing::Left, Facing::Down, Facing::Up};
  for (int frame = 1; frame <= 36; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Frame();
    // Each cell takes nine frames, so frames 1 to 9 give index 0, frames 10 to 18 give index 1,
    // and so on up to 36.
    EXPECT_EQ(game.hero.facing, facings[(frame - 1) / 9]);
    EXPECT_EQ(game.hero.animationCounter, kStandingPose + frame) << "the walking frames advance every frame";
  }
  // Equal to the number of route points, which means the route is used up. It takes one more frame
  // to leave the scene.
  EXPECT_EQ(game.talk.activeStep.currentPoint, 4);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(game.gameState, GameState::Dialogue);
}

TEST_F(SceneTest, AGlideGoesAlongXFirstThenAlongY) {
  LoadScene("0 1 0 1 7 7", 1);
  Enter();
  // Sixteen glides bring x to 6.92. The 0.08 still missing is less than one glide, so the next
  // frame snaps x to 7 and already spends a glide on y.
  for (int frame = 1; frame <= 16; ++frame)
    Frame();
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.y, 5.0f) << "y waits until x has arrived";
  EXPECT_EQ(game.hero.facing, Facing::Right);
  EXPECT_FLOAT_EQ(game.hero.cell.x, 7.0f) << "the cell jumps to the point; the picture glides";
  EXPECT_FLOAT_EQ(game.hero.cell.y, 7.0f);
  Frame();
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 7.0f);
  EXPECT_NEAR(game.hero.drawnPosition.y, 5.12f, 1e-5) << "the frame of the last x snap already moves y";
  EXPECT_EQ(game.hero.facing, Facing::Down);
  EXPECT_EQ(PlayScene(), 16 + 1) << "fifteen more glides along y, a snap, and the frame that ends the scene";
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.y, 7.0f);
}

// The map is reloaded at 10 by 10 so that coordinate 10 is the first one outside. The route tries
// both taken cells, (6, 5) and (5, 6), and one point beyond each of the four edges before the only
// usable point, (7, 5).
TEST_F(SceneTest, RoutePointsOutsideTheMapOrOnATakenCellAreSkipped) {
  OpenCity(10, 10);
  game.city.occupancy[6][5] = 1;                // a blocking tile
  game.city.occupancy[5][6] = kPersonMark + 0;  // a person standing there
  LoadScene("0 1 0 7  6 5  -1 5  10 5  5 6  5 10  5 -1  7 5", 1);
  Enter();
  for (int frame = 1; frame <= 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Frame();
    EXPECT_EQ(game.talk.activeStep.currentPoint, frame) << "a skipped point only moves the index on";
    EXPECT_FLOAT_EQ(game.hero.cell.x, 5.0f);
    EXPECT_FLOAT_EQ(game.hero.cell.y, 5.0f);
    EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 5.0f);
    EXPECT_FLOAT_EQ(game.hero.drawnPosition.y, 5.0f);
  }
  // The way from (5, 5) to (7, 5) runs straight over (6, 5), which is taken. Only the route point
  // itself is tested, not the cells the picture glides across.
  EXPECT_EQ(PlayScene(), 17 + 1) << "then two cells to the last point, (7, 5)";
  EXPECT_FLOAT_EQ(game.hero.cell.x, 7.0f);
  EXPECT_FLOAT_EQ(game.hero.cell.y, 5.0f);
}

// The counterpart to the skipped points: on a map of 10 cells, 9 is the highest valid coordinate
// on both axes.
TEST_F(SceneTest, ThePointOnTheMapsLastCellIsInside) {
  OpenCity(10, 10);
  PlaceHero(8, 9);
  LoadScene("0 1 0 1 9 9", 1);
  Enter();
  EXPECT_EQ(PlayScene(), 9 + 1);
  EXPECT_FLOAT_EQ(game.hero.cell.x, 9.0f);
}

// The three steps are a hero step with no points, a step with target 4 and a normal walk to (6,
// 5). Each of the first two uses up one frame and moves nobody, even though the second has a
// point.
TEST_F(SceneTest, StepsWithoutPointsOrWithAPositiveTargetEndAtOnce) {
  LoadScene("0 1 0 0   1 1 4 1 9 9   2 1 0 1 6 5", 3);
  Enter();
  Frame();
  EXPECT_EQ(game.gameState, GameState::Scene);
  EXPECT_TRUE(game.talk.stepPending) << "a step without points is finished in the frame it is taken";
  Frame();
  EXPECT_TRUE(game.talk.stepPending) << "target 4 names no figure";
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 5.0f);
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.y, 5.0f);
  EXPECT_EQ(game.hero.animationCounter, kStandingPose) << "nothing moved";
  EXPECT_EQ(PlayScene(), 9 + 1);
  EXPECT_FLOAT_EQ(game.hero.cell.x, 6.0f);
}

TEST_F(SceneTest, AFigureAppearsWalksItsRouteAndStandsUntilTheSceneIsOver) {
  game.city.occupancy[9][9] = 1;
  LoadScene("0 1 -1 3 2 2 9 9 4 2 neko   1 1 0 1 6 5", 2);
  // Read before the scene starts, because a step leaves its node when it is played.
  int sheet = game.talk.nodes[1].steps[0].figureImage;
  Enter();

  Frame();
  ASSERT_EQ(game.talk.figures.size(), 1u);
  // A reference into the vector, valid only while no figure is added or removed. The checks after
  // the hero's step therefore index the list again.
  const SceneFigure& figure = game.talk.figures[0];
  EXPECT_EQ(figure.spriteImage, sheet);
  EXPECT_FLOAT_EQ(figure.position.x, 2.0f) << "it appears on its first point";
  EXPECT_FLOAT_EQ(figure.position.y, 2.0f);
  Frame();
  EXPECT_FLOAT_EQ(figure.position.x, 2.0f) << "its blocked point is skipped like the hero's";

  // Frame 1 placed the figure and frame 2 skipped (9, 9), so the two cells to (4, 2) take frames 3
  // to 19. The position counts glides from frame 3, as in 2.12 there, but the animation counter
  // has been running since frame 1. Frame 19 is left out of both checks because it snaps the
  // position and resets the counter.
  for (int frame = 3; frame <= 19; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    Frame();
    EXPECT_EQ(figure.facing, Facing::Right);
    if (frame < 19) {
      EXPECT_NEAR(figure.position.x, 2.0f + 0.12f * static_cast<float>(frame - 2), 1e-4);
      EXPECT_EQ(figure.animationCounter, kStandingPose + frame);
    }
  }
  EXPECT_FLOAT_EQ(figure.position.x, 4.0f);
  EXPECT_EQ(figure.animationCounter, kStandingPose) << "it stands once its route is walked";
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 5.0f) << "the hero waited";
  EXPECT_EQ(game.hero.animationCounter, kStandingPose);

  // Nine frames for the hero's one cell. The scene then needs one more frame to find no further
  // step.
  for (int frame = 20; frame <= 28; ++frame)
    Frame();
  EXPECT_FLOAT_EQ(game.hero.drawnPosition.x, 6.0f);
  ASSERT_EQ(game.talk.figures.size(), 1u) << "the figure stays while the scene goes on";
  EXPECT_FLOAT_EQ(game.talk.figures[0].position.x, 4.0f);

  EXPECT_TRUE(Frame());
  EXPECT_EQ(game.gameState, GameState::Dialogue);
  EXPECT_TRUE(game.talk.figures.empty()) << "the figure leaves with the end of the scene";
}

// In each case the step belongs to node 2 and walks to (6, 5). The first three reach node 2 by a
// link, a menu pick and a skip, and its step must stay unplayed. In the last, node 2 has the
// condition (3, 1), the same one that gets node 1 skipped in the case before, yet its scene runs.
TEST_F(SceneTest, OnlyAPlainAdvancePlaysASceneButAFailingConditionDoesNotStopIt) {
  struct Case {
    const char* what;
    const char* text;
    // How often the cursor moves down before the pick; 0 picks the first row.
    int downs;  // -1: no menu
    std::uint32_t node;
    GameState state;
  };
  const char* steps = "-1  1  0 2 0 1 6 5";
  const Case cases[] = {
      {"a node reached by a single link shows its text", "3  0 0 0 1 2 始め  1 0 0 0 越される  2 0 0 0 歩く",
       -1, 2, GameState::Dialogue},
      {"a node reached by a pick shows its text", "3  0 0 0 2 1 0 始め  1 0 0 0 選択  2 0 0 0 歩く", 0, 2,
       GameState::Dialogue},
      {"a node reached by a skip shows its text", "3  0 0 0 0 始め  1 1 3 1 0 0 飛ばされる  2 0 0 0 歩く", -1,
       2, GameState::Dialogue},
      {"a plain advance plays the steps before its conditions are looked at",
       "3  0 0 0 0 始め  1 0 0 0 前  2 1 3 1 0 0 歩く", -1, 1, GameState::Dialogue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceHero(5, 5);
    Load(std::string(c.text) + "  " + steps);
    Enter();
    if (c.downs >= 0) {
      for (int i = 0; i < c.downs; ++i)
        Press({kKeyDown});
      Enter();
    }
    // Node 1 marks the last case, where the first Enter only reaches the node before the scene and
    // a second one starts it.
    if (c.node == 1) {
      EXPECT_EQ(game.talk.currentNode, 1u);
      EXPECT_TRUE(Enter());
      EXPECT_EQ(game.gameState, GameState::Scene);
      EXPECT_EQ(game.talk.currentNode, 2u);
      EXPECT_EQ(PlayScene(), 9 + 1);
      EXPECT_EQ(game.talk.currentNode, 2u) << "after the scene the node stays, its condition untested";
    } else {
      EXPECT_EQ(game.talk.currentNode, c.node);
      // Arriving by another way shows the text and leaves the step in the node.
      EXPECT_EQ(game.talk.nodes[2].steps.size(), 1u);
    }
    EXPECT_EQ(game.gameState, c.state);
  }
}

TEST_F(SceneTest, TalkingAgainPlaysTheSceneAgain) {
  const std::string steps = "0 1 0 1 6 5";
  LoadScene(steps, 1);
  Enter();
  EXPECT_EQ(PlayScene(), 9 + 1);
  // The first run left the hero on (6, 5), the step's only point. From there he would have no cell
  // to walk and the frame count would differ.
  PlaceHero(5, 5);
  LoadScene(steps, 1);
  Enter();
  EXPECT_EQ(game.gameState, GameState::Scene);
  EXPECT_EQ(PlayScene(), 9 + 1);
}

// The figure appears in the first frame and glides towards (1, 3) in the second, so its step is
// still active when the scene is abandoned. Loading the next conversation has to drop that step
// and the figure. Otherwise the first scene frame would go on with the old route.
TEST_F(SceneTest, AStepCutShortByABattleIsNotWalkedInTheNextConversation) {
  LoadScene("0 1 -1 2 1 1 1 3 neko   1 1 0 1 6 5", 2);
  Enter();
  Frame();
  Frame();
  ASSERT_FALSE(game.talk.stepPending);
  ASSERT_EQ(game.talk.figures.size(), 1u);
  game.gameState = GameState::Field;  // a battle took over and came back to the field

  LoadScene("0 1 0 1 5 7", 1);
  EXPECT_TRUE(game.talk.figures.empty());
  Enter();
  Frame();
  EXPECT_FLOAT_EQ(game.hero.cell.y, 7.0f) << "the first frame walks the new scene's own step";
  EXPECT_EQ(game.hero.facing, Facing::Down);
  // Two cells along y take 17 frames. One has been run already, which leaves 16 and the closing
  // frame.
  EXPECT_EQ(PlayScene(), 16 + 1);
}

}  // namespace
}  // namespace tsumiki::testing
