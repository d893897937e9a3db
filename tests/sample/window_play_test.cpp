// The play command's program, tsumiki in a window, on the sample game: what F12 saves from the
// real window shows the city with the hero on his start cell, exactly as the headless runner
// draws it. Needs a display (the test command provides a virtual one).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "kit/kit.h"
#include "run/run_process.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

std::optional<fs::path> FirstPicture(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".png") return entry.path();
  return std::nullopt;
}

// Faults caught: the program not opening the sample game in a window (a missing picture or data
// file on the way, the wrong working folder), and the window showing other pixels than the
// headless runner for the same moment.
TEST(SampleInAWindow, F12ShowsTheCityWithTheHero) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  TempGameFolder game, shots;
  CopySampleGame(game.Path());

  ProcessOptions options;
  options.workingDirectory = game.Path();
  // A sanitizer build's window program leaks inside the GL drivers, which are unloaded before the
  // leak report, so no suppression can name them (the window suite checks that path in process);
  // the address checks stay on.
  options.environment = {{"XDG_DATA_HOME", shots.Path().string()}, {"LSAN_OPTIONS", "detect_leaks=0"}};
  ChildProcess program(TSUMIKI_GAME_BINARY, {}, options, shots.Path() / "errors.txt");
  ASSERT_TRUE(program.Started());
  std::string window =
      "timeout 20 xdotool search --sync --all --pid " + std::to_string(program.Pid()) + " --name '^Tsumiki$'";
  fs::path folder = shots.Path() / "tsumiki" / "screenshots";
  std::optional<fs::path> picture;
  // The key goes to the focused window; a press that is lost is sent again.
  for (int attempt = 0; attempt < 10 && !picture; ++attempt) {
    std::system((window + " windowfocus --sync key F12 >/dev/null 2>&1").c_str());
    for (int wait = 0; wait < 20 && !picture; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      picture = FirstPicture(folder);
    }
  }
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0) << ReadFileText(shots.Path() / "errors.txt");
  ASSERT_TRUE(picture) << "F12 saved nothing: " << ReadFileText(shots.Path() / "errors.txt");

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
