// tsumiki as a program: --help and --version without a display, refusals in one line, the game
// folder it plays, and the window it remembers.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "player/window_driver.h"
#include "run/run_process.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

int Lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Faults caught: --help or --version reaching for a display (they would fail on a server or in a
// build script), printing on the wrong stream, or exiting other than 0.
TEST(PlayerProgram, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> arguments;
    const char* printed;
  };
  const Case cases[] = {
      {"tsumiki --help", TSUMIKI_GAME_BINARY, {"--help"}, "usage: tsumiki [OPTIONS] [GAME_DIR]"},
      {"tsumiki -h among other options", TSUMIKI_GAME_BINARY, {"--scale", "2", "-h"}, "usage: tsumiki"},
      {"tsumiki --version", TSUMIKI_GAME_BINARY, {"--version"}, "tsumiki " TSUMIKI_VERSION "\n"},
      {"tsumiki-run --help", TSUMIKI_RUN_BINARY, {"--help"}, "usage: tsumiki-run"},
      {"tsumiki-run --version", TSUMIKI_RUN_BINARY, {"--version"}, "tsumiki-run " TSUMIKI_VERSION "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder out;
    ProcessOptions options;
    options.workingDirectory = out.Path();
    options.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"};
    options.environment = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    options.outputFile = out.Path() / "stdout.txt";
    ProcessResult r = RunProgram(c.program, c.arguments, out.Path() / "stderr.txt", options);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(ReadFileText(options.outputFile).rfind(c.printed, 0), 0u) << ReadFileText(options.outputFile);
  }
}

// Faults caught: a bad argument that starts the game anyway, exits with another code, or says
// more (or less) than one line; a game folder that does not exist taken for one.
TEST(PlayerProgram, ABadArgumentExitsWith2AndOneLine) {
  TempGameFolder game;
  WriteSmallGame(game);
  const std::string dir = game.Path().string();
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"an unknown option", {"--speed", "3"}, "tsumiki: unknown argument '--speed'"},
      {"a bad scale", {"--scale", "0"}, "tsumiki: --scale takes a whole number from 1 to 8"},
      {"a value missing", {"--battle"}, "tsumiki: --battle needs a value"},
      {"no such game folder", {"/no/such/game"}, "tsumiki: /no/such/game: no such folder"},
      {"a replay that is not there", {"--replay", "none.txt", dir}, "tsumiki: none.txt: cannot be read"},
      {"a replay that is not a script",
       {"--replay", "bad.txt", dir},
       "tsumiki: bad.txt:1: unknown key 'Jump'"},
      {"a record file that cannot be made", {"--record", "/no/such/folder/r.txt", dir}, "cannot be written"},
      {"a trace file that cannot be made", {"--trace", "/no/such/folder/t.jsonl", dir}, "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder out;
    out.WriteBytes("bad.txt", "1 Jump\n");
    ProcessOptions options;
    options.workingDirectory = out.Path();
    options.environment = {{"SDL_VIDEODRIVER", "no-such-driver"}};
    ProcessResult r = RunProgram(TSUMIKI_GAME_BINARY, c.arguments, out.Path() / "stderr.txt", options);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.errors.rfind("tsumiki: ", 0), 0u) << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_EQ(Lines(r.errors), 1) << r.errors;
  }
}

// The windowed game in a folder, ended by SIGTERM once its window is up: the progress file shows
// which folder it played. HOME and the XDG folders are the test's own.
struct PlayedGame {
  int exitCode = -1;
  std::string errors;
};

PlayedGame PlayUntilTheWindowIsUp(const std::vector<std::string>& arguments, const fs::path& workingDirectory,
                                  const TempGameFolder& home) {
  ProcessOptions options;
  options.workingDirectory = workingDirectory;
  options.environment = {{"HOME", home.Path().string()},
                         {"XDG_CONFIG_HOME", (home.Path() / "config").string()},
                         {"XDG_DATA_HOME", (home.Path() / "data").string()},
                         {"LSAN_OPTIONS", "detect_leaks=0"}};
  const fs::path errors = home.Path() / "stderr.txt";
  ChildProcess game(TSUMIKI_GAME_BINARY, arguments, options, errors);
  PlayedGame played;
  if (!game.Started()) return played;
  bool up = WaitWhileRunning(game, std::chrono::seconds(60), [&] { return GameIsUp(game.Pid()); });
  if (up) game.Signal(SIGTERM);
  played.exitCode = game.Wait();
  played.errors = ReadFileText(errors);
  if (!up) ADD_FAILURE() << "no window; " << played.errors;
  return played;
}

// Faults caught: the working directory no longer played when it holds a game (the way the game
// has always been started), GAME_DIR not played, or a game folder chosen and the progress written
// into another.
TEST(PlayerProgram, ItPlaysTheNamedFolderElseTheWorkingDirectory) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder here, named, home;
  WriteSmallGame(here);
  WriteSmallGame(named);
  fs::create_directories(here.Path() / "pict");
  fs::create_directories(named.Path() / "pict");

  PlayedGame first = PlayUntilTheWindowIsUp({}, here.Path(), home);
  EXPECT_EQ(first.exitCode, 0) << first.errors;
  EXPECT_TRUE(fs::exists(here.FilePath("data\\clearstage.txt"))) << "the working directory was played";

  fs::remove(here.FilePath("data\\clearstage.txt"));
  PlayedGame second = PlayUntilTheWindowIsUp({named.Path().string()}, here.Path(), home);
  EXPECT_EQ(second.exitCode, 0) << second.errors;
  EXPECT_TRUE(fs::exists(named.FilePath("data\\clearstage.txt"))) << "GAME_DIR was played";
  EXPECT_FALSE(fs::exists(here.FilePath("data\\clearstage.txt"))) << "and not the working directory";
}

// Faults caught: --battle not queued before the first frame (the test play would begin on the
// field), or queued in the runner's way but not the window's.
TEST(PlayerProgram, BattleStartsATestPlayInTheFirstFrame) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder game, home;
  WriteSmallGame(game);
  const fs::path trace = home.Path() / "trace.jsonl";
  ProcessOptions options;
  options.workingDirectory = home.Path();
  options.environment = {{"HOME", home.Path().string()},
                         {"XDG_CONFIG_HOME", (home.Path() / "config").string()},
                         {"LSAN_OPTIONS", "detect_leaks=0"}};
  ChildProcess child(TSUMIKI_GAME_BINARY, {"--battle", "1", "--trace", trace.string(), game.Path().string()},
                     options, home.Path() / "stderr.txt");
  TraceFollower lines(trace);
  ASSERT_TRUE(WaitWhileRunning(child, std::chrono::seconds(60), [&] {
    return GameIsUp(child.Pid()) && lines.Frames() >= 3;
  })) << ChildOutput(home.Path() / "stderr.txt");
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(), 0) << ChildOutput(home.Path() / "stderr.txt");
  const JsonValue& first = lines.Lines().front();
  EXPECT_EQ(first["state"].number, 3) << "a battle from the first frame";
  EXPECT_EQ(first["battle"]["number"].number, 1);
}

// The window's size on the virtual display, from xdotool.
std::string WindowGeometry(const std::string& window) {
  FILE* pipe = ::popen(("xdotool getwindowgeometry " + window + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  std::string text;
  char line[256];
  while (std::fgets(line, sizeof line, pipe))
    text += line;
  ::pclose(pipe);
  std::size_t at = text.find("Geometry: ");
  if (at == std::string::npos) return {};
  std::size_t end = text.find('\n', at);
  return text.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10);
}

// Faults caught: --scale not sizing the window, the scale not remembered for the next run, a
// run in which nothing was chosen writing a settings file, a settings file not read at start.
TEST(PlayerProgram, TheWindowsScaleIsRemembered) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder game, home;
  WriteSmallGame(game);
  const fs::path settings = home.Path() / "config" / "tsumiki" / "settings.ini";

  PlayedGame plain = PlayUntilTheWindowIsUp({game.Path().string()}, home.Path(), home);
  EXPECT_EQ(plain.exitCode, 0) << plain.errors;
  EXPECT_FALSE(fs::exists(settings)) << "nothing chosen, nothing written: " << ReadFileText(settings);

  PlayedGame scaled = PlayUntilTheWindowIsUp({"--scale", "2", game.Path().string()}, home.Path(), home);
  EXPECT_EQ(scaled.exitCode, 0) << scaled.errors;
  EXPECT_NE(ReadFileText(settings).find("scale = 2\n"), std::string::npos)
      << ReadFileText(settings) << scaled.errors;

  // The next run, without the option, opens at the remembered size.
  ProcessOptions options;
  options.workingDirectory = home.Path();
  options.environment = {{"HOME", home.Path().string()},
                         {"XDG_CONFIG_HOME", (home.Path() / "config").string()},
                         {"XDG_DATA_HOME", (home.Path() / "data").string()},
                         {"LSAN_OPTIONS", "detect_leaks=0"}};
  ChildProcess next(TSUMIKI_GAME_BINARY, {game.Path().string()}, options, home.Path() / "next-stderr.txt");
  std::string window;
  ASSERT_TRUE(WaitWhileRunning(next, std::chrono::seconds(60), [&] {
    window = GameWindowOf(next.Pid());
    return !window.empty() && GameIsUp(next.Pid());
  })) << ChildOutput(home.Path() / "next-stderr.txt");
  std::string geometry;
  WaitWhileRunning(next, std::chrono::seconds(10),
                   [&] { return (geometry = WindowGeometry(window)) == "1280x960"; });
  EXPECT_EQ(geometry, "1280x960");
  next.Signal(SIGTERM);
  EXPECT_EQ(next.Wait(), 0) << ChildOutput(home.Path() / "next-stderr.txt");
  EXPECT_NE(ReadFileText(settings).find("scale = 2\n"), std::string::npos) << "kept as it was";
}

// Faults caught: --scaling refused by the program or not remembered, and a later run without the
// option forgetting it.
TEST(PlayerProgram, TheWindowsScalingIsRemembered) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder game, home;
  WriteSmallGame(game);
  const fs::path settings = home.Path() / "config" / "tsumiki" / "settings.ini";
  PlayedGame smooth =
      PlayUntilTheWindowIsUp({"--scaling", "smooth", game.Path().string()}, home.Path(), home);
  EXPECT_EQ(smooth.exitCode, 0) << smooth.errors;
  EXPECT_NE(ReadFileText(settings).find("scaling = smooth\n"), std::string::npos)
      << ReadFileText(settings) << smooth.errors;
  PlayedGame next = PlayUntilTheWindowIsUp({game.Path().string()}, home.Path(), home);
  EXPECT_EQ(next.exitCode, 0) << next.errors;
  EXPECT_NE(ReadFileText(settings).find("scaling = smooth\n"), std::string::npos) << "kept as it was";
}

}  // namespace
}  // namespace tsumiki::testing
