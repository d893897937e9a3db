// The sample game on the headless kit: start-up to the first presented frame, and the frame
// times of a new player's first minutes (the journey of tests/sample: walk, talk, accept battle
// 1, win it, walk on, Escape). Every run starts on a fresh kit, so the first decode of every
// picture is part of the figures. A 60 Hz frame is 16.7 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/main_loop.h"
#include "sample/sample_game.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A copy of the game, so that the runs' progress files stay out of the build's folder; removed
// when the program ends.
struct GameCopyFolder {
  fs::path folder = fs::temp_directory_path() / ("tsumiki-bench-sample-" + std::to_string(::getpid()));
  GameCopyFolder() { tsumiki::testing::CopySampleGame(folder); }
  ~GameCopyFolder() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

const fs::path& GameCopy() {
  static const GameCopyFolder copy;
  return copy.folder;
}

void StartUpToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    tsumiki::AutoPlayer player(GameCopy(), [](const tsumiki::Game&, int, std::uint32_t) { return 0u; });
    if (!player.Started()) {
      state.SkipWithError("the sample game did not start");
      return;
    }
    player.RunUntil([](const tsumiki::Game&) { return true; }, 1);
    state.PauseTiming();
    player.Exit();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

void JourneyFrames(benchmark::State& state) {
  std::vector<double> frames;
  for (auto _ : state) {
    tsumiki::testing::Journey journey;
    tsumiki::AutoPlayer player(GameCopy(), [&](const tsumiki::Game& game, int, std::uint32_t previous) {
      return journey.Keys(game, previous);
    });
    frames.clear();
    Clock::time_point before = Clock::now();
    player.RunUntil(
        [&](const tsumiki::Game&) {
          Clock::time_point now = Clock::now();
          frames.push_back(Milliseconds(now - before));
          before = now;
          return false;
        },
        60000);
    if (journey.step != tsumiki::testing::Journey::Step::Leave) {
      state.SkipWithError("the journey did not reach its end");
      return;
    }
    state.PauseTiming();
    player.Exit();
    state.ResumeTiming();
  }
  std::vector<double> sorted = frames;
  std::sort(sorted.begin(), sorted.end());
  auto worst = std::max_element(frames.begin(), frames.end());
  state.counters["worst_frame"] = worst == frames.end() ? 0 : static_cast<double>(worst - frames.begin() + 1);
  state.counters["frames"] = static_cast<double>(sorted.size());
  state.counters["median_ms"] = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  state.counters["worst_ms"] = sorted.empty() ? 0 : sorted.back();
  state.counters["over_16.7ms"] = static_cast<double>(
      std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > 1000.0 / 60; }));
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(JourneyFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
