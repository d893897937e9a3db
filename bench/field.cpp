// The field's costs as shares of a 60 Hz frame: loading a full 60 x 60 city with 20 people the
// first time and again (digit 1 held reloads city 1 in every frame), and one field frame.
//
// The counter "frame" is the time of one iteration divided by 1/60 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "field/city_map.h"
#include "field/field_screen.h"
#include "field/field_walk.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/sjis.h"
#include "records/game.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;

constexpr int kCitySize = 60;
constexpr int kPeople = 20;
constexpr int kTileKinds = 24;
constexpr int kSheetKinds = 8;

// A game folder in the system's temporary folder: city 1 and its pictures, removed at exit.
class BenchFolder {
 public:
  BenchFolder() {
    path_ = fs::temp_directory_path() / ("tsumiki-bench-field-" + std::to_string(std::random_device{}()));
    fs::create_directories(path_ / "data");
    fs::create_directories(path_ / "pict" / "manpic");
    std::mt19937 random(7);
    for (int tile = 0; tile < kTileKinds; ++tile) {
      std::vector<std::uint32_t> pixels(kCellPixels * kCellPixels);
      for (std::uint32_t& pixel : pixels)
        pixel = 0xFF000000u | static_cast<std::uint32_t>(random() & 0x00FFFFFFu);
      std::string name = std::to_string(tile);
      name.insert(0, 3 - name.size(), '0');
      WriteJpeg(path_ / "pict" / (name + ".jpg"), kCellPixels, kCellPixels, pixels, 90);
    }
    for (int sheet = 0; sheet < kSheetKinds; ++sheet) {
      std::vector<std::uint32_t> pixels(3 * kCellPixels * 4 * kCellPixels);
      for (std::uint32_t& pixel : pixels)
        pixel = (random() & 1) ? 0xFF000000u | static_cast<std::uint32_t>(random() & 0x00FFFFFFu) : 0;
      std::string sheetName = "m";
      sheetName += std::to_string(sheet);
      WritePng(path_ / "pict" / "manpic" / (sheetName + "s.png"), 3 * kCellPixels, 4 * kCellPixels, pixels);
    }
    WritePng(path_ / "pict" / "manpic" / "zizs.png", 3 * kCellPixels, 4 * kCellPixels,
             std::vector<std::uint32_t>(3 * kCellPixels * 4 * kCellPixels, 0xFFFF0000u));

    std::string text = std::to_string(kCitySize) + " " + std::to_string(kCitySize) + "\n";
    for (int y = 0; y < kCitySize; ++y) {
      for (int x = 0; x < kCitySize; ++x) {
        // A wall around, the hero's row 26 free, elsewhere seven cells in ten free (tiles 0-2).
        bool wall = x == 0 || y == 0 || x == kCitySize - 1 || y == kCitySize - 1;
        std::uint32_t tile = static_cast<std::uint32_t>(random() % 3);
        if (wall)
          tile = static_cast<std::uint32_t>(3 + random() % 5);
        else if (y != 26 && random() % 10 >= 7)
          tile = static_cast<std::uint32_t>(3 + random() % (kTileKinds - 3));
        text += std::to_string(tile) + " ";
      }
      text += "\n";
    }
    // Half the people walk a four-point loop, half stand; half the scenario names are kanji.
    text += std::to_string(kPeople) + "\n";
    for (int k = 0; k < kPeople; ++k) {
      int x = 20 + (k % 5) * 4;
      int y = 20 + (k / 5) * 4;
      text += "1 0 1 m" + std::to_string(k % kSheetKinds) + " ";
      if (k % 2 == 0) {
        text += "4 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 2) + " " +
                std::to_string(y) + " " + std::to_string(x + 2) + " " + std::to_string(y + 2) + " " +
                std::to_string(x) + " " + std::to_string(y + 2);
      } else {
        text += "1 " + std::to_string(x) + " " + std::to_string(y);
      }
      text += k % 4 < 2 ? " 村人" + std::to_string(k) + "\n" : " person" + std::to_string(k) + "\n";
    }
    std::ofstream(path_ / "data" / "city1.txt", std::ios::binary) << EncodeSjis(text).value();
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const BenchFolder& Folder() {
  static BenchFolder folder;
  return folder;
}

struct BenchGame {
  explicit BenchGame(bool decodeAhead) {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = Folder().Path();
    options.decodeAhead = decodeAhead;
    options.input = [](int) { return FrameInput{}; };
    kit = std::make_unique<Kit>(std::move(options));
    if (kit->PlatformInit() < 0) std::abort();
    game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
    game->city.mapImage = kit->CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
    game->hero.spriteImage = kit->LoadImageFile("pict\\manpic\\zizs.png", 0);
    game->hero.cell = game->hero.drawnPosition = {28, 26};
  }
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

void ReportFrameShare(benchmark::State& state) {
  state.counters["frame"] = benchmark::Counter(
      1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor of painting a whole city: filling every byte of the 2040 x 2040 map image once, as a
// memcpy of the same bytes; the median of 21, in milliseconds.
double MapImageFillMilliseconds() {
  std::size_t bytes = std::size_t{kMapImageSize} * kMapImageSize * 4;
  std::vector<std::uint8_t> from(bytes, 1), to(bytes, 2);
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) {
    auto before = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void MapImageFill_memcpy(benchmark::State& state) {
  for (auto _ : state)
    state.SetIterationTime(MapImageFillMilliseconds() / 1000.0);
  ReportFrameShare(state);
}
BENCHMARK(MapImageFill_memcpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A fresh kit and game each time: no tile or sheet read yet, nothing painted. With the argument
// 0 every picture is decoded when the loader first asks for its pixels; with 1 the kit's workers
// decode each picture from when it is loaded, as in the game's window: the loader finds every
// tile file before it asks for the first one's pixels, so the workers decode the others
// meanwhile (only where the run has more than one core).
// The time counted is the load and the first draw of the map onto the screen, as the field frame
// after the load draws it: the kit paints the map image's rows when that draw reads them, and the
// others at the next presents. first_frame_ms: the rest of that frame (the people and the hero,
// their sheets decoded at their first draw); later_frame_ms: the slowest of the next ten frames,
// each presented and drawn whole.
// x_map_fill: the median as a multiple of the median fill of the map image (above), each fill
// measured just before its load.
void LoadCityFirstTime(benchmark::State& state) {
  std::vector<double> times, loads, firsts, laters, fills;
  auto since = [](std::chrono::steady_clock::time_point before) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
  };
  for (auto _ : state) {
    state.PauseTiming();
    fills.push_back(MapImageFillMilliseconds());
    auto bench = std::make_unique<BenchGame>(state.range(0) != 0);
    Game& game = *bench->game;
    state.ResumeTiming();
    auto before = std::chrono::steady_clock::now();
    LoadCity(game, 1);
    loads.push_back(since(before));
    game.kit.SetDrawTarget(kBackBuffer);
    game.kit.ClearDrawTarget();
    // The hero's drawn position on (28, 26): the screen shows the map from (800, 800).
    game.kit.DrawImageRegion(0, 0, 800, 800, kScreenWidth, kScreenHeight, game.city.mapImage, 0, 0);
    times.push_back(since(before));
    auto first = std::chrono::steady_clock::now();
    DrawField(game);
    firsts.push_back(since(first));
    state.PauseTiming();
    double later = 0;
    for (int frame = 0; frame < 10; ++frame) {
      auto start = std::chrono::steady_clock::now();
      game.kit.PresentFrame();
      game.kit.ClearDrawTarget();
      DrawField(game);
      later = std::max(later, since(start));
    }
    laters.push_back(later);
    if (game.city.people.size() != kPeople) state.SkipWithError("the city did not load whole");
    if (game.kit.UnpaintedImageCells(game.city.mapImage) != 0)
      state.SkipWithError("the map was not painted whole");
    bench.reset();
    state.ResumeTiming();
  }
  ReportFrameShare(state);
  auto median = [](std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
  };
  double fill = median(fills);
  double time = median(times);
  state.counters["median_ms"] = time;
  state.counters["load_ms"] = median(loads);
  state.counters["first_frame_ms"] = median(firsts);
  state.counters["later_frame_ms"] = median(laters);
  state.counters["map_fill_ms"] = fill;
  state.counters["x_map_fill"] = fill > 0 ? time / fill : 0;
}
BENCHMARK(LoadCityFirstTime)
    ->ArgName("decodeAhead")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void LoadCityAgain(benchmark::State& state) {
  BenchGame bench(false);
  LoadCity(*bench.game, 1);
  for (auto _ : state)
    LoadCity(*bench.game, 1);
  if (bench.game->city.people.size() != kPeople) state.SkipWithError("the city did not load whole");
  ReportFrameShare(state);
}
BENCHMARK(LoadCityAgain)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One field frame: the people walk their routes and the hero walks right and left; then the
// field is drawn. The loop's clearing of the back buffer is the kit's cost and is left out; the
// map covers the whole screen here, so nothing of an earlier frame shows.
void FieldFrame(benchmark::State& state) {
  BenchGame bench(false);
  Game& game = *bench.game;
  LoadCity(game, 1);
  game.kit.SetDrawTarget(kBackBuffer);
  game.kit.ClearDrawTarget();
  int frame = 0;
  for (auto _ : state) {
    std::copy(std::begin(game.keys.current), std::end(game.keys.current), std::begin(game.keys.previous));
    std::fill(std::begin(game.keys.current), std::end(game.keys.current), 0);
    game.keys.current[(frame++ / 200) % 2 == 0 ? kKeyRight : kKeyLeft] = 1;
    UpdateField(game);
    game.kit.SetDrawTarget(kBackBuffer);
    DrawField(game);
  }
  ReportFrameShare(state);
}
BENCHMARK(FieldFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumiki

BENCHMARK_MAIN();
