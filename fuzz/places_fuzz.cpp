// The places the loaders record for the content checker, each loader given the same bytes: every
// record holds only what was read, in step with what the loader kept.
#include "battle/battle_file.h"
#include "conversation/scenario.h"
#include "field/city_map.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "party/character.h"
#include "party/roster.h"
#include "party/skills.h"
#include "records/game.h"
#include "records/source_places.h"

namespace {

using namespace tsumiki;

bool Read(Place at) {
  return at.line >= 1 && at.column >= 1;
}

void CheckCity(Game& game, std::string_view bytes) {
  CityPlaces city;
  LoadCityFromBytes(game, 1, bytes, "data\\city1.txt", &city);
  // Both sides are bounded before anything uses them: the product below is cast to an unsigned
  // size, where a negative one would turn into a huge limit.
  FUZZ_REQUIRE(city.width >= 0 && city.width <= kMaxCitySize && city.height >= 0 &&
               city.height <= kMaxCitySize);
  // The record is compared with the game's city only when the file gave a size; without one the
  // two may differ.
  FUZZ_REQUIRE(!city.readSize || (city.width == game.city.width && city.height == game.city.height));
  // An upper limit, not an equality, so a record with fewer tiles than the city has cells passes.
  FUZZ_REQUIRE(city.tiles.size() <= static_cast<std::size_t>(city.width * city.height));
  for (const Placed<std::int32_t>& tile : city.tiles)
    FUZZ_REQUIRE(Read(tile.at));
  std::size_t wellFormed = 0;
  for (const PersonPlaces& person : city.people) {
    FUZZ_REQUIRE(person.routeX.size() == person.routeY.size());
    FUZZ_REQUIRE(Read(person.name.at) && Read(person.scenario.at));
    if (person.wellFormed) ++wellFormed;
  }
  // The people left out for their story conditions are recorded too.
  FUZZ_REQUIRE(game.city.people.size() <= wellFormed);
  // Asks for one cell beyond each edge too: a city 2 wide and 1 high gets x from -1 to 2 and y
  // from -1 to 1, 12 calls. The answers are dropped; the calls only have to return.
  for (std::int32_t y = -1; y <= city.height; ++y)
    for (std::int32_t x = -1; x <= city.width; ++x)
      city.TileAt(x, y);
}

void CheckScenario(Game& game, std::string_view bytes) {
  ScenarioPlaces scenario;
  LoadScenarioFromBytes(game, bytes, "data\\sfuzz.txt", &scenario);
  // Equal counts come first, because the loop uses one index for both lists.
  FUZZ_REQUIRE(scenario.nodes.size() == game.talk.nodes.size());
  for (std::size_t i = 0; i < scenario.nodes.size(); ++i) {
    FUZZ_REQUIRE(scenario.nodes[i].links.size() == game.talk.nodes[i].links.size());
    FUZZ_REQUIRE(scenario.nodes[i].battles.size() == game.talk.nodes[i].events.size());
    FUZZ_REQUIRE(scenario.nodes[i].text.value == game.talk.nodes[i].text);
  }
  FUZZ_REQUIRE(scenario.portraits.size() == scenario.speakers.size());
  for (const StepPlaces& step : scenario.steps)
    FUZZ_REQUIRE(step.routeX.size() == step.routeY.size());
  for (const NegativeCount& negative : scenario.negativeCounts)
    FUZZ_REQUIRE(negative.count.value < 0 && Read(negative.count.at));
  // Comes last, since the checks above still compare against game.talk.
  ClearScenario(game);
}

void CheckSheet(Game& game, std::string_view bytes) {
  CharacterSheet sheet;
  SheetPlaces places;
  ParseCharacterSheet(game, sheet, bytes, "data\\charactersheet\\fuzz-save.txt", &places);
  FUZZ_REQUIRE(!places.readVitality || places.vitality.value == sheet.attributes[Attribute::Vitality]);
  // An implication: a skill count that was read means the base name was read as well.
  FUZZ_REQUIRE(places.readBaseName || !places.readSkillCount);
  // The sheet ends with this call while the kit lives on, so its images are given back here;
  // numbers of 0 or less are skipped.
  for (int image : {sheet.spriteImage, sheet.faceImage, sheet.cutInImage})
    if (image > 0) game.kit.ReleaseImage(image, 0);
}

void CheckBattle(Game& game, std::string_view bytes) {
  Party& party = game.party;
  // Only an empty party gets this one member, with 10 in each attribute; a party already there is
  // used as it is.
  if (party.partyCount == 0) {
    party.partySheets[0].attributes.fill(10);
    party.partyCount = 1;
  }
  BattlePlaces places;
  BattleRefusal refusal;
  bool fought = LoadBattleFromBytes(game, 3, bytes, BattleFileName(3), &refusal, &places);
  FUZZ_REQUIRE(places.enemies.size() <= kMaxSideSize);
  // Each enemy fought was read through its nine attributes.
  if (fought) {
    // Checked before the loop, which indexes the records by enemy number.
    FUZZ_REQUIRE(places.enemies.size() >= static_cast<std::size_t>(party.enemyCount));
    for (std::int32_t j = 0; j < party.enemyCount; ++j)
      FUZZ_REQUIRE(places.enemies[static_cast<std::size_t>(j)].readVitality);
    ReleaseEnemyImages(game);
  }
}

void CheckSkill(Game& game, std::string_view bytes) {
  SkillPlaces places;
  SkillDefinition skill = ParseSkillDefinition(game, bytes, SkillFileName(15), &places);
  FUZZ_REQUIRE(!places.readEffectPicture || places.effectPicture.value == skill.effectImage);
}

}  // namespace

// The five checks share one Game, and warnings are forgotten once, before the first of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  std::string_view bytes = fuzz::Bytes(data, size);
  CheckCity(game, bytes);
  CheckScenario(game, bytes);
  CheckSheet(game, bytes);
  CheckBattle(game, bytes);
  CheckSkill(game, bytes);
  return 0;
}
