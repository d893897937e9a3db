// tsumiki's command line: tsumiki [OPTIONS] [GAME_DIR]. With none of it the game runs as it always
// has: the game folder it is started in, in a window of the size the display suits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/window_scaling.h"

namespace tsumiki {

constexpr int kPlayerUsageError = 2;
constexpr int kLargestWindowScale = 8;

struct PlayerOptions {
  std::optional<std::filesystem::path> gameFolder;   // GAME_DIR
  std::optional<bool> fullScreen;                    // --fullscreen (true) or --window (false)
  std::optional<int> scale;                          // --scale N: the window is N x 640 x 480
  std::optional<WindowScaling> scaling;              // --scaling integer|fit|smooth
  std::optional<std::int32_t> battle;                // --battle N: queued before the first frame
  std::optional<std::filesystem::path> recordFile;   // --record FILE: the play as an input script
  std::optional<std::filesystem::path> replayFile;   // --replay FILE: an input script played back
  std::optional<std::filesystem::path> traceFile;    // --trace FILE: the runner's trace of the play
  std::optional<std::filesystem::path> timingsFile;  // --timings FILE: one CSV row of frame times a frame
  std::optional<std::string> language;               // --language CODE: play a translation
  bool help = false;
  bool version = false;
};

// Reads the arguments (without the program's name); nothing, with error set to one line, for an
// unknown option, a bad value or options that cannot go together.
std::optional<PlayerOptions> ParsePlayerArguments(const std::vector<std::string>& arguments,
                                                  std::string& error);

std::string PlayerUsage();

}  // namespace tsumiki
