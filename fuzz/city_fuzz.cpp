// A city file: the loader, then what the field relies on in what it left.
#include "field/city_map.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "records/game.h"

// Loads the input as city 1, then checks the map bounds, occupancy and walkers found in game.city.
// No load result is consulted, so the checks must hold for malformed input as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  LoadCityFromBytes(game, 1, fuzz::Bytes(data, size), "data\\city1.txt");

  const CityMap& city = game.city;
  FUZZ_REQUIRE(city.cityNumber == 1);
  FUZZ_REQUIRE(city.width >= 0 && city.width <= kMaxCitySize);
  FUZZ_REQUIRE(city.height >= 0 && city.height <= kMaxCitySize);
  for (int x = 0; x < city.width; ++x)
    for (int y = 0; y < city.height; ++y)
      FUZZ_REQUIRE(city.occupancy[x][y] == 0 || city.occupancy[x][y] == 1);
  for (const Walker& walker : city.people) {
    // Comes before the position checks because front() on an empty route is undefined.
    FUZZ_REQUIRE(!walker.route.empty());
    FUZZ_REQUIRE(walker.position.x == static_cast<float>(walker.route.front().x));
    FUZZ_REQUIRE(walker.position.y == static_cast<float>(walker.route.front().y));
    FUZZ_REQUIRE(walker.routeIndex == 0 && walker.animationCounter == 8 && walker.facing == Facing::Down);
    FUZZ_REQUIRE(walker.scenarioPath.rfind("data\\s", 0) == 0);
  }
  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.file == "data\\city1.txt" && d.line >= 0);
  return 0;
}
