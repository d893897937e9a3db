// tsumiki, the windowed program: its exit codes and its orderly end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/app_fixture.h"
#include "run_process.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::ChildOutput;
using testing::ChildProcess;
using testing::ProcessOptions;
using testing::ProcessResult;
using testing::ReadFileText;
using testing::RunProgram;
using testing::TempGameFolder;
using testing::VirtualDisplay;
using testing::WaitWhileRunning;
using testing::WriteSmallGame;

TEST(GameProgramTest, AKitThatCannotStartExitsWithMinusOneAndWritesNothing) {
  TempGameFolder game;
  WriteSmallGame(game);
  TempGameFolder out;
  ProcessOptions options;
  options.workingDirectory = game.Path();
  options.environment = {{"SDL_VIDEODRIVER", "no-such-driver"}};
  ProcessResult r = RunProgram(TSUMIKI_GAME_BINARY, {}, out.Path() / "stderr.txt", options);
  EXPECT_EQ(r.exitCode, 255) << "exit code -1";
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  EXPECT_FALSE(fs::exists(game.FilePath("data\\clearstage.txt"))) << "nothing is written";
}

// A sanitizer build's window program leaks inside GL drivers that are unloaded before the leak
// report, so no suppression can name them; the window suite checks that path. These tests are
// about exit codes and the progress file.
const std::pair<std::string, std::string> kNoLeakCheckInWindow{"LSAN_OPTIONS", "detect_leaks=0"};

// True once the process catches SIGTERM, that is once the kit has started.
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// Safety nets for a game that hangs; a game that has ended is noticed at once.
constexpr std::chrono::seconds kStartLimit{60};

// Why the wait for the game failed: it ended (with its code), or it hung; and what it wrote.
std::string WhyNot(ChildProcess& child, const fs::path& errors, const fs::path& output) {
  std::optional<int> code = child.Poll();
  std::string why = code ? "the game ended with exit code " + std::to_string(*code)
                         : "the game still ran after " + std::to_string(kStartLimit.count()) + " s";
  return why + "; " + ChildOutput(errors, output);
}

TEST(GameProgramTest, TheWindowedGameEndsOrderlyOnAClose) {
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder game;
  WriteSmallGame(game);
  game.WriteBytes("data\\clearstage.txt", "1 4");
  TempGameFolder out;
  ProcessOptions options;
  options.workingDirectory = game.Path();
  options.environment = {kNoLeakCheckInWindow};
  const fs::path errors = out.Path() / "stderr.txt", output = out.Path() / "stdout.txt";
  options.outputFile = output;
  ChildProcess child(TSUMIKI_GAME_BINARY, {}, options, errors);
  ASSERT_TRUE(child.Started());
  // The kit turns SIGTERM into a close of the window once it has started.
  ASSERT_TRUE(WaitWhileRunning(child, kStartLimit, [&] { return CatchesSigterm(child.Pid()); }))
      << "the kit never started: " << WhyNot(child, errors, output);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(), 0) << ChildOutput(errors, output);
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "1\n4\n");
}

// The window id of a process's window, found with xdotool; empty while there is none.
std::string WindowOf(pid_t pid) {
  std::string command = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {};
  char line[64] = {};
  std::string id;
  if (std::fgets(line, sizeof line, pipe)) id = line;
  ::pclose(pipe);
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
    id.pop_back();
  return id;
}

TEST(GameProgramTest, EscapeInTheWindowEndsTheGameWithExitCodeZero) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder game;
  WriteSmallGame(game);
  TempGameFolder out;
  ProcessOptions options;
  options.workingDirectory = game.Path();
  options.environment = {{"HOME", out.Path().string()}, kNoLeakCheckInWindow};
  const fs::path errors = out.Path() / "stderr.txt", output = out.Path() / "stdout.txt";
  options.outputFile = output;
  ChildProcess child(TSUMIKI_GAME_BINARY, {}, options, errors);
  ASSERT_TRUE(child.Started());
  std::string window;
  auto shown = [&] {
    window = WindowOf(child.Pid());
    return !window.empty();
  };
  ASSERT_TRUE(WaitWhileRunning(child, kStartLimit, shown)) << "no window: " << WhyNot(child, errors, output);
  // Held down until the game has ended, and pressed again now and then: a press and release
  // within one frame may never be seen.
  std::optional<int> code;
  for (int attempt = 0; attempt < 40 && !code; ++attempt) {
    std::system(("xdotool windowfocus " + window + " >/dev/null 2>&1").c_str());
    std::system(("xdotool keydown --window " + window + " Escape >/dev/null 2>&1").c_str());
    code = child.WaitFor(std::chrono::milliseconds(500));
  }
  std::system(("xdotool keyup --window " + window + " Escape >/dev/null 2>&1").c_str());
  ASSERT_TRUE(code) << "Escape did not end the game; " << ChildOutput(errors, output);
  EXPECT_EQ(*code, 0) << ChildOutput(errors, output);
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "0\n");
}

}  // namespace
}  // namespace tsumiki
