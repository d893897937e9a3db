// The frame loop on the headless kit: one empty field frame, and start-up to the first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/main_loop.h"
#include "kit/kit.h"
#include "records/game.h"

namespace fs = std::filesystem;

namespace {

using tsumiki::FrameInput;
using tsumiki::Game;
using tsumiki::Kit;
using tsumiki::KitBackend;
using tsumiki::KitOptions;

// An empty game folder: no city, no people, no pictures; the frame is the loop's own cost plus
// clearing and presenting the back buffer.
struct EmptyFolder {
  EmptyFolder() {
    std::random_device device;
    path = fs::temp_directory_path() /
           ("tsumiki-bench-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    fs::create_directories(path / "data");
  }
  ~EmptyFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

std::unique_ptr<Kit> MakeKit(const fs::path& folder) {
  KitOptions options;
  options.backend = KitBackend::Headless;
  options.gameFolder = folder;
  options.input = [](int) { return FrameInput{}; };
  return std::make_unique<Kit>(std::move(options));
}

void BM_EmptyFieldFrame(benchmark::State& state) {
  EmptyFolder folder;
  auto kit = MakeKit(folder.path);
  auto game = std::make_unique<Game>(*kit);
  game->warnings.quiet = true;
  if (tsumiki::StartUp(*game) != tsumiki::StartUpResult::Ok) {
    state.SkipWithError("start-up failed");
    return;
  }
  for (auto _ : state) {
    tsumiki::FrameResult result = tsumiki::RunFrame(*game);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EmptyFieldFrame)->Unit(benchmark::kMicrosecond);

void BM_StartUpToFirstFrame(benchmark::State& state) {
  EmptyFolder folder;
  for (auto _ : state) {
    auto kit = MakeKit(folder.path);
    auto game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
    tsumiki::StartUp(*game);
    tsumiki::FrameResult result = tsumiki::RunFrame(*game);
    benchmark::DoNotOptimize(result);
    kit->PlatformEnd();
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
