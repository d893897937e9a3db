// The back buffer across presents and clears, and off-screen images made again after a release:
// what each frame shows must not depend on the kit exchanging buffers, clearing only what a draw
// leaves uncovered, or handing out a released image's memory again.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

// Colours are 0xAARRGGBB, the form PixelAt and ScreenPixel return. The top byte is alpha: 0xFF is
// opaque, and 0u is fully transparent.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

// Handles into the fixture's kit. They stay -1 until SetUp has loaded the files.
struct Pictures {
  int red = -1;    // 640 x 480 red: covers the screen
  int blue = -1;   // 100 x 100 blue
  int green = -1;  // 20 x 20: left half green, right half clear
};

struct Probe {
  int x;
  int y;
  std::uint32_t expected;
};

struct Case {
  const char* what;
  // Draws frame 1 (presented), then frame 2 (presented); the probes read the screen after frame 2.
  std::function<void(Kit&, const Pictures&)> first;
  // The frame under test. One kit runs all the cases in turn, so a case that changes brightness or
  // blend mode must put it back.
  std::function<void(Kit&, const Pictures&)> second;
  std::vector<Probe> probes;
};

class FramePathTest : public KitTest {
 protected:
  void SetUp() override {
    // The files are in place before the base SetUp runs, and kit is used after it.
    WritePattern(folder, "pict\\red.png", 640, 480, [](int, int) { return kRed; });
    WritePattern(folder, "pict\\blue.png", 100, 100, [](int, int) { return kBlue; });
    WritePattern(folder, "pict\\green.png", 20, 20, [](int x, int) { return x < 10 ? kGreen : 0u; });
    KitTest::SetUp();
    pictures.red = kit->LoadImageFile("pict\\red.png", 0);
    pictures.blue = kit->LoadImageFile("pict\\blue.png", 0);
    pictures.green = kit->LoadImageFile("pict\\green.png", 0);
    // A fatal failure in SetUp keeps the test body from running, so no test draws with a failed
    // handle.
    for (int handle : {pictures.red, pictures.blue, pictures.green})
      ASSERT_GT(handle, 0);
  }
  Pictures pictures;
};

// Sets the target each time, since other drawing may have gone to an off-screen image. It does not
// clear: whether a frame clears is what the cases vary.
void Frame(Kit& kit, const std::function<void(Kit&, const Pictures&)>& draw, const Pictures& p) {
  kit.SetDrawTarget(kBackBuffer);
  draw(kit, p);
  kit.PresentFrame();
}

// Covers all 640 x 480 pixels, so whatever survives from this frame shows red and cannot be taken
// for a cleared pixel.
void RedScreen(Kit& k, const Pictures& p) {
  k.ClearDrawTarget();
  k.DrawImage(0, 0, p.red, 0);
}

const Case kCases[] = {
    {"a frame that only clears shows black everywhere, though the frame before covered the screen",
     RedScreen,
     [](Kit& k, const Pictures&) { k.ClearDrawTarget(); },
     {{0, 0, kBlack}, {639, 479, kBlack}}},
    {"a frame drawn without a clear draws over the frame before, which shows around it",
     RedScreen,
     [](Kit& k, const Pictures& p) { k.DrawImage(50, 50, p.blue, 0); },
     {{49, 50, kRed}, {50, 50, kBlue}, {149, 149, kBlue}, {150, 150, kRed}, {639, 479, kRed}}},
    {"a frame with nothing drawn at all shows the frame before again",
     RedScreen,
     [](Kit&, const Pictures&) {},
     {{0, 0, kRed}, {320, 240, kRed}}},
    {"an opaque draw after a clear leaves black on all four sides of it",
     RedScreen,
     [](Kit& k, const Pictures& p) {
       // The picture covers x 50 to 149 and y 60 to 159. Four probes lie one pixel outside, one on
       // each side, and two on opposite corners inside.
       k.ClearDrawTarget();
       k.DrawImage(50, 60, p.blue, 0);
     },
     {{49, 100, kBlack},
      {50, 59, kBlack},
      {150, 100, kBlack},
      {100, 160, kBlack},
      {50, 60, kBlue},
      {149, 159, kBlue}}},
    {"an opaque draw cut by the screen's edges clears only what it leaves, not what it would cover",
     RedScreen,
     [](Kit& k, const Pictures& p) {
       // Of the 100 x 100 picture, x 0 to 69 and y 420 to 479 remain on the screen. The probes at
       // x 70 and y 419 are the first pixels left to the clear.
       k.ClearDrawTarget();
       k.DrawImage(-30, 420, p.blue, 0);
     },
     {{0, 420, kBlue}, {69, 479, kBlue}, {70, 420, kBlack}, {0, 419, kBlack}}},
    {"an opaque region reaching past its picture covers only the part the picture has",
     RedScreen,
     [](Kit& k, const Pictures& p) {
       // The region would fill x 200 to 339 and y 200 to 339. Source column 0 lands at 200 + 40 =
       // 240, so the picture fills x 240 to 339 and y 200 to 299, and the rest must be black, not
       // red.
       k.ClearDrawTarget();
       // 40 pixels left of the picture and 40 past its bottom are outside it: nothing is drawn there.
       k.DrawImageRegion(200, 200, -40, 0, 140, 140, p.blue, 0, 0);
     },
     {{239, 200, kBlack}, {240, 200, kBlue}, {339, 299, kBlue}, {340, 200, kBlack}, {240, 300, kBlack}}},
    {"a transparent draw after a clear shows black through its clear pixels",
     RedScreen,
     [](Kit& k, const Pictures& p) {
       // The picture's clear half covers x 20 to 29. The probe at x 25 is inside the drawn
       // rectangle, so counting the whole rectangle as covered would leave red there.
       k.ClearDrawTarget();
       k.DrawImage(10, 10, p.green, 1);
     },
     {{10, 10, kGreen}, {25, 10, kBlack}, {300, 300, kBlack}}},
    {"a dimmed opaque draw after a clear does not stand in for the clear",
     RedScreen,
     [](Kit& k, const Pictures& p) {
       // Brightness 128 of 255 turns blue 0xFF into 0x80. The probe at (200, 200) lies outside the
       // picture and shows that the rest was still cleared.
       k.ClearDrawTarget();
       k.SetDrawBrightness(128, 128, 128);
       k.DrawImage(0, 0, p.blue, 0);
       k.SetDrawBrightness(255, 255, 255);
     },
     {{200, 200, kBlack}, {50, 50, 0xFF000080u}}},
    {"an additive draw after a clear adds to black, not to the frame before",
     RedScreen,
     [](Kit& k, const Pictures& p) {
       // Blue added to black is blue. Added to the red of the frame before it would be 0xFFFF00FF.
       k.ClearDrawTarget();
       k.SetBlendMode(2, 255);
       k.DrawImage(0, 0, p.blue, 0);
       k.SetBlendMode(0, 0);
     },
     {{50, 50, kBlue}, {200, 200, kBlack}}},
    {"text after a clear is drawn over black",
     RedScreen,
     [](Kit& k, const Pictures&) {
       // Both probes lie away from the glyph, so the result does not depend on the font's shapes.
       k.ClearDrawTarget();
       k.DrawTextLine(10, 10, "あ", 0xFFFFFF, 0);
     },
     {{300, 300, kBlack}, {0, 0, kBlack}}},
};

TEST_F(FramePathTest, EachFrameShowsWhatWasDrawnIntoIt) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The first frame repaints the whole screen, so nothing from the case before can reach the
    // probes.
    Frame(*kit, c.first, pictures);
    Frame(*kit, c.second, pictures);
    for (const Probe& probe : c.probes) {
      SCOPED_TRACE(::testing::Message() << "at (" << probe.x << ", " << probe.y << ")");
      EXPECT_EQ(kit->ScreenPixel(probe.x, probe.y), probe.expected);
      // The back buffer holds the frame just presented until the next draw or clear.
      EXPECT_EQ(kit->PixelAt(kBackBuffer, probe.x, probe.y), probe.expected);
    }
  }
}

// A read of the back buffer must include a clear and a draw not yet presented. At (200, 200) the
// buffer is black while the screen is still red, so the two are told apart at one point.
TEST_F(FramePathTest, TheBackBufferReadsAsDrawnBeforeThePresent) {
  Frame(*kit, RedScreen, pictures);
  kit->SetDrawTarget(kBackBuffer);
  kit->ClearDrawTarget();
  kit->DrawImage(0, 0, pictures.blue, 0);
  EXPECT_EQ(kit->PixelAt(kBackBuffer, 0, 0), kBlue);
  EXPECT_EQ(kit->PixelAt(kBackBuffer, 200, 200), kBlack);
  // The screen still shows the frame before.
  EXPECT_EQ(kit->ScreenPixel(200, 200), kRed);
}

TEST_F(FramePathTest, AnImageMadeAfterAReleaseStartsAsANewOneDoes) {
  struct Kind {
    const char* what;
    int withAlpha;
    std::uint32_t fresh;  // what PixelAt reads of a new image
  };
  const Kind kinds[] = {{"with alpha: fully transparent", 1, 0u}, {"without alpha: black", 0, kBlack}};
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    // Both images have the same size and alpha kind, which makes the released memory fit for the
    // second.
    int first = kit->CreateOffscreenImage(400, 480, kind.withAlpha);
    ASSERT_GT(first, 0);
    kit->SetDrawTarget(first);
    kit->DrawImage(0, 0, pictures.red, 0);
    // Makes sure the first image really holds red; otherwise reused memory could pass for fresh.
    ASSERT_EQ(kit->PixelAt(first, 10, 10), kRed);
    kit->ReleaseImage(first, 0);
    int second = kit->CreateOffscreenImage(400, 480, kind.withAlpha);
    ASSERT_GT(second, 0);
    // A new handle, even if the memory is the same, keeps an old handle from naming the new image.
    EXPECT_NE(second, first);
    EXPECT_EQ(kit->PixelAt(second, 10, 10), kind.fresh);
    EXPECT_EQ(kit->PixelAt(second, 399, 479), kind.fresh);
    kit->ReleaseImage(second, 0);
  }
  kit->SetDrawTarget(kBackBuffer);
}

// The sub-image outlives the release of the image it was cut from. Its pixel (0, 0) is pixel (10,
// 10) of that image, so if the next image of the same size got that memory, the blue drawn into it
// would show through the part.
TEST_F(FramePathTest, AReleasedImageASubImageStillShowsIsNotHandedOutAgain) {
  int image = kit->CreateOffscreenImage(100, 100, 1);
  kit->SetDrawTarget(image);
  kit->DrawImage(0, 0, pictures.red, 0);
  int part = kit->CreateSubImage(10, 10, 20, 20, image);
  ASSERT_GT(part, 0);
  kit->ReleaseImage(image, 0);
  int next = kit->CreateOffscreenImage(100, 100, 1);
  kit->SetDrawTarget(next);
  kit->DrawImage(0, 0, pictures.blue, 0);
  EXPECT_EQ(kit->PixelAt(part, 0, 0), kRed);
  EXPECT_EQ(kit->PixelAt(next, 10, 10), kBlue);
  kit->SetDrawTarget(kBackBuffer);
}

}  // namespace
}  // namespace tsumiki::testing
