// tsumiki in a web page: the game folder at /game, one frame of the game per animation frame of
// the browser. The page (index.html) restores the progress file from the browser's storage before
// the start, and keeps it there: the program writes it whenever the list of battles won changes,
// and when the page is hidden (tsumiki_save_progress).
#include <emscripten.h>

#include <memory>
#include <utility>

#include "app/main_loop.h"
#include "kit/kit.h"
#include "progress/stage_progress.h"
#include "records/game.h"

namespace {

struct WebGame {
  std::unique_ptr<tsumiki::Kit> kit;
  std::unique_ptr<tsumiki::Game> game;
  tsumiki::ClearList saved;  // the list as last written
  int frames = 0;
  bool running = false;
};

// The one game of the page, for the page's own calls (the main loop gets it as its argument).
WebGame* gPageGame = nullptr;

void SaveProgress(WebGame& web) {
  tsumiki::SaveStageProgress(*web.game);
  web.saved = web.game->clearList;
  EM_ASM({
    if (Module.tsumikiProgressWritten) Module.tsumikiProgressWritten();
  });
}

void End(WebGame& web, int exitCode) {
  web.running = false;
  emscripten_cancel_main_loop();
  tsumiki::ExitGame(*web.game);  // writes the progress file
  EM_ASM(
      {
        if (Module.tsumikiProgressWritten) Module.tsumikiProgressWritten();
        if (Module.tsumikiEnded) Module.tsumikiEnded($0);
      },
      exitCode);
}

void Frame(void* argument) {
  WebGame& web = *static_cast<WebGame*>(argument);
  if (!web.running) return;
  // The page may hold the game between two frames (its test hook steps it frame by frame).
  if (!EM_ASM_INT({ return Module.tsumikiMayRunFrame ? (Module.tsumikiMayRunFrame() ? 1 : 0) : 1; })) return;
  double start = emscripten_get_now();
  tsumiki::FrameResult result = tsumiki::RunFrame(*web.game);
  double milliseconds = emscripten_get_now() - start;
  ++web.frames;
  if (web.game->clearList != web.saved) SaveProgress(web);
  EM_ASM(
      {
        if (Module.tsumikiFrameDone) Module.tsumikiFrameDone($0, $1);
      },
      web.frames, milliseconds);
  if (result.Quits()) End(web, 0);
}

}  // namespace

// The page calls this when it is hidden or closed, so that the browser's copy is the latest.
extern "C" EMSCRIPTEN_KEEPALIVE void tsumiki_save_progress() {
  if (gPageGame && gPageGame->running) SaveProgress(*gPageGame);
}

int main() {
  auto* web = new WebGame;  // lives as long as the page
  gPageGame = web;
  tsumiki::KitOptions options;
  options.backend = tsumiki::KitBackend::Window;
  options.gameFolder = "/game";
  web->kit = std::make_unique<tsumiki::Kit>(std::move(options));
  web->game = std::make_unique<tsumiki::Game>(*web->kit);
  // The browser's copy of the progress file goes into the game folder before the game reads it.
  EM_ASM({
    if (Module.tsumikiRestoreProgress) Module.tsumikiRestoreProgress();
  });
  switch (tsumiki::StartUp(*web->game)) {
    case tsumiki::StartUpResult::KitFailed:
      EM_ASM({
        if (Module.tsumikiEnded) Module.tsumikiEnded(-1);
      });
      return -1;
    case tsumiki::StartUpResult::Closed:
      tsumiki::ExitGame(*web->game);
      return 0;
    case tsumiki::StartUpResult::Ok:
      break;
  }
  web->saved = web->game->clearList;
  web->running = true;
  EM_ASM({
    if (Module.tsumikiStarted) Module.tsumikiStarted();
  });
  // 0 frames a second: on the browser's animation frames. The call returns at once; the game
  // lives on in the loop.
  emscripten_set_main_loop_arg(Frame, web, 0, 0);
  return 0;
}
