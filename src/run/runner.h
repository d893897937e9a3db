// tsumiki-run: the game on the headless kit, driven by an input script, writing a trace and
// screenshots.
//
// The game's files resolve inside --game through the kit; the runner does not change its own
// working directory, so relative --input, --trace and --shot names are the caller's.
// Every frame that begins gets a trace line, the one that meets Escape too (drawn false, its keys
// showing why the run stops); a closed window ends the run after its frame, which ran whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tsumiki {

struct ShotRequest {
  int frame = 0;
  std::filesystem::path file;
};

struct RunnerOptions {
  std::filesystem::path gameFolder = ".";
  std::optional<std::filesystem::path> inputFile;
  std::optional<int> frames;
  std::optional<std::int32_t> battle;
  std::vector<ShotRequest> shots;
  std::optional<std::filesystem::path> traceFile;
  std::optional<std::filesystem::path> timingsFile;  // one CSV row of frame times a frame
  std::optional<std::string> language;               // unset: TSUMIKI_LANGUAGE decides; empty: none
  bool help = false;
  bool version = false;
};

constexpr int kRunnerUsageError = 2;

// Reads the command line (without the program name); on a bad argument, error says why.
std::optional<RunnerOptions> ParseRunnerArguments(const std::vector<std::string>& arguments,
                                                  std::string& error);

// Runs the game; returns the exit code: the game's own, -1 when the kit cannot start, 2 for a
// bad input script or an output file that cannot be made. Problems go to errors.
int RunHeadless(const RunnerOptions& options, std::ostream& errors);

// The whole program: arguments, usage, the run.
int RunnerMain(int argc, char** argv);

std::string RunnerUsage();

}  // namespace tsumiki
