// The content checker's own readings of a file (the surveys), each given the same bytes: they
// follow the loaders' grammar on a private warning list and must stop where the bytes stop.
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "survey.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki::check;
  std::string_view bytes = tsumiki::fuzz::Bytes(data, size);

  CitySurvey city = SurveyCity(bytes);
  FUZZ_REQUIRE(city.width >= 0 && city.width <= 60 && city.height >= 0 && city.height <= 60);
  FUZZ_REQUIRE(city.tiles.size() <= static_cast<std::size_t>(city.width * city.height));
  for (const SurveyedPerson& person : city.people)
    FUZZ_REQUIRE(person.routeX.size() == person.routeY.size());
  for (std::int32_t y = -1; y <= city.height; ++y)
    for (std::int32_t x = -1; x <= city.width; ++x)
      city.TileAt(x, y);

  ScenarioSurvey scenario = SurveyScenario(bytes);
  for (const SurveyedStep& step : scenario.steps)
    FUZZ_REQUIRE(step.routeX.size() == step.routeY.size());
  for (const NegativeCount& negative : scenario.negativeCounts)
    FUZZ_REQUIRE(negative.count.value < 0);

  FUZZ_REQUIRE(SurveyRoster(bytes).size() <= 5);
  SurveySheet(bytes);
  FUZZ_REQUIRE(SurveyBattle(bytes).enemies.size() <= 5);
  SurveySkill(bytes);
  return 0;
}
