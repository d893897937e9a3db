// A city file, then the field walked for a bounded number of frames: the hero and the people on
// whatever the file holds (routes far off the map, people on blocked cells, on one another),
// with the arrows held in turn and Enter pressed now and then, conversations included.
#include "conversation/dialogue.h"
#include "field/city_map.h"
#include "field/field_screen.h"
#include "field/field_walk.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "kit/keys.h"
#include "records/game.h"

namespace {

constexpr int kFrames = 300;

void Keys(tsumiki::Game& game, int frame) {
  using namespace tsumiki;
  std::copy(std::begin(game.keys.current), std::end(game.keys.current), std::begin(game.keys.previous));
  std::fill(std::begin(game.keys.current), std::end(game.keys.current), 0);
  const int arrows[] = {kKeyUp, kKeyRight, kKeyDown, kKeyLeft};
  game.keys.current[arrows[(frame / 23) % 4]] = 1;
  if (frame % 7 == 0) game.keys.current[kKeyEnter] = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  game.gameState = GameState::Field;
  game.hero.cell = game.hero.drawnPosition = {2, 2};
  game.hero.facing = Facing::Down;
  LoadCityFromBytes(game, 1, fuzz::Bytes(data, size), "data\\city1.txt");

  for (int frame = 0; frame < kFrames; ++frame) {
    Keys(game, frame);
    bool endedEarly = false;
    if (game.gameState == GameState::Field) {
      endedEarly = UpdateField(game);
    } else if (game.gameState == GameState::Dialogue) {
      endedEarly = UpdateDialogue(game);
    } else if (game.gameState == GameState::Scene) {
      endedEarly = UpdateScene(game);
    }
    if (!endedEarly && frame % 10 == 0) {
      game.kit.SetDrawTarget(kBackBuffer);
      DrawField(game);
    }
    game.kit.PumpMessages();
    const FieldHero& hero = game.hero;
    // The hero walks only onto cells of the map, one at a time.
    FUZZ_REQUIRE(hero.cell.x >= 0 && hero.cell.y >= 0);
    FUZZ_REQUIRE(hero.cell.x == static_cast<float>(static_cast<int>(hero.cell.x)));
    FUZZ_REQUIRE(game.conversationPartner >= 0);
  }
  game.gameState = GameState::Field;
  game.events.clear();
  return 0;
}
