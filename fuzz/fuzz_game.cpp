/*
 * Builds one headless kit and game over a temporary folder on the first request and hands the same
 * game to each later caller. State therefore carries over from input to input, and only the
 * warnings are cleared here, on request.
 */
#include "fuzz_game.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/kit.h"

namespace tsumiki::fuzz {
namespace {

// Holds the folder, the kit and the game in the order they must be undone: the game, then the
// kit, then the folder.
struct FuzzWorld {
  FuzzWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tsumiki-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("tsumiki fuzz: cannot make a game folder");
      std::abort();
    }
    // mkdtemp has replaced the X's in place, so the folder's real name is known only now.
    folder = pattern;
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = folder;
    options.input = [](int) { return FrameInput{}; };
    kit = std::make_unique<Kit>(std::move(options));
    if (kit->PlatformInit() < 0) {
      std::fprintf(stderr, "tsumiki fuzz: the headless kit does not start\n");
      std::abort();
    }
    game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
    game->city.mapImage = kit->CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
  }
  ~FuzzWorld() {
    game.reset();
    kit->PlatformEnd();
    kit.reset();
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the process.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  std::filesystem::path folder;
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

}  // namespace

Game& FuzzGame() {
  // Destroyed at normal exit only: an abort from a failed check skips the destructor and leaves
  // the folder behind.
  static FuzzWorld world;
  return *world.game;
}

void ForgetWarnings(Game& game) {
  game.warnings.Clear();
}

}  // namespace tsumiki::fuzz
