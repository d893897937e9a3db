/*
 * Turns a command line into one headless run of the game. The options are read through a table,
 * the input script is parsed and checked against the screenshots asked for, and the output files
 * are opened before the game starts. The kit then asks a callback for each frame's input, taken
 * from the script, and after each frame the timings, trace and screenshots are written. A refusal
 * before start-up ends with kRunnerUsageError; an output that fails during the run is only
 * counted, and the count decides the exit code at the end.
 */
#include "run/runner.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>

#include "app/main_loop.h"
#include "common/event_queue.h"
#include "common/translation.h"
#include "kit/kit.h"
#include "records/game.h"
#include "run/command_line.h"
#include "run/frame_timings.h"
#include "run/input_script.h"
#include "run/trace.h"
#include "run/version.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

// Splits at the first "=", so the file name may hold more of them: "12=a=b.png" is frame 12 and
// file "a=b.png". An empty file name or a frame below 1 gives nothing, and the caller words the
// error.
std::optional<ShotRequest> ParseShot(const std::string& text) {
  std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals + 1 == text.size()) return std::nullopt;
  long long frame = 0;
  if (!ParseWholeNumber(text.substr(0, equals), 1, std::numeric_limits<std::int32_t>::max(), frame)) {
    return std::nullopt;
  }
  return ShotRequest{static_cast<int>(frame), fs::path(text.substr(equals + 1))};
}

const std::vector<OptionRow<RunnerOptions>>& RunnerOptionTable() {
  using Row = OptionRow<RunnerOptions>;
  // Built on the first call and kept for the rest of the program, so the reference returned stays
  // valid. The parser and the usage text both read this one table.
  static const std::vector<Row> table = [] {
    std::vector<Row> rows = {
        {"--game", "DIR", "the game folder (default: the working directory)",
         [](RunnerOptions& o, const std::string& v, std::string&) {
           o.gameFolder = v;
           return true;
         }},
        {"--input", "FILE", "the input script (default: no key held)",
         [](RunnerOptions& o, const std::string& v, std::string&) {
           o.inputFile = fs::path(v);
           return true;
         }},
        {"--frames", "N", "after N frames the window is taken as closed",
         [](RunnerOptions& o, const std::string& v, std::string& error) {
           long long frames = 0;
           if (!ParseWholeNumber(v, 0, std::numeric_limits<std::int32_t>::max(), frames)) {
             error = "--frames takes a frame count from 0 to 2147483647, not '" + v + "'";
             return false;
           }
           // The range test above makes this cast lossless. 0 is accepted and means that no frame
           // runs at all.
           o.frames = static_cast<int>(frames);
           return true;
         }},
        {"--battle", "N", "battle N is queued before the first frame",
         [](RunnerOptions& o, const std::string& v, std::string& error) {
           long long battle = 0;
           // The whole 32-bit range passes, negative numbers included; whether such a battle
           // exists is not tested here.
           if (!ParseWholeNumber(v, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max(), battle)) {
             error = "--battle takes a battle number, not '" + v + "'";
             return false;
           }
           o.battle = static_cast<std::int32_t>(battle);
           return true;
         }},
        {"--shot", "FRAME=FILE.png", "after that frame, the screen is saved (may be repeated)",
         [](RunnerOptions& o, const std::string& v, std::string& error) {
           std::optional<ShotRequest> shot = ParseShot(v);
           if (!shot) {
             error = "--shot takes FRAME=FILE.png with a frame from 1, not '" + v + "'";
             return false;
           }
           // Shots add up in command-line order, which is also the order in which shots of the
           // same frame are saved.
           o.shots.push_back(*shot);
           return true;
         },
         true},
        {"--trace", "FILE.jsonl", "one JSON object per frame",
         [](RunnerOptions& o, const std::string& v, std::string&) {
           o.traceFile = fs::path(v);
           return true;
         }},
        {"--timings", "FILE.csv", "one CSV row a frame: where its time went, in microseconds",
         [](RunnerOptions& o, const std::string& v, std::string&) {
           o.timingsFile = fs::path(v);
           return true;
         }},
        {"--language", "CODE", "plays the game in the translation of lang/CODE (default: TSUMIKI_LANGUAGE)",
         [](RunnerOptions& o, const std::string& v, std::string&) {
           o.language = v;
           return true;
         }},
    };
    // Added last, so that they close the list in the usage.
    for (Row& row : HelpAndVersionRows<RunnerOptions>())
      rows.push_back(std::move(row));
    return rows;
  }();
  return table;
}

}  // namespace

std::string RunnerUsage() {
  return "usage: tsumiki-run [--game DIR] [--input FILE] [--frames N] [--battle N]\n"
         "                   [--shot FRAME=FILE.png]... [--trace FILE.jsonl] [--timings FILE.csv]\n"
         "                   [--language CODE]\n"
         "Runs the game headless, driven by an input script, and writes a trace and screenshots.\n" +
         OptionsHelp(RunnerOptionTable()) +
         "Exit code: the game's own (0 after an orderly end); 2 for a bad argument or input script.\n";
}

std::optional<RunnerOptions> ParseRunnerArguments(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  RunnerOptions options;
  // The runner has no plain arguments, so whatever is not an option is refused, anything after
  // "--" included.
  auto plain = [](RunnerOptions&, const std::string& argument, std::string& why) {
    why = "unknown argument '" + argument + "'";
    return false;
  };
  if (!ReadOptions<RunnerOptions>(arguments, RunnerOptionTable(), plain, options, error)) return std::nullopt;
  // Tested once every argument is read, so --shot and --frames may come in either order. With
  // --frames 40, a shot of frame 40 passes and one of frame 41 is refused.
  if (options.frames) {
    for (const ShotRequest& shot : options.shots) {
      if (shot.frame > *options.frames) {
        error = "--shot " + std::to_string(shot.frame) + "=" + shot.file.string() + " is past --frames " +
                std::to_string(*options.frames);
        return std::nullopt;
      }
    }
  }
  return options;
}

namespace {

// The input script of the run: empty without --input, nothing (and a line on errors) when the
// file cannot be read or parsed.
std::optional<InputScript> ReadRunScript(const RunnerOptions& options, std::ostream& errors) {
  // An empty script counts 0 frames, so a run with neither --input nor --frames starts the game
  // and leaves it without running a frame.
  if (!options.inputFile) return InputScript{};
  // Binary, so the parser gets the line ends just as the file has them.
  std::ifstream in(*options.inputFile, std::ios::binary);
  if (!in) {
    errors << "tsumiki-run: " << options.inputFile->string() << ": cannot be read\n";
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ScriptError error;
  std::optional<InputScript> parsed = ParseInputScript(text, error);
  if (!parsed) {
    errors << "tsumiki-run: " << options.inputFile->string() << ":" << error.line << ": " << error.reason
           << "\n";
  }
  return parsed;
}

// The parser could compare shots only with --frames; here the limit may also be the script's
// length, known once the script is read.
bool ShotsWithinRun(const RunnerOptions& options, int lastFrame, std::ostream& errors) {
  for (const ShotRequest& shot : options.shots) {
    if (shot.frame > lastFrame) {
      errors << "tsumiki-run: --shot " << shot.frame << "=" << shot.file.string()
             << " is past the last frame " << lastFrame << " of the run\n";
      return false;
    }
  }
  return true;
}

// What a run writes besides the game's own files, and how many writes of it failed.
struct RunOutputs {
  std::ofstream trace;
  FrameTimingsFile timings;
  int problems = 0;
};

// Opens the trace and timings files asked for; false (and a line on errors) when one cannot be.
bool OpenRunOutputs(const RunnerOptions& options, RunOutputs& outputs, std::ostream& errors) {
  // The trace is opened first, so it has already been emptied when the timings file turns out not
  // to open.
  if (options.traceFile) {
    outputs.trace.open(*options.traceFile, std::ios::binary | std::ios::trunc);
    if (!outputs.trace) {
      errors << "tsumiki-run: " << options.traceFile->string() << ": cannot be written\n";
      return false;
    }
  }
  if (options.timingsFile) {
    std::string why;
    if (!outputs.timings.Open(*options.timingsFile, why)) {
      errors << "tsumiki-run: " << why << "\n";
      return false;
    }
  }
  return true;
}

// The frame's timings row, trace line and screenshots, in that order.
void WriteFrameOutputs(const RunnerOptions& options, Kit& kit, const Game& game, const InputScript& script,
                       int frame, const FrameResult& result, RunOutputs& outputs, std::ostream& errors) {
  // Needs no test for --timings: Write does nothing on a file that was never opened.
  outputs.timings.Write(frame, game.gameState, result.times);
  // The frame that meets Escape gets its line too (drawn false, the keys that ended the run):
  // the trace then says why it stops.
  if (outputs.trace.is_open()) {
    // The keys come from the script itself, so the close that RunHeadless adds to the last frame
    // is not among them.
    TraceFrame line{frame, result.Drawn(), script.KeyNamesFor(frame)};
    // Flushed line by line: a run that crashes still leaves every frame before the crash.
    outputs.trace << TraceLine(game, line) << '\n' << std::flush;
  }
  for (const ShotRequest& shot : options.shots) {
    if (shot.frame != frame) continue;
    if (!kit.SaveScreenshot(shot.file)) {
      errors << "tsumiki-run: " << shot.file.string() << ": the screenshot of frame " << frame
             << " cannot be written\n";
      // The run goes on after a failed screenshot; the count only changes the exit code.
      ++outputs.problems;
    }
  }
}

// Names the screenshots the run ended too early for, and closes the timings and trace files.
void FinishRunOutputs(const RunnerOptions& options, int framesRun, RunOutputs& outputs,
                      std::ostream& errors) {
  // The shots passed the check against the planned length, but the game may quit sooner: in a run
  // of 100 frames that ends after frame 40, a shot of frame 60 is named here.
  for (const ShotRequest& shot : options.shots) {
    if (shot.frame > framesRun) {
      errors << "tsumiki-run: --shot " << shot.frame << "=" << shot.file.string()
             << ": the game ended after frame " << framesRun << "\n";
      ++outputs.problems;
    }
  }
  // Close fails only for a file that was opened, so timingsFile has a value inside this branch.
  if (!outputs.timings.Close()) {
    errors << "tsumiki-run: " << options.timingsFile->string() << ": cannot be written\n";
    ++outputs.problems;
  }
  if (outputs.trace.is_open()) {
    // A failed write leaves its mark on the stream, so this one test also covers trace lines lost
    // many frames ago.
    outputs.trace.flush();
    if (!outputs.trace) {
      errors << "tsumiki-run: " << options.traceFile->string() << ": cannot be written\n";
      ++outputs.problems;
    }
  }
}

// Frames 1 to lastFrame, or until the game quits; the number of the last frame run.
int PlayFrames(const RunnerOptions& options, Kit& kit, Game& game, const InputScript& script, int lastFrame,
               RunOutputs& outputs, std::ostream& errors) {
  // Stays 0 when lastFrame is 0, as the loop is then not entered.
  int framesRun = 0;
  for (int frame = 1; frame <= lastFrame; ++frame) {
    FrameResult result = RunFrame(game);
    framesRun = frame;
    // Comes before the test for quitting, so the frame that ends the game still gets its row,
    // trace line and shots.
    WriteFrameOutputs(options, kit, game, script, frame, result, outputs, errors);
    // Tested before the increment: the last frame may be 2147483647 itself.
    if (result.Quits() || frame == lastFrame) break;
  }
  return framesRun;
}

}  // namespace

int RunHeadless(const RunnerOptions& options, std::ostream& errors) {
  std::error_code ec;
  // With ec, a path that cannot be examined gives false instead of throwing, and so gets the same
  // message.
  if (!fs::is_directory(options.gameFolder, ec)) {
    errors << "tsumiki-run: " << options.gameFolder.string() << ": not a folder\n";
    return kRunnerUsageError;
  }
  std::optional<InputScript> script = ReadRunScript(options, errors);
  if (!script) return kRunnerUsageError;
  // Without --frames the window is taken as closed once the script is used up.
  const int lastFrame = options.frames ? *options.frames : script->FrameCount();
  // Must stay ahead of OpenRunOutputs, which empties the files it opens: a run refused here leaves
  // earlier traces and timings as they were.
  if (!ShotsWithinRun(options, lastFrame, errors)) return kRunnerUsageError;
  RunOutputs outputs;
  if (!OpenRunOutputs(options, outputs, errors)) return kRunnerUsageError;

  KitOptions kitOptions;
  kitOptions.backend = KitBackend::Headless;
  kitOptions.gameFolder = options.gameFolder;
  // Holds a reference to the local script, which therefore has to be declared before the kit, so
  // that it outlives it.
  kitOptions.input = [&script = *script, lastFrame](int frame) {
    FrameInput input = script.InputFor(frame);
    // The last frame reports the window as closed whatever the script says, so a run that reaches
    // its limit ends as if a player had closed the window.
    if (frame == lastFrame) input.close = true;
    return input;
  };
  Kit kit(std::move(kitOptions));
  auto game = std::make_unique<Game>(kit);
  // Set before StartUp, so the choice is already in place when the game starts.
  game->translations.language = ChosenLanguage(options.language);

  // Both early returns skip FinishRunOutputs: shots that were never taken are not reported, and
  // the output files close with their streams.
  switch (StartUp(*game)) {
    case StartUpResult::KitFailed:
      return -1;
    case StartUpResult::Closed:
      return ExitGame(*game);
    case StartUpResult::Ok:
      break;
  }
  // Queued after start-up has succeeded and before the first RunFrame.
  if (options.battle) PushEvent(*game, kStartBattle, *options.battle);

  int framesRun = PlayFrames(options, kit, *game, *script, lastFrame, outputs, errors);
  // The game is left before the outputs are summed up. Any problem counted there or during the
  // frames replaces the game's own exit code, even one that is not 0.
  int exitCode = ExitGame(*game);
  FinishRunOutputs(options, framesRun, outputs, errors);
  return outputs.problems > 0 ? kRunnerUsageError : exitCode;
}

int RunnerMain(int argc, char** argv) {
  // Leaves out the program's name, which ReadOptions would take for an argument.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  std::optional<RunnerOptions> options = ParseRunnerArguments(arguments, error);
  // Refused arguments win over --help: "--help --unknown" prints the error and the usage on the
  // error stream.
  if (!options) {
    std::cerr << "tsumiki-run: " << error << "\n" << RunnerUsage();
    return kRunnerUsageError;
  }
  // Looked at before --version, so with both flags only the usage is printed, here on standard
  // output as it was asked for.
  if (options->help) {
    std::cout << RunnerUsage();
    return 0;
  }
  if (options->version) {
    std::cout << "tsumiki-run " << kVersion << "\n";
    return 0;
  }
  return RunHeadless(*options, std::cerr);
}

}  // namespace tsumiki
