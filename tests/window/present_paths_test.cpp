// Both ways the window shows a frame, each on a virtual display of its own: SDL's software renderer
// (what a display without a GPU gets) and the accelerated one (OpenGL, asked for by name). Frames are
// handed to the window's own thread; what it shows must be the last frame handed over, pixel for
// pixel, however fast they come.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display_libraries.h"
#include "kit/kit.h"
#include "support/test_game.h"
#include "support/virtual_display.h"

namespace tsumiki::testing {
namespace {

struct PresentPath {
  const char* what;
  const char* renderDriver;  // SDL_RENDER_DRIVER, or nullptr for the kit's own choice
};

class WindowPresentPathTest : public ::testing::TestWithParam<PresentPath> {
 protected:
  static void SetUpTestSuite() { KeepDisplayLibrariesLoaded(); }
  void SetUp() override {
    ASSERT_TRUE(display.Ready()) << display.Error();
    display.Use();
    if (GetParam().renderDriver)
      setenv("SDL_RENDER_DRIVER", GetParam().renderDriver, 1);
    else
      unsetenv("SDL_RENDER_DRIVER");
    std::vector<std::uint32_t> pixels(64 * 48);
    for (int i = 0; i < 64 * 48; ++i)
      pixels[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i * 7919);
    ASSERT_TRUE(WritePng(folder.Path() / "picture.png", 64, 48, pixels));
    KitOptions options;
    options.backend = KitBackend::Window;
    options.gameFolder = folder.Path();
    options.screenshotFolder = folder.Path() / "shots";
    kit = std::make_unique<Kit>(std::move(options));
    ASSERT_EQ(kit->ChangeWindowMode(1), 0);
    ASSERT_EQ(kit->PlatformInit(), 0);
    picture = kit->LoadImageFile("picture.png", 0);
    ASSERT_GT(picture, 0);
  }
  void TearDown() override {
    if (kit) kit->PlatformEnd();
    unsetenv("SDL_RENDER_DRIVER");
  }

  // Each frame differs from the one before all over the screen and in its text.
  void DrawFrame(int frame) {
    kit->SetDrawTarget(kBackBuffer);
    kit->ClearDrawTarget();
    kit->DrawImageStretched(frame % 7, frame % 5, 640, 480, picture, 0);
    kit->DrawTextLine(20 + frame, 440, "描画の糸 " + std::to_string(frame), 0xFFFFFFu, 0);
    kit->PresentFrame();
  }

  int Differing() {
    std::vector<std::uint32_t> shown;
    if (!kit->ReadWindowPixels(shown) ||
        shown.size() != static_cast<std::size_t>(kScreenWidth * kScreenHeight))
      return -1;
    int differing = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        differing += shown[static_cast<std::size_t>(y * kScreenWidth + x)] != kit->ScreenPixel(x, y);
    return differing;
  }

  VirtualDisplay display;
  TempGameFolder folder;
  std::unique_ptr<Kit> kit;
  int picture = -1;
};

// Catches a window thread that shows another frame than the last one handed over (the one before
// it, a traded buffer uploaded by mistake) on either path.
TEST_P(WindowPresentPathTest, ShowsTheLastFrameHandedOverPixelForPixel) {
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(frame);
    DrawFrame(frame);
    kit->PumpMessages();
    EXPECT_EQ(Differing(), 0) << "pixels the window shows otherwise than the frame";
  }
  // Back to back, with no pump or read between them: the window thread may still be showing one
  // frame when the next comes.
  for (int frame = 4; frame <= 40; ++frame)
    DrawFrame(frame);
  EXPECT_EQ(Differing(), 0) << "the window shows another frame than the last one presented";
  kit->PumpMessages();
  DrawFrame(41);
  EXPECT_EQ(Differing(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, WindowPresentPathTest,
                         ::testing::Values(PresentPath{"software", nullptr},
                                           PresentPath{"accelerated", "opengl"}),
                         [](const ::testing::TestParamInfo<PresentPath>& param) {
                           return std::string(param.param.what);
                         });

}  // namespace
}  // namespace tsumiki::testing
