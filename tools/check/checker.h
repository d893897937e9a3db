// The checker's own state while it goes through a game folder, shared by the checks of each kind
// of file. Findings go to the game's warning list, beside the loaders' own warnings.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "records/game.h"
#include "records/source_places.h"

namespace tsumiki::check {

// What a picture must be for the screen that shows it.
enum class PictureUse {
  Any,          // drawn as it is
  Tile,         // exactly one 40 x 40 cell
  SpriteSheet,  // 3 columns of walking frames by 4 rows of facings, 40 x 40 each
  EffectSheet,  // 7 frames of 120 x 120 side by side
};

struct Checker {
  explicit Checker(Game& checkedGame) : game(checkedGame) {}

  Game& game;
  // Scenario files named by the cities, with the city whose map their scenes walk on, and where
  // the first person that names it stands in which file.
  struct ScenarioReference {
    std::int32_t city = 0;
    std::string namedIn;
    Place at;
  };
  // Where the values of the files read stand, as their loaders found them.
  PartyPlaces party;
  std::map<std::int32_t, CityPlaces> cities;
  std::map<std::string, ScenarioPlaces> scenarioPlaces;
  std::map<std::string, ScenarioReference> scenarios;
  std::vector<std::string> scenarioOrder;
  // Battle numbers queued by the scenarios, in the order first met, with every place that queues
  // each of them (file and position).
  std::map<std::int32_t, std::vector<std::pair<std::string, Place>>> battles;
  std::vector<std::int32_t> battleOrder;
  std::set<std::string> picturesChecked;

  void Report(std::string_view file, Place at, std::string_view what, std::string_view expected = {});
  // Whether anything has been reported about that file yet.
  bool Reported(std::string_view file) const;
  // Reports a picture that does not exist, cannot be decoded or has the wrong size for its use;
  // each picture is looked at once, where it is first named.
  void CheckPicture(const std::string& picture, std::string_view namedIn, Place at, PictureUse use,
                    std::string_view role);
};

void CheckParty(Checker& checker);
void CheckSkills(Checker& checker);
void CheckCity(Checker& checker, std::int32_t cityNumber);
void CheckScenarios(Checker& checker);
void CheckBattles(Checker& checker);
void CheckGamePictures(Checker& checker);

}  // namespace tsumiki::check
