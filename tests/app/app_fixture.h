// A tiny game folder for the shell's tests, and a game run frame by frame on the headless kit.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki::testing {

constexpr std::uint32_t kAllClearRed = 0xFFFF0000;

// City 1, 40 x 20 free cells; one person standing on (31, 13), right below the hero's start cell,
// whose scenario has three nodes; entering node 1 walks the hero two cells to the right. A
// party of one and battle 1. The all-clear picture is red.
inline void WriteSmallGame(const TempGameFolder& folder, const std::string& scenario = {}) {
  std::string city = "40 20\n";
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x)
      city += "0 ";
    city += "\n";
  }
  city += "1\n0 mura 1 31 13 talk\n";
  folder.WriteText("data\\city1.txt", city);
  folder.WriteText("data\\stalk.txt", !scenario.empty() ? scenario
                                                        : "3\n"
                                                          "0 0 0 0 こんにちは\n"
                                                          "1 0 0 0 歩こう\n"
                                                          "2 0 0 0 さようなら\n"
                                                          "0 face 村人\n"
                                                          "1\n"
                                                          "0 1 0 1 33 12\n");
  folder.WriteText("data\\charactersheet\\first.txt", "1 hero\n");
  folder.WriteText("data\\charactersheet\\hero-save.txt", "zizi 勇者 10 10 10 10 10 10 10 10 10 0 0 1 0\n");
  std::string battle;
  for (int row = 0; row < 10; ++row)
    battle += "0000000000\n";
  battle += "1 teki 敵 10 10 10 10 10 10 10 10 10 1 0\n";
  folder.WriteText("data\\battledata\\戦闘1.txt", battle);
  folder.WritePicture("pict\\clear!.jpg", 640, 480, kAllClearRed);
}

// The game on a headless kit whose keys come from a plan by frame number. The kit loads a
// frame's keys in the message pump that ends the frame before (start-up's pump loads frame 1),
// so a frame's plan must be set before the frame ahead of it has run.
struct LoopRig {
  explicit LoopRig(const std::filesystem::path& folder) {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = folder;
    options.decodeAhead = false;
    options.input = [this](int frameNumber) {
      auto it = plan.find(frameNumber);
      return it == plan.end() ? FrameInput{} : it->second;
    };
    kit = std::make_unique<Kit>(std::move(options));
    game = std::make_unique<Game>(*kit);
    game->warnings.quiet = true;
  }

  void Hold(int frameNumber, std::vector<int> keys) { plan[frameNumber].heldKeys = std::move(keys); }
  void Close(int frameNumber) { plan[frameNumber].close = true; }

  StartUpResult Start() { return StartUp(*game); }
  // Runs the next frame.
  FrameResult Frame() {
    ++frame;
    return RunFrame(*game);
  }
  void RunFrames(int count) {
    for (int i = 0; i < count; ++i)
      Frame();
  }

  std::map<int, FrameInput> plan;
  int frame = 0;  // the last frame run
  std::unique_ptr<Kit> kit;
  std::unique_ptr<Game> game;
};

}  // namespace tsumiki::testing
