#include "field/field_walk.h"

#include <cmath>

#include "conversation/scenario.h"
#include "kit/keys.h"
#include "records/game.h"

namespace tsumiki {
namespace {

// Positions are 32-bit floats; a step is added in double and stored back as a float.
constexpr double kHeroGlide = 0.12;
constexpr double kPersonStep = 0.05;
constexpr float kRange = 10;
constexpr float kTalkTolerance = 0.3f;
constexpr float kYieldDistance = 1;
// The walking column repeats every 24 counts; wrapping by a multiple of that keeps the picture
// and keeps the counter from overflowing in a very long run.
constexpr std::int32_t kAnimationWrap = 24 * 80'000'000;

void Animate(std::int32_t& counter) {
  counter = counter >= kAnimationWrap ? counter - kAnimationWrap + 1 : counter + 1;
}

bool InsideCity(const CityMap& city, std::int32_t x, std::int32_t y) {
  return x >= 0 && y >= 0 && x < city.width && y < city.height && x < kMaxCitySize && y < kMaxCitySize;
}

// The cell in front of a whole-numbered cell.
FloatPoint CellInFront(FloatPoint cell, Facing facing) {
  FloatPoint front = cell;
  switch (facing) {
    case Facing::Down:
      front.y += 1;
      break;
    case Facing::Left:
      front.x -= 1;
      break;
    case Facing::Right:
      front.x += 1;
      break;
    case Facing::Up:
      front.y -= 1;
      break;
  }
  return front;
}

// A whole-numbered coordinate as an index; false when it lies outside every city.
bool CellIndex(float value, std::int32_t& index) {
  if (!(value >= 0 && value < kMaxCitySize)) return false;
  index = static_cast<std::int32_t>(value);
  return true;
}

// The up to four cells a person covers: the cell of its whole parts, and the next one on an
// axis where it stands between two cells. Negative positions round down, so that a person
// between columns -1 and 0 covers column 0 and not columns 0 and 1.
void SetCoveredCells(CityMap& city, FloatPoint position, std::int32_t value) {
  double a = std::floor(position.x);
  double b = std::floor(position.y);
  double fx = position.x != a ? 1 : 0;
  double fy = position.y != b ? 1 : 0;
  const double xs[2] = {a, a + fx};
  const double ys[2] = {b, b + fy};
  for (double x : xs)
    for (double y : ys)
      if (x >= 0 && x < kMaxCitySize && y >= 0 && y < kMaxCitySize)
        city.occupancy[static_cast<int>(x)][static_cast<int>(y)] = value;
}

bool TryTalk(Game& game) {
  if (!game.keys.NewlyPressed(kKeyEnter)) return false;
  const CityMap& city = game.city;
  const FloatPoint front = CellInFront(game.hero.cell, game.hero.facing);
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (!CellIndex(front.x, x) || !CellIndex(front.y, y) || !InsideCity(city, x, y)) return false;
  std::int32_t person = city.occupancy[x][y] - kPersonMark;
  if (person < 0 || static_cast<std::size_t>(person) >= city.people.size()) return false;
  const Walker& walker = city.people[static_cast<std::size_t>(person)];
  // The mark of a person in mid-step covers two cells; only one that has nearly arrived answers.
  if (!(std::fabs(walker.position.x - front.x) < kTalkTolerance &&
        std::fabs(walker.position.y - front.y) < kTalkTolerance))
    return false;
  game.gameState = GameState::Dialogue;
  game.conversationPartner = person;
  // Kept with the nodes: a city switched in mid-conversation replaces the person, not the talk.
  game.talk.scenarioFile = walker.scenarioPath;
  LoadScenario(game);
  game.talk.currentNode = 0;
  return true;
}

// One axis of a person's step; returns the new coordinate and turns the person when it moves.
float StepAxis(float from, float to, Facing& facing, Facing towardMore, Facing towardLess) {
  float difference = to - from;
  if (std::fabs(difference) >= kPersonStep) {
    facing = difference > 0 ? towardMore : towardLess;
    return static_cast<float>(difference > 0 ? from + kPersonStep : from - kPersonStep);
  }
  return difference != 0 ? to : from;
}

void UpdatePerson(Game& game, std::size_t k) {
  CityMap& city = game.city;
  Walker& walker = city.people[k];
  const FloatPoint hero = game.hero.cell;
  SetCoveredCells(city, walker.position, 0);
  if (std::fabs(walker.position.x - hero.x) > kRange || std::fabs(walker.position.y - hero.y) > kRange)
    return;

  if (walker.position.x == walker.target.x && walker.position.y == walker.target.y) {
    if (!walker.route.empty()) {
      std::int32_t next = walker.routeIndex + 1;
      if (next < 0 || static_cast<std::size_t>(next) >= walker.route.size()) next = 0;
      walker.routeIndex = next;
      const CellPoint& point = walker.route[static_cast<std::size_t>(next)];
      walker.target = {static_cast<float>(point.x), static_cast<float>(point.y)};
    }
  } else {
    const float x = walker.position.x;
    const float y = walker.position.y;
    float newX = StepAxis(x, walker.target.x, walker.facing, Facing::Right, Facing::Left);
    float newY = StepAxis(y, walker.target.y, walker.facing, Facing::Down, Facing::Up);
    bool vertical = walker.target.y - y != 0;
    Animate(walker.animationCounter);
    // Yielding: a person in the hero's column or row does not close in on him along it. Both
    // distances are measured from where the person stood before this step.
    if (x == hero.x && (!vertical || std::fabs(y - hero.y) < kYieldDistance))
      walker.animationCounter = kStandingPose;
    else
      walker.position.y = newY;
    if (walker.position.y == hero.y && (vertical || std::fabs(x - hero.x) < kYieldDistance))
      walker.animationCounter = kStandingPose;
    else
      walker.position.x = newX;
  }
  SetCoveredCells(city, walker.position, kPersonMark + static_cast<std::int32_t>(k));
}

float GlideAxis(float from, float to) {
  float difference = to - from;
  if (std::fabs(difference) >= kHeroGlide)
    return static_cast<float>(difference > 0 ? from + kHeroGlide : from - kHeroGlide);
  return to;
}

void UpdateHero(Game& game) {
  FieldHero& hero = game.hero;
  if (hero.drawnPosition.x != hero.cell.x || hero.drawnPosition.y != hero.cell.y) {
    hero.drawnPosition.x = GlideAxis(hero.drawnPosition.x, hero.cell.x);
    hero.drawnPosition.y = GlideAxis(hero.drawnPosition.y, hero.cell.y);
    Animate(hero.animationCounter);
    return;
  }

  const Keyboard& keys = game.keys;
  if (keys.Held(kKeyUp)) {
    hero.facing = Facing::Up;
  } else if (keys.Held(kKeyDown)) {
    hero.facing = Facing::Down;
  } else if (keys.Held(kKeyRight)) {
    hero.facing = Facing::Right;
  } else if (keys.Held(kKeyLeft)) {
    hero.facing = Facing::Left;
  } else {
    hero.animationCounter = kStandingPose;
    return;
  }
  const FloatPoint next = CellInFront(hero.cell, hero.facing);
  std::int32_t x = 0;
  std::int32_t y = 0;
  if (CellIndex(next.x, x) && CellIndex(next.y, y) && InsideCity(game.city, x, y) &&
      game.city.occupancy[x][y] == 0)
    hero.cell = next;
}

}  // namespace

void SwitchCity(Game& game) {
  for (const CitySwitch& change : kCitySwitches) {
    if (!game.keys.Held(change.key)) continue;
    game.hero.cell = game.hero.drawnPosition = CellPosition(change.heroCell);
    LoadCity(game, change.city);
  }
}

bool UpdateField(Game& game) {
  if (TryTalk(game)) return true;
  for (std::size_t k = 0; k < game.city.people.size(); ++k)
    UpdatePerson(game, k);
  UpdateHero(game);
  return false;
}

}  // namespace tsumiki
