// tsumiki: the game in a window, run on the game folder it is started in.
#include <memory>
#include <utility>

#include "app/game.h"
#include "app/main_loop.h"
#include "kit/kit.h"

int main() {
  tsumiki::KitOptions options;
  options.backend = tsumiki::KitBackend::Window;
  options.gameFolder = ".";
  tsumiki::Kit kit(std::move(options));
  // The game's records are large (the city grid, the board); they live on the heap.
  auto game = std::make_unique<tsumiki::Game>(kit);
  return tsumiki::RunGame(*game);
}
