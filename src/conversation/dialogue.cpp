#include "conversation/dialogue.h"

#include <cmath>
#include <utility>

#include "common/event_queue.h"
#include "kit/keys.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr float kSceneGlide = 0.12f;  // cell per frame and axis, the hero's glide on the field

bool IsValidNode(const Game& game, std::uint32_t index) {
  return index < game.talk.nodes.size();
}

SceneNode& NodeAt(Game& game, std::uint32_t index) {
  return game.talk.nodes[index];
}

// A link or an index read from a file: negative values stand for no node at all.
std::uint32_t NodeIndex(std::int32_t link) {
  return static_cast<std::uint32_t>(link);
}

void QueueNodeEvents(Game& game, std::uint32_t index) {
  if (!IsValidNode(game, index)) return;
  for (const QueuedEvent& event : NodeAt(game, index).events)
    PushEvent(game, event.kind, event.value);
}

bool ConditionHolds(const Game& game, const NodeCondition& condition) {
  const StoryFlags& flags = game.talk.storyFlags;
  if (condition.flag < 0 || static_cast<std::size_t>(condition.flag) >= flags.size()) return false;
  return flags[static_cast<std::size_t>(condition.flag)] == condition.value;
}

bool NodeConditionsHold(const Game& game, std::uint32_t index) {
  for (const NodeCondition& condition : game.talk.nodes[index].conditions)
    if (!ConditionHolds(game, condition)) return false;
  return true;
}

// Skips forward past every node whose conditions fail, queueing the events of each node stepped
// onto. Leaves currentNode invalid when it runs off the end.
void ApplyConditions(Game& game) {
  Conversation& talk = game.talk;
  while (IsValidNode(game, talk.currentNode) && !NodeConditionsHold(game, talk.currentNode)) {
    talk.currentNode += 1;
    QueueNodeEvents(game, talk.currentNode);
  }
}

void MoveMenuCursor(Game& game) {
  Conversation& talk = game.talk;
  if (talk.choiceCursor < 0 || !IsValidNode(game, talk.currentNode)) return;
  auto optionCount = static_cast<std::int32_t>(NodeAt(game, talk.currentNode).links.size());
  if (game.keys.NewlyPressed(kKeyDown)) {
    talk.choiceCursor += 1;
    if (talk.choiceCursor >= optionCount) talk.choiceCursor -= optionCount;
  }
  if (talk.choiceCursor >= 0 && game.keys.NewlyPressed(kKeyUp)) {
    talk.choiceCursor -= 1;
    if (talk.choiceCursor < 0) talk.choiceCursor += optionCount;
  }
}

// The menu's pick: no conditions are tested and no scene starts on this path.
void PickOption(Game& game) {
  Conversation& talk = game.talk;
  const std::vector<std::int32_t>& options = NodeAt(game, talk.currentNode).links;
  std::int32_t picked = -1;
  if (talk.choiceCursor >= 0 && static_cast<std::size_t>(talk.choiceCursor) < options.size())
    picked = options[static_cast<std::size_t>(talk.choiceCursor)];
  talk.choiceCursor = -1;
  talk.currentNode = NodeIndex(picked);
  if (!IsValidNode(game, talk.currentNode)) return;

  const std::vector<std::int32_t>& optionLinks = NodeAt(game, talk.currentNode).links;
  if (optionLinks.size() == 1) {
    talk.currentNode = NodeIndex(optionLinks[0]);
    QueueNodeEvents(game, talk.currentNode);
  } else if (optionLinks.empty()) {
    talk.currentNode += 1;
    QueueNodeEvents(game, talk.currentNode);
  }
  // Two or more links: the option node itself is shown, and the next Enter offers its links.
}

void EndConversation(Game& game) {
  game.gameState = GameState::Field;
}

// One frame of the glide toward cell, x first and y only once x has arrived.
void Glide(const FloatPoint& cell, FloatPoint& drawn, Facing& facing) {
  float dx = cell.x - drawn.x;
  if (std::fabs(dx) >= kSceneGlide) {
    drawn.x += dx > 0 ? kSceneGlide : -kSceneGlide;
    facing = dx > 0 ? Facing::Right : Facing::Left;
  } else if (dx != 0) {
    drawn.x = cell.x;
  }
  if (drawn.x != cell.x) return;
  float dy = cell.y - drawn.y;
  if (std::fabs(dy) >= kSceneGlide) {
    drawn.y += dy > 0 ? kSceneGlide : -kSceneGlide;
    facing = dy > 0 ? Facing::Down : Facing::Up;
  } else if (dy != 0) {
    drawn.y = cell.y;
  }
}

// A route point the walker may stand on: inside the map and on a free cell. Any other point is
// skipped, the walker's cell staying where it was.
bool IsFreePoint(const CityMap& city, const FloatPoint& point) {
  if (!(point.x > -1.0f && point.x < static_cast<float>(city.width))) return false;
  if (!(point.y > -1.0f && point.y < static_cast<float>(city.height))) return false;
  auto x = static_cast<int>(point.x);
  auto y = static_cast<int>(point.y);
  if (x >= kMaxCitySize || y >= kMaxCitySize) return false;
  return city.occupancy[x][y] == 0;
}

// One frame of a walker on the active step's route; true once the last point is reached.
bool WalkRoute(Game& game, FloatPoint& cell, FloatPoint& drawn, Facing& facing,
               std::int32_t& animationCounter) {
  SceneStep& step = game.talk.activeStep;
  if (step.currentPoint < 0 || static_cast<std::size_t>(step.currentPoint) >= step.route.size()) return true;
  const FloatPoint& point = step.route[static_cast<std::size_t>(step.currentPoint)];
  if (IsFreePoint(game.city, point)) cell = point;
  Glide(cell, drawn, facing);
  animationCounter += 1;
  if (drawn.x == cell.x && drawn.y == cell.y) step.currentPoint += 1;
  return static_cast<std::size_t>(step.currentPoint) >= step.route.size();
}

void TakeNextStep(Game& game, SceneNode& node) {
  Conversation& talk = game.talk;
  talk.activeStep = std::move(node.steps.front());
  node.steps.erase(node.steps.begin());
  talk.activeStep.currentPoint = 0;
  talk.stepPending = false;
  if (talk.activeStep.target < 0 && !talk.activeStep.route.empty()) {
    SceneFigure figure;
    figure.spriteImage = talk.activeStep.figureImage;
    figure.position = talk.activeStep.route.front();
    figure.cell = figure.position;
    figure.facing = Facing::Down;
    figure.animationCounter = kStandingPose;
    talk.figures.push_back(figure);
  }
}

}  // namespace

bool UpdateDialogue(Game& game) {
  Conversation& talk = game.talk;
  MoveMenuCursor(game);
  if (!game.keys.NewlyPressed(kKeyEnter)) return false;
  if (!IsValidNode(game, talk.currentNode)) {
    EndConversation(game);
    return true;
  }

  if (talk.choiceCursor >= 0) {
    PickOption(game);
  } else {
    std::size_t linkCount = NodeAt(game, talk.currentNode).links.size();
    if (linkCount == 0) {
      talk.currentNode += 1;
      QueueNodeEvents(game, talk.currentNode);
      if (!IsValidNode(game, talk.currentNode)) {
        EndConversation(game);
        return true;
      }
      if (!NodeAt(game, talk.currentNode).steps.empty()) {
        game.gameState = GameState::Scene;
        return true;
      }
      ApplyConditions(game);
    } else if (linkCount == 1) {
      talk.currentNode = NodeIndex(NodeAt(game, talk.currentNode).links[0]);
      ApplyConditions(game);
    } else {
      talk.choiceCursor = 0;
    }
  }

  if (!IsValidNode(game, talk.currentNode)) {
    EndConversation(game);
    return true;
  }
  return false;
}

bool UpdateScene(Game& game) {
  Conversation& talk = game.talk;
  if (talk.stepPending) {
    if (!IsValidNode(game, talk.currentNode) || NodeAt(game, talk.currentNode).steps.empty()) {
      // The conversation resumes on the same node, without testing its conditions.
      talk.figures.clear();
      game.gameState = GameState::Dialogue;
      return true;
    }
    TakeNextStep(game, NodeAt(game, talk.currentNode));
  }

  SceneStep& step = talk.activeStep;
  if (step.target > 0 || step.route.empty()) {
    // A positive target names no figure here; it was warned about when the scenario was read.
    talk.stepPending = true;
    return false;
  }
  if (step.target == 0) {
    FieldHero& hero = game.hero;
    if (WalkRoute(game, hero.cell, hero.drawnPosition, hero.facing, hero.animationCounter))
      talk.stepPending = true;
    return false;
  }
  if (talk.figures.empty()) {  // only when the figures were cleared under a running step
    talk.stepPending = true;
    return false;
  }
  SceneFigure& figure = talk.figures.back();
  if (WalkRoute(game, figure.cell, figure.position, figure.facing, figure.animationCounter)) {
    figure.animationCounter = kStandingPose;
    talk.stepPending = true;
  }
  return false;
}

}  // namespace tsumiki
