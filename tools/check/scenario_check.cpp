// Every scenario a city names, through the game's loader, then where its links lead, the
// battles it queues, the pictures it names and the cells its scenes walk the hero to.
#include <string>

#include "checker.h"
#include "common/file_names.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "kit/files.h"

namespace tsumiki::check {
namespace {

// The options of a menu stand 30 pixels apart with the last at y 390: more than this many reach
// above the top of the screen.
constexpr std::size_t kMenuOptionsOnScreen = 14;

// Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "(" + std::to_string(x).
std::string Cell(std::int32_t x, std::int32_t y) {
  std::string cell = "(";
  cell += std::to_string(x);
  cell += ", ";
  cell += std::to_string(y);
  cell += ')';
  return cell;
}

void CheckLinks(Checker& checker, const NodePlaces& node, std::size_t nodeCount, const std::string& file) {
  for (const Placed<std::int32_t>& link : node.links) {
    if (link.value >= 0 && static_cast<std::size_t>(link.value) < nodeCount) continue;
    checker.Report(file, link.at,
                   "a link to node " + std::to_string(link.value) +
                       ", which does not exist: following it ends the conversation",
                   "a node index from 0 to " + std::to_string(nodeCount - 1));
  }
  if (node.links.size() > kMenuOptionsOnScreen) {
    checker.Report(file, node.number.at,
                   "a menu of " + std::to_string(node.links.size()) + " options reaches above the screen",
                   "at most 14 options");
  }
}

// Battles taken from the queue start one a frame, each over the one before: the player fights
// only the last of a node's battles.
void CheckBattleCount(Checker& checker, const NodePlaces& node, const std::string& file) {
  const std::size_t count = node.battles.size();
  if (count < 2) return;
  std::string named;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) named += i + 1 == count ? " and " : ", ";
    named += std::to_string(node.battles[i].value);
  }
  checker.Report(file, node.number.at,
                 "node " + std::to_string(node.number.value) + " queues battles " + named +
                     ": they start in consecutive frames, each over the one before, so the game leaves "
                     "all but the last after one frame",
                 "one battle a node");
}

// A hero step's points that the scene runner skips: outside the city, or on a blocked tile.
void CheckStep(Checker& checker, const StepPlaces& step, std::int32_t cityNumber, const CityPlaces* city,
               const std::string& file) {
  if (step.target < 0) {
    checker.CheckPicture(SpritePictureName(step.figure.value), file, step.figure.at, PictureUse::SpriteSheet,
                         "the sprite sheet of a scene figure");
    return;
  }
  if (step.target != 0 || city == nullptr || !city->readSize) return;
  const std::string where = "city " + std::to_string(cityNumber);
  for (std::size_t i = 0; i < step.routeX.size(); ++i) {
    std::int32_t x = step.routeX[i].value;
    std::int32_t y = step.routeY[i];
    if (x < 0 || y < 0 || x >= city->width || y >= city->height) {
      checker.Report(
          file, step.routeX[i].at,
          "the scene walks the hero to " + Cell(x, y) + ", outside " + where + ", so that point is skipped",
          "a free cell of " + where);
      continue;
    }
    const Placed<std::int32_t>* tile = city->TileAt(x, y);
    if (tile && TileBlocks(tile->value)) {
      checker.Report(file, step.routeX[i].at,
                     "the scene walks the hero to " + Cell(x, y) + ", which tile " +
                         std::to_string(tile->value) + " of " + where + " blocks, so that point is skipped",
                     "a free cell of " + where);
    }
  }
}

}  // namespace

void CheckScenarios(Checker& checker) {
  Game& game = checker.game;
  for (const std::string& file : checker.scenarioOrder) {
    const Checker::ScenarioReference& reference = checker.scenarios[file];
    FileRead read = ReadGameFile(game.kit.Root(), file);
    if (read.status != FileStatus::Ok) continue;  // reported where the city names it
    ScenarioPlaces& places = checker.scenarioPlaces[file];
    LoadScenarioFromBytes(game, read.bytes, file, &places);
    std::size_t nodeCount = game.talk.nodes.size();

    // The game reads nothing for such a count and says nothing; the file then stays in step, but
    // the author meant something else.
    for (const NegativeCount& negative : places.negativeCounts) {
      checker.Report(
          file, negative.count.at,
          negative.what + " " + std::to_string(negative.count.value) + " is negative and reads nothing",
          "a count of 0 or more");
    }
    for (const NodePlaces& node : places.nodes) {
      CheckLinks(checker, node, nodeCount, file);
      CheckBattleCount(checker, node, file);
      for (const Placed<std::int32_t>& battle : node.battles) {
        auto& queuedAt = checker.battles[battle.value];
        if (queuedAt.empty()) checker.battleOrder.push_back(battle.value);
        queuedAt.emplace_back(file, battle.at);
      }
    }
    for (const Placed<std::string>& portrait : places.portraits) {
      checker.CheckPicture(FacePictureName(portrait.value), file, portrait.at, PictureUse::Any,
                           "a portrait of the dialogue window");
    }
    auto city = checker.cities.find(reference.city);
    for (const StepPlaces& step : places.steps) {
      bool owned = step.owner.value >= 0 && static_cast<std::size_t>(step.owner.value) < nodeCount;
      if (!owned) continue;  // the loader has said so
      CheckStep(checker, step, reference.city, city == checker.cities.end() ? nullptr : &city->second, file);
    }
  }
  ClearScenario(game);
}

}  // namespace tsumiki::check
