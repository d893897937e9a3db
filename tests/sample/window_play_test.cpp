// The play command's program, tsumiki in a window, on the sample game: what F12 saves from the
// real window shows the city with the hero on his start cell, exactly as the headless runner
// draws it. On a virtual display of the test's own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kit/kit.h"
#include "run/run_process.h"
#include "sample/sample_game.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// The id of the game's window, found with xdotool; empty while there is none.
std::string WindowOf(pid_t pid) {
  std::string command =
      "xdotool search --all --pid " + std::to_string(pid) + " --name '^Tsumiki$' 2>/dev/null";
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

std::optional<fs::path> FirstPicture(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".png") return entry.path();
  return std::nullopt;
}

// Faults caught: the program not opening the sample game in a window (a missing picture or data
// file on the way, the wrong working folder), and the window showing other pixels than the
// headless runner for the same moment. A program that ends early fails the test at once, with what
// it wrote.
TEST(SampleInAWindow, F12ShowsTheCityWithTheHero) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder game, shots;
  CopySampleGame(game.Path());

  ProcessOptions options;
  options.workingDirectory = game.Path();
  // A sanitizer build's window program leaks inside the GL drivers, which are unloaded before the
  // leak report, so no suppression can name them (the window suite checks that path in process);
  // the address checks stay on.
  options.environment = {{"XDG_DATA_HOME", shots.Path().string()}, {"LSAN_OPTIONS", "detect_leaks=0"}};
  const fs::path errors = shots.Path() / "errors.txt", output = shots.Path() / "output.txt";
  options.outputFile = output;
  ChildProcess program(TSUMIKI_GAME_BINARY, {}, options, errors);
  ASSERT_TRUE(program.Started());
  // The limits are safety nets for a program that hangs; one that has ended is noticed at once.
  std::string window;
  auto windowFound = [&] {
    window = WindowOf(program.Pid());
    return !window.empty();
  };
  ASSERT_TRUE(WaitWhileRunning(program, std::chrono::seconds(60), windowFound))
      << "no window; the program "
      << (program.Poll() ? "ended with " + std::to_string(*program.Poll()) : "hung") << "; "
      << ChildOutput(errors, output);
  fs::path folder = shots.Path() / "tsumiki" / "screenshots";
  std::optional<fs::path> picture;
  auto saved = [&] { return (picture = FirstPicture(folder)).has_value(); };
  // The key goes to the focused window; a press that is lost is sent again.
  for (int attempt = 0; attempt < 10 && !picture && !program.Poll(); ++attempt) {
    std::system(("timeout 20 xdotool windowfocus --sync " + window + " key F12 >/dev/null 2>&1").c_str());
    WaitWhileRunning(program, std::chrono::seconds(2), saved);
  }
  ASSERT_FALSE(program.Poll()) << "the program ended with " << *program.Poll() << " before F12 was seen; "
                               << ChildOutput(errors, output);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0) << ChildOutput(errors, output);
  ASSERT_TRUE(picture) << "F12 saved nothing: " << ChildOutput(errors, output);

  // The same moment headless: the first frame, the hero standing on (31, 12) in the middle.
  fs::path expected = shots.Path() / "headless.png";
  ProcessResult run =
      RunProgram(TSUMIKI_RUN_BINARY,
                 {"--game", game.Path().string(), "--frames", "2", "--shot", "2=" + expected.string()},
                 shots.Path() / "run-errors.txt");
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  KitOptions kitOptions;
  kitOptions.gameFolder = shots.Path();
  Kit kit(std::move(kitOptions));
  ASSERT_GE(kit.PlatformInit(), 0);
  int shown = kit.LoadImageFile(fs::relative(*picture, shots.Path()).string(), 0);
  int drawn = kit.LoadImageFile("headless.png", 0);
  int width = 0, height = 0;
  ASSERT_TRUE(kit.ImageSize(shown, width, height));
  EXPECT_EQ(width, kScreenWidth);
  EXPECT_EQ(height, kScreenHeight);
  // The hero's cell and the street around it; the people may have walked on meanwhile.
  int differing = 0;
  for (int y = 200; y < 320; ++y)
    for (int x = 280; x < 400; ++x)
      if (kit.PixelAt(shown, x, y) != kit.PixelAt(drawn, x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  kit.PlatformEnd();
}

}  // namespace
}  // namespace tsumiki::testing
