// A scenario file: the loader, then a conversation held over what it loaded, Enter after Enter
// with the menu cursor moved now and then, until it ends or a bounded number of frames has passed.
#include "conversation/dialogue.h"
#include "conversation/scenario.h"
#include "fuzz_check.h"
#include "fuzz_game.h"
#include "kit/keys.h"
#include "records/game.h"

namespace {

void Press(tsumiki::Game& game, int frame) {
  using namespace tsumiki;
  std::copy(std::begin(game.keys.current), std::end(game.keys.current), std::begin(game.keys.previous));
  std::fill(std::begin(game.keys.current), std::end(game.keys.current), 0);
  // Enter every other frame, so that each one is newly pressed; Down and Up in some of them.
  if (frame % 2 == 0) game.keys.current[kKeyEnter] = 1;
  if (frame % 6 == 2) game.keys.current[kKeyDown] = 1;
  if (frame % 10 == 4) game.keys.current[kKeyUp] = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki;
  Game& game = fuzz::FuzzGame();
  fuzz::ForgetWarnings(game);
  game.events.clear();
  game.hero.cell = game.hero.drawnPosition = {31, 12};
  LoadScenarioFromBytes(game, fuzz::Bytes(data, size), "data\\sfuzz.txt");

  for (const SceneNode& node : game.talk.nodes) {
    for (const QueuedEvent& event : node.events)
      FUZZ_REQUIRE(event.kind == kStartBattle);
    FUZZ_REQUIRE(node.portraitPath.empty() || node.portraitPath.str().rfind("pict\\manpic\\", 0) == 0);
  }
  for (const Diagnostic& d : game.warnings.All())
    FUZZ_REQUIRE(d.file == "data\\sfuzz.txt" && d.line >= 0);

  game.gameState = GameState::Dialogue;
  game.talk.currentNode = 0;
  for (int frame = 0; frame < 400 && game.gameState != GameState::Field; ++frame) {
    Press(game, frame);
    if (game.gameState == GameState::Dialogue) {
      UpdateDialogue(game);
    } else if (game.gameState == GameState::Scene) {
      UpdateScene(game);
    }
    FUZZ_REQUIRE(game.gameState == GameState::Field || game.gameState == GameState::Dialogue ||
                 game.gameState == GameState::Scene);
    if (game.talk.choiceCursor >= 0) {
      FUZZ_REQUIRE(game.talk.currentNode < game.talk.nodes.size());
      FUZZ_REQUIRE(static_cast<std::size_t>(game.talk.choiceCursor) <
                   game.talk.nodes[game.talk.currentNode].links.size());
    }
  }
  game.gameState = GameState::Field;
  game.events.clear();
  return 0;
}
