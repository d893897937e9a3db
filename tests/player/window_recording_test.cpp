// A play in the real window, recorded with --record, replayed through tsumiki-run and through
// tsumiki --replay: every trace is the window's own, line for line. On a virtual display of the
// test's own, with keys sent as a keyboard sends them.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.h"
#include "battle/turn_flow.h"
#include "player/window_driver.h"
#include "records/game_state.h"
#include "run/run_process.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// The person below the hero's start cell offers battle 1 in the node after her greeting.
constexpr const char* kChallenge =
    "2\n"
    "0 0 0 0 こんにちは\n"
    "1 0 1 -1 1 0 たたかおう\n"
    "0 face 村人\n"
    "0\n";

std::vector<std::string> FileLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileText(file));
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// Line for line, naming the first line that differs.
void ExpectSameLines(const fs::path& expected, const fs::path& actual) {
  std::vector<std::string> a = FileLines(expected), b = FileLines(actual);
  EXPECT_EQ(a.size(), b.size()) << expected << " and " << actual;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) {
      ADD_FAILURE() << "line " << i + 1 << " differs:\n  " << expected << ": " << a[i] << "\n  " << actual
                    << ": " << b[i];
      return;
    }
  }
}

bool AnyLine(const std::vector<JsonValue>& lines, const std::function<bool(const JsonValue&)>& test) {
  for (const JsonValue& line : lines)
    if (test(line)) return true;
  return false;
}

// An effect that has started: its start time, read off the clock, is on the battle stack.
bool PlaysAnEffect(const JsonValue& line) {
  for (const JsonValue& entry : line["battle"]["stack"].items)
    if (entry[1].number == BattleEventKindNumber(BattleEventKind::EffectEvent) && entry[4].number != 0)
      return true;
  return false;
}

struct WindowRun {
  TempGameFolder home;  // HOME, XDG folders, the recording and the traces
  fs::path File(const std::string& name) const { return home.Path() / name; }
  ProcessOptions Options() const {
    ProcessOptions options;
    options.workingDirectory = home.Path();
    // A sanitizer build's window program leaks inside the GL drivers, which are unloaded before
    // the leak report, so no suppression can name them; the address checks stay on.
    options.environment = {{"HOME", home.Path().string()},
                           {"XDG_CONFIG_HOME", File("config").string()},
                           {"XDG_DATA_HOME", File("data").string()},
                           {"LSAN_OPTIONS", "detect_leaks=0"}};
    return options;
  }
};

// Faults caught: a recording that leaves out a key, a close or a clock reading the game used
// (the replay would take another way, or an effect would end in another frame); the window's
// trace and the runner's differing in any field; a replay in the window that is not the play;
// fast-forward (Tab held) changing what the game does in its frames.
TEST(WindowRecording, ATalkAndABattleInTheWindowReplayFrameForFrame) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder played, replayed, windowReplayed;
  for (const TempGameFolder* folder : {&played, &replayed, &windowReplayed})
    WriteSmallGame(*folder, kChallenge);

  WindowRun run;
  const fs::path recording = run.File("play.txt"), windowTrace = run.File("window.jsonl");
  ChildProcess game(TSUMIKI_GAME_BINARY,
                    {"--record", recording.string(), "--trace", windowTrace.string(), played.Path().string()},
                    run.Options(), run.File("stderr.txt"));
  ASSERT_TRUE(game.Started());
  std::string window;
  ASSERT_TRUE(WaitWhileRunning(game, std::chrono::seconds(60),
                               [&] {
                                 window = GameWindowOf(game.Pid());
                                 return !window.empty();
                               }))
      << "no window: " << ChildOutput(run.File("stderr.txt"));
  WindowKeys keys(window);
  TraceFollower trace(windowTrace);
  auto state = [](GameState wanted) {
    return [wanted](const std::vector<JsonValue>& lines) {
      return !lines.empty() &&
             GameStateFromNumber(static_cast<std::int64_t>(lines.back()["state"].number)) == wanted;
    };
  };
  auto framesPast = [&](int count) {
    int until = trace.Frames() + count;
    return [until](const std::vector<JsonValue>& lines) { return static_cast<int>(lines.size()) >= until; };
  };
  // A press held until the game has seen it in a frame, then let go for a few frames.
  auto press = [&](const std::string& key) {
    keys.Down(key);
    EXPECT_TRUE(WaitForTrace(game, trace, framesPast(2)));
    keys.Up(key);
    EXPECT_TRUE(WaitForTrace(game, trace, framesPast(3)));
  };

  ASSERT_TRUE(WaitForTrace(game, trace, framesPast(10))) << ChildOutput(run.File("stderr.txt"));
  // Talk to the person in front of the hero, then go on to the node that offers the battle.
  keys.Down("Return");
  ASSERT_TRUE(WaitForTrace(game, trace, state(GameState::Dialogue))) << ChildOutput(run.File("stderr.txt"));
  keys.Up("Return");
  ASSERT_TRUE(WaitForTrace(game, trace, framesPast(3)));
  keys.Down("Return");
  ASSERT_TRUE(WaitForTrace(game, trace, state(GameState::Battle))) << ChildOutput(run.File("stderr.txt"));
  keys.Up("Return");
  // Through the versus screen with Tab held (fast-forward), then Enter confirms the moves and
  // reads the messages until an effect has played, timed by the clock.
  keys.Down("Tab");
  ASSERT_TRUE(WaitForTrace(game, trace, framesPast(130)));
  keys.Up("Tab");
  for (int attempt = 0; attempt < 40 && !AnyLine(trace.Lines(), PlaysAnEffect); ++attempt)
    press("Return");
  ASSERT_TRUE(AnyLine(trace.Lines(), PlaysAnEffect))
      << "no effect played; " << ChildOutput(run.File("stderr.txt"));
  // More of the battle with Tab held: the effects and the enemies' steps go four frames a frame.
  keys.Down("Tab");
  for (int attempt = 0; attempt < 10; ++attempt)
    press("Return");
  keys.Up("Tab");
  keys.Down("Escape");
  std::optional<int> code = game.WaitFor(std::chrono::seconds(60));
  keys.UpIfThere("Escape");
  ASSERT_TRUE(code) << "Escape did not end the game";
  ASSERT_EQ(*code, 0) << ChildOutput(run.File("stderr.txt"));

  std::string script = ReadFileText(recording);
  EXPECT_NE(script.find(" @"), std::string::npos) << "the clock the effects read is recorded:\n" << script;
  EXPECT_NE(script.find("Enter"), std::string::npos) << script;
  const std::vector<JsonValue>& played_lines = trace.Lines();
  ASSERT_FALSE(played_lines.empty());
  EXPECT_EQ(played_lines.back()["keys"][0].text, "Escape");

  // The runner, on a copy of the folder as it was before the play.
  const fs::path runnerTrace = run.File("runner.jsonl");
  ProcessResult replay = RunProgram(
      TSUMIKI_RUN_BINARY,
      {"--game", replayed.Path().string(), "--input", recording.string(), "--trace", runnerTrace.string()},
      run.File("runner-stderr.txt"));
  ASSERT_EQ(replay.exitCode, 0) << replay.errors;
  ExpectSameLines(windowTrace, runnerTrace);

  // And the window's own replay.
  const fs::path replayTrace = run.File("replay.jsonl");
  ProcessResult windowReplay = RunProgram(
      TSUMIKI_GAME_BINARY,
      {"--replay", recording.string(), "--trace", replayTrace.string(), windowReplayed.Path().string()},
      run.File("replay-stderr.txt"), run.Options());
  ASSERT_EQ(windowReplay.exitCode, 0) << windowReplay.errors;
  ExpectSameLines(windowTrace, replayTrace);
  EXPECT_EQ(ReadFileText(windowReplayed.FilePath("data\\clearstage.txt")),
            ReadFileText(replayed.FilePath("data\\clearstage.txt")));
}

}  // namespace
}  // namespace tsumiki::testing
