#include "run/runner.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <memory>

#include "app/event_queue.h"
#include "app/game.h"
#include "app/main_loop.h"
#include "kit/kit.h"
#include "run/input_script.h"
#include "run/trace.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

bool ParseWholeNumber(const std::string& text, long long minimum, long long maximum, long long& value) {
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > (1LL << 40)) return false;
  }
  value = negative ? -magnitude : magnitude;
  return value >= minimum && value <= maximum;
}

std::optional<ShotRequest> ParseShot(const std::string& text) {
  std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals + 1 == text.size()) return std::nullopt;
  long long frame = 0;
  if (!ParseWholeNumber(text.substr(0, equals), 1, std::numeric_limits<std::int32_t>::max(), frame)) {
    return std::nullopt;
  }
  return ShotRequest{static_cast<int>(frame), fs::path(text.substr(equals + 1))};
}

}  // namespace

const char* RunnerUsage() {
  return "usage: tsumiki-run [--game DIR] [--input FILE] [--frames N] [--battle N]\n"
         "                   [--shot FRAME=FILE.png]... [--trace FILE.jsonl] [--language CODE]\n";
}

std::optional<RunnerOptions> ParseRunnerArguments(const std::vector<std::string>& arguments,
                                                  std::string& error) {
  RunnerOptions options;
  bool seenGame = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    if (name == "--help" || name == "-h") {
      options.help = true;
      continue;
    }
    std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name != "--game" && name != "--input" && name != "--frames" && name != "--battle" &&
        name != "--shot" && name != "--trace" && name != "--language") {
      error = "unknown argument '" + arguments[i] + "'";
      return std::nullopt;
    }
    if (!value) {
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      value = arguments[++i];
    }
    auto twice = [&] {
      error = name + " is given twice";
      return std::nullopt;
    };
    if (name == "--game") {
      if (seenGame) return twice();
      seenGame = true;
      options.gameFolder = *value;
    } else if (name == "--input") {
      if (options.inputFile) return twice();
      options.inputFile = fs::path(*value);
    } else if (name == "--trace") {
      if (options.traceFile) return twice();
      options.traceFile = fs::path(*value);
    } else if (name == "--language") {
      if (options.language) return twice();
      options.language = *value;
    } else if (name == "--frames") {
      if (options.frames) return twice();
      long long frames = 0;
      if (!ParseWholeNumber(*value, 0, std::numeric_limits<std::int32_t>::max(), frames)) {
        error = "--frames takes a frame count from 0 to 2147483647, not '" + *value + "'";
        return std::nullopt;
      }
      options.frames = static_cast<int>(frames);
    } else if (name == "--battle") {
      if (options.battle) return twice();
      long long battle = 0;
      if (!ParseWholeNumber(*value, std::numeric_limits<std::int32_t>::min(),
                            std::numeric_limits<std::int32_t>::max(), battle)) {
        error = "--battle takes a battle number, not '" + *value + "'";
        return std::nullopt;
      }
      options.battle = static_cast<std::int32_t>(battle);
    } else {
      std::optional<ShotRequest> shot = ParseShot(*value);
      if (!shot) {
        error = "--shot takes FRAME=FILE.png with a frame from 1, not '" + *value + "'";
        return std::nullopt;
      }
      options.shots.push_back(*shot);
    }
  }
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

int RunHeadless(const RunnerOptions& options, std::ostream& errors) {
  std::error_code ec;
  if (!fs::is_directory(options.gameFolder, ec)) {
    errors << "tsumiki-run: " << options.gameFolder.string() << ": not a folder\n";
    return kRunnerUsageError;
  }

  InputScript script;
  if (options.inputFile) {
    std::ifstream in(*options.inputFile, std::ios::binary);
    if (!in) {
      errors << "tsumiki-run: " << options.inputFile->string() << ": cannot be read\n";
      return kRunnerUsageError;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScriptError error;
    std::optional<InputScript> parsed = ParseInputScript(text, error);
    if (!parsed) {
      errors << "tsumiki-run: " << options.inputFile->string() << ":" << error.line << ": " << error.reason
             << "\n";
      return kRunnerUsageError;
    }
    script = std::move(*parsed);
  }

  // Without --frames the window is taken as closed once the script is used up.
  const int lastFrame = options.frames ? *options.frames : script.FrameCount();
  for (const ShotRequest& shot : options.shots) {
    if (shot.frame > lastFrame) {
      errors << "tsumiki-run: --shot " << shot.frame << "=" << shot.file.string()
             << " is past the last frame " << lastFrame << " of the run\n";
      return kRunnerUsageError;
    }
  }

  std::ofstream trace;
  if (options.traceFile) {
    trace.open(*options.traceFile, std::ios::binary | std::ios::trunc);
    if (!trace) {
      errors << "tsumiki-run: " << options.traceFile->string() << ": cannot be written\n";
      return kRunnerUsageError;
    }
  }

  KitOptions kitOptions;
  kitOptions.backend = KitBackend::Headless;
  kitOptions.gameFolder = options.gameFolder;
  kitOptions.input = [&script, lastFrame](int frame) {
    FrameInput input = script.InputFor(frame);
    if (frame == lastFrame) input.close = true;
    return input;
  };
  Kit kit(std::move(kitOptions));
  auto game = std::make_unique<Game>(kit);
  game->translations.language = ChosenLanguage(options.language);

  switch (StartUp(*game)) {
    case StartUpResult::KitFailed:
      return -1;
    case StartUpResult::Closed:
      return ExitGame(*game);
    case StartUpResult::Ok:
      break;
  }
  if (options.battle) PushEvent(*game, kStartBattle, *options.battle);

  int outputProblems = 0;
  int framesRun = 0;
  for (int frame = 1; frame <= lastFrame; ++frame) {
    FrameResult result = RunFrame(*game);
    framesRun = frame;
    // The frame that meets Escape gets its line too (drawn false, the keys that ended the run):
    // the trace then says why it stops.
    if (trace.is_open()) {
      TraceFrame line{frame, result.Drawn(), script.KeyNamesFor(frame)};
      // Flushed line by line: a run that crashes still leaves every frame before the crash.
      trace << TraceLine(*game, line) << '\n' << std::flush;
    }
    for (const ShotRequest& shot : options.shots) {
      if (shot.frame != frame) continue;
      if (!kit.SaveScreenshot(shot.file)) {
        errors << "tsumiki-run: " << shot.file.string() << ": the screenshot of frame " << frame
               << " cannot be written\n";
        ++outputProblems;
      }
    }
    // Tested before the increment: the last frame may be 2147483647 itself.
    if (result.Quits() || frame == lastFrame) break;
  }
  int exitCode = ExitGame(*game);

  for (const ShotRequest& shot : options.shots) {
    if (shot.frame > framesRun) {
      errors << "tsumiki-run: --shot " << shot.frame << "=" << shot.file.string()
             << ": the game ended after frame " << framesRun << "\n";
      ++outputProblems;
    }
  }
  if (trace.is_open()) {
    trace.flush();
    if (!trace) {
      errors << "tsumiki-run: " << options.traceFile->string() << ": cannot be written\n";
      ++outputProblems;
    }
  }
  return outputProblems > 0 ? kRunnerUsageError : exitCode;
}

int RunnerMain(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  std::optional<RunnerOptions> options = ParseRunnerArguments(arguments, error);
  if (!options) {
    std::cerr << "tsumiki-run: " << error << "\n" << RunnerUsage();
    return kRunnerUsageError;
  }
  if (options->help) {
    std::cout << RunnerUsage();
    return 0;
  }
  return RunHeadless(*options, std::cerr);
}

}  // namespace tsumiki
