#include "sample/sample_game.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "records/game_state.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {

namespace {

// The folder the build assembles, shared by every test program that runs at the same time.
fs::path AssembledSampleGame() {
  return fs::path(TSUMIKI_RUN_BINARY).parent_path() / "game";
}

// A copy of the assembled folder for this test program alone, removed at its exit. A test that
// ends a game on the shared folder would write its progress file there (a temporary file, then
// renamed), and another program copying the folder that moment would miss the file it had listed.
class PrivateSampleGame {
 public:
  PrivateSampleGame() : owner_(::getpid()) {
    std::string pattern = (fs::temp_directory_path() / "tsumiki-sample-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the sample game");
    path_ = pattern;
    fs::copy(AssembledSampleGame(), path_, fs::copy_options::recursive);
  }
  ~PrivateSampleGame() {
    // A child forked by a death test that exits normally runs this too: only the maker removes it.
    if (::getpid() != owner_) return;
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  PrivateSampleGame(const PrivateSampleGame&) = delete;
  PrivateSampleGame& operator=(const PrivateSampleGame&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  pid_t owner_;
  fs::path path_;
};

}  // namespace

fs::path SampleGameFolder() {
  static const PrivateSampleGame copy;
  return copy.Path();
}

void CopySampleGame(const fs::path& into) {
  fs::copy(AssembledSampleGame(), into, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

namespace {

bool Standing(const Game& game) {
  return game.hero.drawnPosition.x == game.hero.cell.x && game.hero.drawnPosition.y == game.hero.cell.y;
}

}  // namespace

std::uint32_t Journey::Keys(const Game& game, std::uint32_t previous) {
  auto press = [previous](std::uint32_t key) { return (previous & key) ? 0u : key; };
  switch (step) {
    case Step::WalkToTheMaster:
      // Right walks one cell and then only turns the hero towards the master, who blocks the way.
      if (game.hero.cell.x == kBesideTheMaster.x && game.hero.cell.y == kBesideTheMaster.y &&
          Standing(game)) {
        step = Step::Talk;
        return KeyBit::Enter;
      }
      return KeyBit::Right;
    case Step::Talk:
      // Enter reads his lines and opens his menu; the cursor starts on declining, so Down moves
      // it to accepting before the Enter that picks.
      if (game.gameState == GameState::Battle) {
        step = Step::Fight;
        return policy.Keys(game, previous);
      }
      if (game.gameState == GameState::Dialogue && game.talk.choiceCursor == 0) return press(KeyBit::Down);
      return press(KeyBit::Enter);
    case Step::Fight:
      if (game.gameState == GameState::Battle) return policy.Keys(game, previous);
      step = Step::WalkOn;
      return KeyBit::Down;
    case Step::WalkOn:
      if (game.hero.cell.y == kWalkOnTo && Standing(game)) {
        step = Step::Leave;
        return KeyBit::Escape;
      }
      return KeyBit::Down;
    case Step::Leave:
      return KeyBit::Escape;
  }
  return 0;
}

}  // namespace tsumiki::testing
