// Fast-forward in the window back end: Tab held on the keyboard of a virtual display of the
// test's own, and what reaches the screen and the clock meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "kit/keys.h"
#include "kit/kit.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace tsumiki {
namespace {

using testing::TempGameFolder;
using testing::VirtualDisplay;

std::string WindowOfThisProcess() {
  std::string command =
      "xdotool search --all --pid " + std::to_string(::getpid()) + " --name '^Tsumiki$' 2>/dev/null";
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

// Faults caught: Tab held not leaving frames out (or leaving out more or fewer than three of
// four), the clock not gaining the frames left out (a battle effect would take four times its
// frames), Tab reaching the game as a key it acts on, frames left out after Tab is let go.
TEST(FastForwardWindow, TabHeldShowsOneFrameInFourAndTheClockKeepsUp) {
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  TempGameFolder folder;
  KitOptions options;
  options.backend = KitBackend::Window;
  options.gameFolder = folder.Path();
  options.screenshotFolder = folder.Path();
  Kit kit(options);
  ASSERT_EQ(kit.PlatformInit(), 0);
  auto frame = [&] {
    kit.PresentFrame();
    kit.PumpMessages();
  };
  std::string window;
  for (int attempt = 0; attempt < 200 && window.empty(); ++attempt) {
    frame();
    window = WindowOfThisProcess();
  }
  ASSERT_FALSE(window.empty()) << "no window";
  auto key = [&](const char* what) {
    std::string command = "timeout 20 xdotool windowfocus --sync " + window + " " + what + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << what;
  };

  key("keydown Tab");
  // Until the window has seen Tab held (a safety net, not a measure: a hung server fails it).
  for (int attempt = 0; attempt < 600 && !kit.IsKeyDown(kKeyTab); ++attempt) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(kit.IsKeyDown(kKeyTab)) << "Tab never reached the window";
  const int shownBefore = kit.ShownFrames();
  const int clockBefore = kit.FrameClock();
  for (int i = 0; i < 40; ++i)
    frame();
  const int shownHeld = kit.ShownFrames() - shownBefore;
  const int clockGained = kit.FrameClock() - clockBefore;
  key("keyup Tab");
  for (int attempt = 0; attempt < 600 && kit.IsKeyDown(kKeyTab); ++attempt) {
    frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(kit.IsKeyDown(kKeyTab));
  const int shownAfterRelease = kit.ShownFrames();
  for (int i = 0; i < 8; ++i)
    frame();

  EXPECT_EQ(shownHeld, 10) << "40 frames with Tab held";
  // However fast or slow the machine, the 30 frames left out add their 1000/60 ms each.
  EXPECT_GE(clockGained, 30 * 1000 / 60);
  EXPECT_EQ(kit.ShownFrames() - shownAfterRelease, 8) << "every frame again once Tab is let go";
  kit.PlatformEnd();
}

}  // namespace
}  // namespace tsumiki
