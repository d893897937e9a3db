// Conversation frames through the frame loop on the headless kit, as shares of one 60 Hz frame
// (frame_share 0.02 is 2% of a frame): a dialogue frame (logic, field screen, window, and the
// portrait drawn from its file) and a menu frame with four options, each with the kit's picture
// cache warm, and as the first frame of a fresh kit, cache cold.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "conversation/dialogue_window.h"
#include "conversation/scenario.h"
#include "kit/sjis.h"
#include "records/game.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint32_t> Flat(int width, int height, std::uint32_t argb) {
  return std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb);
}

void WriteSjis(const fs::path& file, const std::string& utf8) {
  fs::create_directories(file.parent_path());
  std::optional<std::string> bytes = EncodeSjis(utf8);
  if (!bytes) std::abort();
  FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) std::abort();
  std::fwrite(bytes->data(), 1, bytes->size(), out);
  std::fclose(out);
}

// A city of 40 x 20 tiles, the guide below the hero's start cell, and the start-up pictures the
// dialogue window uses. Removed at exit.
struct ConversationFolder {
  ConversationFolder() {
    std::random_device device;
    path = fs::temp_directory_path() /
           ("tsumiki-bench-" + std::to_string(::getpid()) + "-" + std::to_string(device()));
    fs::create_directories(path / "pict" / "manpic");
    std::string city = "40 20\n";
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x)
        city += std::to_string((x + y) % 3) + " ";
      city += "\n";
    }
    city += "1\n0 guide 1 31 13 guide\n";
    WriteSjis(path / "data" / "city1.txt", city);
    WriteSjis(path / "data" / "sguide.txt",
              "6\n"
              "0 0 0 0 ようこそ、旅の人。この町を案内しよう。\n"
              "1 0 0 4 2 3 4 5 どこを見たい？\n"
              "2 0 0 0 北の森\n"
              "3 0 0 0 町の広場\n"
              "4 0 0 0 東の港\n"
              "5 0 0 0 西の城\n"
              "0 guide 案内人\n"
              "0\n");
    for (int tile = 0; tile < 3; ++tile)
      WriteJpeg(path / "pict" / ("00" + std::to_string(tile) + ".jpg"), 40, 40,
                Flat(40, 40, 0xFF3C8C3Cu + static_cast<std::uint32_t>(tile) * 0x100810u), 90);
    WritePng(path / "pict" / "manpic" / "zizs.png", 120, 160, Flat(120, 160, 0xFF2050D0u));
    WritePng(path / "pict" / "manpic" / "guides.png", 120, 160, Flat(120, 160, 0xFF8040A0u));
    WriteJpeg(path / "pict" / "manpic" / "guidei.jpg", 80, 80, Flat(80, 80, 0xFFE8C0A0u), 90);
    WritePng(path / "pict" / "SWIN.png", 640, 100, Flat(640, 100, 0xFFF4ECD8u));
    for (const char* name : {"choiceup.png", "choicecenter.png", "choicedown.png"})
      WritePng(path / "pict" / name, 240, 30, Flat(240, 30, 0xFFFFF8E8u));
    WritePng(path / "pict" / "choicecursor.png", 20, 20, Flat(20, 20, 0xFFFFD000u));
  }
  ~ConversationFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

ConversationFolder& Folder() {
  static ConversationFolder folder;
  return folder;
}

// A started game in a conversation with the guide, as the field leaves it after Enter.
struct ConversationGame {
  ConversationGame() {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = Folder().path;
    options.input = [](int) { return FrameInput{}; };
    kit = std::make_unique<Kit>(std::move(options));
    game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
    if (StartUp(*game) != StartUpResult::Ok) std::abort();
    game->conversationPartner = 0;
    game->gameState = GameState::Dialogue;
    LoadScenario(*game);
    game->talk.currentNode = 0;
    if (game->talk.nodes.size() != 6) std::abort();
  }
  void OpenMenu() {
    game->talk.currentNode = 1;
    game->talk.choiceCursor = 3;
  }
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

void ReportFrameShare(benchmark::State& state) {
  // Seconds per iteration times 60: the share of one frame.
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunWarm(benchmark::State& state, bool menu) {
  ConversationGame talk;
  if (menu) talk.OpenMenu();
  RunFrame(*talk.game);  // the first frame fills the caches
  for (auto _ : state) {
    FrameResult result = RunFrame(*talk.game);
    benchmark::DoNotOptimize(result);
  }
  if (talk.game->gameState != GameState::Dialogue) state.SkipWithError("the conversation ended");
  ReportFrameShare(state);
}

// The first conversation frame of a fresh kit: every picture it shows is decoded in this frame
// or was decoded during start-up.
void RunCold(benchmark::State& state, bool menu) {
  for (auto _ : state) {
    state.PauseTiming();
    auto talk = std::make_unique<ConversationGame>();
    if (menu) talk->OpenMenu();
    state.ResumeTiming();
    FrameResult result = RunFrame(*talk->game);
    benchmark::DoNotOptimize(result);
    state.PauseTiming();
    talk.reset();
    state.ResumeTiming();
  }
  ReportFrameShare(state);
}

void BM_DialogueFrameWarm(benchmark::State& state) {
  RunWarm(state, false);
}
void BM_MenuFrameFourOptionsWarm(benchmark::State& state) {
  RunWarm(state, true);
}
void BM_DialogueFrameCold(benchmark::State& state) {
  RunCold(state, false);
}
void BM_MenuFrameFourOptionsCold(benchmark::State& state) {
  RunCold(state, true);
}

// The window alone over a cleared back buffer, to tell its share from the field's.
void BM_DialogueWindowAloneWarm(benchmark::State& state) {
  ConversationGame talk;
  talk.OpenMenu();
  Kit& kit = *talk.kit;
  for (auto _ : state) {
    kit.SetDrawTarget(kBackBuffer);
    DrawDialogueWindow(*talk.game);
  }
  ReportFrameShare(state);
}

BENCHMARK(BM_DialogueFrameWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameFourOptionsWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogueFrameCold)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_MenuFrameFourOptionsCold)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_DialogueWindowAloneWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tsumiki

BENCHMARK_MAIN();
