/*
 * Runs one session of the game in a window. Arguments, game folder, replay script, output files
 * and remembered settings are settled first; refusals with kPlayerUsageError all happen there,
 * before the Kit is built. Then the Kit and the Game are made, frames run until one quits, and the
 * closing steps finish the outputs and store the window's settings. A replay enters through the
 * Kit's input callback, while the recording, the trace and the timings are taken from each frame
 * as it runs.
 */
#include "player/player.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "common/event_queue.h"
#include "common/translation.h"
#include "kit/kit.h"
#include "kit/user_folders.h"
#include "player/command_line.h"
#include "player/game_folder.h"
#include "player/settings.h"
#include "records/game.h"
#include "run/frame_timings.h"
#include "run/input_script.h"
#include "run/recording.h"
#include "run/trace.h"
#include "run/version.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

int Refuse(const std::string& line) {
  std::cerr << "tsumiki: " << line << "\n";
  return kPlayerUsageError;
}

// When it returns nothing, error holds one line: the file's name if it cannot be opened, or
// file:line: reason if the script does not parse.
std::optional<InputScript> ReadReplay(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ScriptError scriptError;
  std::optional<InputScript> script = ParseInputScript(text, scriptError);
  if (!script) error = file.string() + ":" + std::to_string(scriptError.line) + ": " + scriptError.reason;
  return script;
}

// The lines a recording starts with: how to replay it, and what it started from.
void WriteRecordingHeader(std::ostream& out, const Game& game, const fs::path& folder,
                          const PlayerOptions& options) {
  // The options that shape the play itself: a replay needs them too.
  std::string shaping;
  if (options.battle) shaping += " --battle " + std::to_string(*options.battle);
  // Taken from the game, where the choice for this run already stands, and not from the option, so
  // PlayerMain must set it before the header is written.
  if (!game.translations.language.empty()) shaping += " --language " + game.translations.language;
  std::error_code ec;
  out << "# A play recorded by tsumiki " << kVersion << ", one line per run of frames (docs/formats.md).\n"
      << "# Replay it on the same game folder, from the same progress file:\n"
      << "#   tsumiki-run --game DIR" << shaping << " --input FILE --trace FILE.jsonl\n"
      << "#   tsumiki" << shaping << " --replay FILE DIR\n"
      << "# game folder: " << fs::absolute(folder, ec).lexically_normal().string() << "\n"
      << "# battles won at the start:";
  // The list is written as it stands at the call, so the header has to come before the first
  // frame, which could add a win.
  for (std::int32_t battle : game.clearList)
    out << ' ' << battle;
  out << (game.clearList.empty() ? " none\n" : "\n");
}

}  // namespace

int PlayerMain(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string error;
  std::optional<PlayerOptions> parsed = ParsePlayerArguments(arguments, error);
  if (!parsed) return Refuse(error + " (tsumiki --help lists the options)");
  const PlayerOptions& options = *parsed;
  if (options.help) {
    std::cout << PlayerUsage();
    return 0;
  }
  if (options.version) {
    std::cout << "tsumiki " << kVersion << "\n";
    return 0;
  }

  GameFolderChoice folder =
      ChooseGameFolder(options.gameFolder, ".", SampleGameCandidates(RunningProgramPath()));
  if (folder.folder.empty()) return Refuse(folder.error);

  std::optional<InputScript> replay;
  // The script is read into memory before the output files are opened, because opening one for
  // writing empties it.
  if (options.replayFile) {
    replay = ReadReplay(*options.replayFile, error);
    if (!replay) return Refuse(error);
  }
  std::ofstream record, trace;
  auto open = [](std::ofstream& file, const fs::path& name) {
    file.open(name, std::ios::binary | std::ios::trunc);
    return file.is_open();
  };
  if (options.recordFile && !open(record, *options.recordFile))
    return Refuse(options.recordFile->string() + ": cannot be written");
  if (options.traceFile && !open(trace, *options.traceFile))
    return Refuse(options.traceFile->string() + ": cannot be written");
  FrameTimingsFile timings;
  if (options.timingsFile && !timings.Open(*options.timingsFile, error)) return Refuse(error);

  const fs::path settingsFolder = UserConfigFolder(ProcessEnvironment());
  // With no configuration folder the path stays empty, which skips both the load here and the save
  // at the end.
  const fs::path settingsFile = settingsFolder.empty() ? fs::path() : settingsFolder / kSettingsFileName;
  WindowChoices choices;
  if (!settingsFile.empty()) choices.loaded = LoadSettings(settingsFile);
  choices.scaleOption = options.scale;
  choices.scalingOption = options.scaling;
  choices.screenOption = options.fullScreen;

  KitOptions kitOptions;
  kitOptions.backend = KitBackend::Window;
  kitOptions.gameFolder = folder.folder;
  // An option beats the remembered value, and the remembered value beats the default: --scale 3
  // over a stored 2 gives 3, and with neither the Kit gets 0.
  kitOptions.windowScale = options.scale.value_or(choices.loaded.scale.value_or(0));
  kitOptions.scaling = options.scaling.value_or(choices.loaded.scaling.value_or(WindowScaling::Integer));
  // What counts is whether the option was given, not its value, so --window (false) overrides a
  // remembered true. With neither, the choice stays unset.
  kitOptions.fullScreen = options.fullScreen ? options.fullScreen : choices.loaded.fullScreen;
  // A replay is played as the runner plays a script: its keys and its clock, and once it is used
  // up the window is taken as closed.
  const int replayFrames = replay ? replay->FrameCount() : 0;
  if (replay) {
    // The callback refers to the local replay, which is declared before kit and therefore outlives
    // it.
    kitOptions.input = [&replay, replayFrames](int frame) {
      FrameInput input = replay->InputFor(frame);
      if (frame == replayFrames) input.close = true;
      return input;
    };
  }
  // Declared before game, which is built on it, so that the Game is destroyed first.
  Kit kit(std::move(kitOptions));
  // The game's records are large (the city grid, the board); they live on the heap.
  auto game = std::make_unique<Game>(kit);
  game->translations.language = ChosenLanguage(options.language);

  const StartUpResult started = StartUp(*game);
  if (started == StartUpResult::KitFailed) return -1;
  // Noted before the first frame as the starting point: SettingsToRemember compares it with the
  // end state to tell a change made by the player from the size the window opened with.
  choices.openedScale = kit.WindowScale();
  choices.openedFullScreen = kit.WindowFullScreen();
  if (options.battle) PushEvent(*game, kStartBattle, *options.battle);

  std::optional<InputRecorder> recorder;
  if (record.is_open()) {
    WriteRecordingHeader(record, *game, folder.folder, options);
    recorder.emplace(record);
  }
  // A window closed during start-up runs no frame; nor does an empty recording, as in the runner.
  const bool runsFrames = started == StartUpResult::Ok && !(replay && replayFrames == 0);
  // runsFrames does not change inside the loop, so it only decides whether the loop is entered;
  // the way out is the break on Quits().
  for (int frame = 1; runsFrames; ++frame) {
    // What the frame will see: the window's keys change only in the message pump that ends a frame.
    const std::uint32_t keys = HeldScriptKeys(kit);
    const int clock = kit.FrameClock();
    // Sampled after the FrameClock() call above, so that only reads made during the frame show up
    // in the comparison below.
    const std::uint64_t clockReads = kit.ClockReads();
    FrameResult result = RunFrame(*game);
    timings.Write(frame, game->gameState, result.times);
    const bool clockRead = kit.ClockReads() != clockReads;
    // The clock value is recorded only for a frame that read it: if the counter went from 10 to
    // 12, the value taken before the frame is passed on; if it is still 10, none is.
    if (recorder)
      recorder->AddFrame(keys, result.windowClosed, clockRead ? std::optional<int>(clock) : std::nullopt);
    if (trace.is_open()) {
      TraceFrame line{frame, result.Drawn(),
                      replay ? replay->KeyNamesFor(frame) : ScriptKeyNames(keys, result.windowClosed)};
      // Flushed line by line, so that a crash in a later frame does not lose the trace leading up
      // to it.
      trace << TraceLine(*game, line) << '\n' << std::flush;
    }
    // Tested last, so that the quitting frame is also timed, recorded and traced.
    if (result.Quits()) break;
  }
  // Read before ExitGame, so that both values describe the window as the last frame left it.
  choices.endedScale = kit.WindowScale();
  choices.endedFullScreen = kit.WindowFullScreen();
  const int exitCode = ExitGame(*game);
  if (recorder) recorder->Finish();
  if (!timings.Close()) std::cerr << "tsumiki: " << options.timingsFile->string() << ": cannot be written\n";

  WindowSettings remembered = SettingsToRemember(choices);
  // The conditions run in this order so that the file is written only when there is a place for it
  // and something differs from what was loaded. A failed save prints a line but leaves the exit
  // code as ExitGame gave it.
  if (!settingsFile.empty() && remembered != choices.loaded && !SaveSettings(settingsFile, remembered, error))
    std::cerr << "tsumiki: the window's settings are not remembered: " << error << "\n";
  return exitCode;
}

}  // namespace tsumiki
