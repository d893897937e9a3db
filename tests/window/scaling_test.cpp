// The window's scaling modes on a virtual display of each test's own: where the frame lands in a
// window of another shape (its extent measured on what the renderer draws), whether its pixels
// are blended, and F11 in every mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "display_libraries.h"
#include "kit/kit.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace tsumiki::testing {
namespace {


constexpr int kPatience = 300;  // frames to wait for an event sent from outside (5 s at 60 Hz)
constexpr int kWindowWidth = 1250;
constexpr int kWindowHeight = 800;

std::string Search() {
  return "xdotool search --sync --all --pid " + std::to_string(::getpid()) + " --name '^Tsumiki$'";
}

struct Extent {
  int left = -1, top = -1, width = 0, height = 0;
};

// The box of the output's pixels that are not the bars' black.
Extent PictureExtent(const std::vector<std::uint32_t>& pixels, int width, int height) {
  int left = width, right = -1, top = height, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if ((pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

struct Case {
  const char* what;
  WindowScaling scaling;
  Extent expected;  // in the 1250 x 800 window
  bool blended;     // shades between the stripes' black and white appear
};

class WindowScalingTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() { KeepDisplayLibrariesLoaded(); }

  // A frame of white with stripes one pixel wide, black and white, down its middle: the white
  // shows the frame's extent, the stripes whether pixels are blended where they are scaled.
  void DrawFrame() {
    kit->SetDrawTarget(kBackBuffer);
    kit->ClearDrawTarget();
    kit->DrawImageStretched(0, 0, kScreenWidth, kScreenHeight, white, 0);
    for (int x = 200; x < 440; x += 2)
      kit->DrawImageStretched(x, 100, x + 1, 380, black, 0);
    kit->PresentFrame();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      DrawFrame();
      kit->PumpMessages();
    }
  }

  // F11 sent to the window until the full-screen state is `want`; true when it came.
  bool PressF11Until(bool want) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::future<int> sent = std::async(std::launch::async, [] {
        return std::system((Search() + " windowfocus --sync && xdotool key F11").c_str());
      });
      for (int frame = 0; frame < kPatience; ++frame) {
        bool finished = sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (finished && frame >= 60) break;
        Frames(1);
        if (kit->WindowFullScreen() == want) {
          sent.get();
          return true;
        }
      }
      sent.get();
    }
    return false;
  }

  VirtualDisplay display;  // made first and ended last: the kit's window lives on it
  TempGameFolder folder;
  std::unique_ptr<Kit> kit;
  int white = -1, black = -1;
};

// Faults caught: a mode that leaves the frame at a whole multiple in a sea of black (fit, smooth),
// one that stretches it out of its 4:3 shape or off the middle, the integer mode no longer
// letterboxing, smooth not blending or fit blending, F11 dead in a mode, and the window's
// read-back of the frame losing its pixels at a size that is no whole multiple.
TEST_P(WindowScalingTest, TheFrameFillsTheWindowAsTheModeSaysAndF11StillWorks) {
  const Case& c = GetParam();
  ASSERT_EQ(std::system("command -v xdotool >/dev/null 2>&1"), 0)
      << "xdotool is not installed (scripts/setup installs it)";
  ASSERT_TRUE(display.Ready()) << display.Error();
  display.Use();
  folder.WritePicture("white.png", 8, 8, 0xFFFFFFFFu);
  folder.WritePicture("black.png", 8, 8, 0xFF000000u);
  KitOptions options;
  options.backend = KitBackend::Window;
  options.gameFolder = folder.Path();
  options.windowScale = 1;
  options.scaling = c.scaling;
  kit = std::make_unique<Kit>(std::move(options));
  ASSERT_EQ(kit->ChangeWindowMode(1), 0);
  ASSERT_EQ(kit->PlatformInit(), 0);
  white = kit->LoadImageFile("white.png", 0);
  black = kit->LoadImageFile("black.png", 0);
  ASSERT_GT(white, 0);
  ASSERT_GT(black, 0);
  Frames(2);

  std::string size = std::to_string(kWindowWidth) + " " + std::to_string(kWindowHeight);
  ASSERT_EQ(std::system((Search() + " windowsize --sync " + size).c_str()), 0);
  std::vector<std::uint32_t> output;
  int width = 0, height = 0;
  for (int frame = 0; frame < kPatience && width != kWindowWidth; ++frame) {
    Frames(1);
    ASSERT_TRUE(kit->ReadWindowOutput(output, width, height));
  }
  ASSERT_EQ(width, kWindowWidth);
  ASSERT_EQ(height, kWindowHeight);
  Extent extent = PictureExtent(output, width, height);
  EXPECT_EQ(extent.left, c.expected.left);
  EXPECT_EQ(extent.top, c.expected.top);
  EXPECT_EQ(extent.width, c.expected.width);
  EXPECT_EQ(extent.height, c.expected.height);
  EXPECT_EQ(extent.width * 3, extent.height * 4) << "the frame keeps its shape";

  // The stripes as shown: nearest scaling keeps them black and white, linear filtering mixes them.
  int shades = 0;
  for (int y = extent.top + extent.height / 2 - 5; y < extent.top + extent.height / 2 + 5; ++y)
    for (int x = extent.left + extent.width * 200 / kScreenWidth + 2;
         x < extent.left + extent.width * 440 / kScreenWidth - 2; ++x) {
      std::uint32_t green = (output[static_cast<std::size_t>(y * width + x)] >> 8) & 0xFF;
      if (green > 24 && green < 232) ++shades;
    }
  if (c.blended) {
    EXPECT_GT(shades, 100) << "the stripes are not blended";
  } else {
    EXPECT_EQ(shades, 0) << "the pixels are blended";
  }

  // What the window shows of each frame pixel is still that pixel wherever the blocks fall.
  if (!c.blended) {
    std::vector<std::uint32_t> shown;
    ASSERT_TRUE(kit->ReadWindowPixels(shown));
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        differing += shown[static_cast<std::size_t>(y * kScreenWidth + x)] != kit->ScreenPixel(x, y);
    EXPECT_EQ(differing, 0);
  }

  EXPECT_FALSE(kit->WindowFullScreen());
  EXPECT_TRUE(PressF11Until(true)) << "F11 turns full screen on";
  EXPECT_TRUE(PressF11Until(false)) << "F11 turns it off again";
}

// In the 1250 x 800 window: integer scaling has no room for twice 640 x 480 and shows it once,
// centred; fit and smooth take the largest 4:3 rectangle, 266 times 4 x 3.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, WindowScalingTest,
    ::testing::Values(Case{"integer", WindowScaling::Integer, {305, 160, 640, 480}, false},
                      Case{"fit", WindowScaling::Fit, {93, 1, 1064, 798}, false},
                      Case{"smooth", WindowScaling::Smooth, {93, 1, 1064, 798}, true}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace tsumiki::testing
