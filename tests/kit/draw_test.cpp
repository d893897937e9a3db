// Pixels the renderer leaves in the back buffer and in off-screen images, draw by draw.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

// Colours are 0xAARRGGBB with straight alpha, so 0xFFC86400 is an opaque (200, 100, 0).
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Handles of the pictures that SetUp loads, shared by the cases of kCases. They start at -1, a
// handle the draw calls refuse.
struct Pictures {
  // Red at top left, green at top right, blue at bottom left, white at bottom right, with the
  // seams at 20. A probe's colour thus tells which part of the picture landed there.
  int quarter = -1;  // 40 x 40, QuarterColor
  int half = -1;     // 20 x 20: left half red at alpha 128, right half fully transparent
  int grey = -1;     // 20 x 20 of (100, 100, 100)
  int white = -1;    // 100 x 100 white
  int orange = -1;   // 100 x 100 of (200, 100, 0)
};

// One back buffer pixel to check once a case has drawn. Cases whose result is rounded give a
// tolerance of 1.
struct Probe {
  int x;
  int y;
  std::uint32_t expected;
  int tolerance = 0;
};

// One row of the table. The draw starts with the back buffer cleared and set as target, but blend
// mode and brightness carry over from row to row, so a row that changes them must put them back
// itself.
struct Case {
  const char* what;
  std::function<void(Kit&, const Pictures&)> draw;
  std::vector<Probe> probes;
};

class DrawTest : public KitTest {
 protected:
  // The files are written first and loaded last, because loading needs both the files in the
  // folder and the kit, which is used only after KitTest::SetUp. googletest runs SetUp anew for
  // each test, so no test sees another's handles.
  void SetUp() override {
    WritePattern(folder, "pict\\quarter.png", 40, 40, QuarterColor);
    WritePattern(folder, "pict\\half.png", 20, 20,
                 [](int x, int) { return x < 10 ? 0x80FF0000u : 0x00000000u; });
    WritePattern(folder, "pict\\grey.png", 20, 20, [](int, int) { return 0xFF646464u; });
    WritePattern(folder, "pict\\white.png", 100, 100, [](int, int) { return kWhite; });
    WritePattern(folder, "pict\\orange.png", 100, 100, [](int, int) { return 0xFFC86400u; });
    KitTest::SetUp();
    pictures.quarter = kit->LoadImageFile("pict\\quarter.png", 0);
    pictures.half = kit->LoadImageFile("pict\\half.png", 0);
    pictures.grey = kit->LoadImageFile("pict\\grey.png", 0);
    pictures.white = kit->LoadImageFile("pict\\white.png", 0);
    pictures.orange = kit->LoadImageFile("pict\\orange.png", 0);
    // A failed load is fatal here: googletest then skips the test body, so no test runs with a bad
    // handle.
    for (int handle : {pictures.quarter, pictures.half, pictures.grey, pictures.white, pictures.orange})
      ASSERT_GT(handle, 0);
  }
  Pictures pictures;
};

// Half red (straight alpha 128) over white: 128/255 of red plus 127/255 of white.
constexpr std::uint32_t kHalfRedOverWhite = 0xFFFF7F7Fu;

// The table is built before any test runs, when no picture is loaded yet. That is why each draw
// takes the kit and the handles as parameters instead of capturing them.
const Case kCases[] = {
    {"an opaque draw copies the picture to its place and nothing beside it",
     [](Kit& k, const Pictures& p) { k.DrawImage(100, 50, p.quarter, 0); },
     {{100, 50, kRed},
      {139, 50, kGreen},
      {100, 89, kBlue},
      {139, 89, kWhite},
      {99, 50, kBlack},
      {140, 89, kBlack},
      {100, 90, kBlack}}},
    {"a transparent draw blends by the picture's alpha and leaves its clear pixels out",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       // Screen column 19 is the picture's column 9, the last red one, and column 20 is its column
       // 10, the first clear one. The probes sit on both sides of that edge.
       k.DrawImage(10, 10, p.half, 1);
     },
     {{10, 10, kHalfRedOverWhite, 1}, {19, 29, kHalfRedOverWhite, 1}, {20, 10, kWhite}, {29, 29, kWhite}}},
    {"transparency flag 0 draws an alpha picture opaque in its own colours, its alpha left out",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       k.DrawImage(10, 10, p.half, 0);
     },
     // The half-clear red shows whole; the clear half was written black and shows black.
     {{10, 10, kRed}, {20, 10, kBlack}, {30, 10, kWhite}}},
    {"a region draw takes only the rectangle asked for",
     [](Kit& k, const Pictures& p) { k.DrawImageRegion(200, 100, 20, 0, 20, 20, p.quarter, 0, 0); },
     {{200, 100, kGreen}, {219, 119, kGreen}, {220, 100, kBlack}, {200, 120, kBlack}, {199, 100, kBlack}}},
    {"a mirrored region draw flips left and right",
     [](Kit& k, const Pictures& p) { k.DrawImageRegion(0, 0, 0, 0, 40, 20, p.quarter, 0, 1); },
     {{0, 0, kGreen}, {19, 0, kGreen}, {20, 0, kRed}, {39, 19, kRed}, {40, 0, kBlack}}},
    {"a region reaching past the picture draws only the part inside it",
     [](Kit& k, const Pictures& p) { k.DrawImageRegion(0, 0, 30, 30, 20, 20, p.quarter, 0, 0); },
     {{0, 0, kWhite}, {9, 9, kWhite}, {10, 0, kBlack}, {0, 10, kBlack}}},
    {"a draw partly off the screen shows its visible part",
     [](Kit& k, const Pictures& p) { k.DrawImage(-20, -20, p.quarter, 0); },
     {{0, 0, kWhite}, {19, 19, kWhite}, {20, 20, kBlack}}},
    {"a stretched draw fills x1..x2-1 and y1..y2-1, x2 and y2 left out",
     [](Kit& k, const Pictures& p) { k.DrawImageStretched(200, 200, 280, 280, p.quarter, 0); },
     {{200, 200, kRed},
      {239, 239, kRed},
      {240, 200, kGreen},
      {240, 240, kWhite},
      {279, 279, kWhite},
      {280, 279, kBlack},
      {279, 280, kBlack},
      {199, 200, kBlack}}},
    {"a stretched draw can shrink",
     [](Kit& k, const Pictures& p) { k.DrawImageStretched(0, 0, 4, 4, p.quarter, 0); },
     {{0, 0, kRed}, {1, 1, kRed}, {2, 0, kGreen}, {3, 3, kWhite}, {4, 4, kBlack}}},
    {"a stretched region covers the whole screen with the region alone",
     [](Kit& k, const Pictures& p) {
       // The region is the green quarter, scaled 32 times across and 24 times down. Sampling that
       // strayed past its edge would bring in red from the left or white from below.
       k.DrawImageRegionStretched(0, 0, 640, 480, 20, 0, 20, 20, p.quarter, 0);
     },
     {{0, 0, kGreen}, {639, 479, kGreen}, {320, 240, kGreen}, {639, 0, kGreen}}},
    {"a stretched transparent draw keeps the picture's clear pixels out",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       // Each source pixel covers two columns, so the edge between red and clear moves from 10 to
       // 20.
       k.DrawImageStretched(0, 0, 40, 40, p.half, 1);
     },
     {{0, 0, kHalfRedOverWhite, 1}, {19, 39, kHalfRedOverWhite, 1}, {20, 0, kWhite}, {39, 39, kWhite}}},
    {"a sub-image draws only its rectangle, placed by its own corner",
     [](Kit& k, const Pictures& p) {
       int sub = k.CreateSubImage(20, 20, 20, 20, p.quarter);
       // The sub-image's own corner lands at (50, 50). Its offset of (20, 20) chooses the source
       // pixels and must not shift the place on the screen.
       k.DrawImage(50, 50, sub, 0);
     },
     {{50, 50, kWhite}, {69, 69, kWhite}, {70, 70, kBlack}, {49, 50, kBlack}}},
    {"a sub-image of a sub-image adds both offsets",
     [](Kit& k, const Pictures& p) {
       int top = k.CreateSubImage(0, 0, 40, 20, p.quarter);
       // The offset counts from the corner of top, not of the picture: (0, 0) plus (20, 0) reaches
       // the green quarter. Losing the second offset would show red.
       int right = k.CreateSubImage(20, 0, 20, 20, top);
       k.DrawImage(0, 0, right, 0);
     },
     {{0, 0, kGreen}, {19, 19, kGreen}, {20, 0, kBlack}, {0, 20, kBlack}}},
    {"a sub-image stretched samples its own rectangle and nothing outside it",
     [](Kit& k, const Pictures& p) {
       int sub = k.CreateSubImage(0, 20, 20, 20, p.quarter);
       // 101 is no multiple of 20, so the scale is a fraction. The last centre, 100.5 * 20 / 101,
       // is about 19.9 and must still fall in column 19 of the sub-image.
       k.DrawImageStretched(0, 0, 101, 101, sub, 0);
     },
     {{0, 0, kBlue}, {100, 100, kBlue}, {100, 0, kBlue}, {0, 100, kBlue}, {101, 101, kBlack}}},
    {"an off-screen image with alpha starts clear: drawing it changes nothing",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       int layer = k.CreateOffscreenImage(100, 100, 1);
       k.DrawImage(0, 0, layer, 1);
     },
     {{0, 0, kWhite}, {99, 99, kWhite}}},
    {"an off-screen image without alpha starts black",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       int layer = k.CreateOffscreenImage(50, 50, 0);
       // Even with transparency flag 1 the layer covers the white, since the pixels of an image
       // without alpha count as opaque.
       k.DrawImage(0, 0, layer, 1);
     },
     {{0, 0, kBlack}, {49, 49, kBlack}, {50, 50, kWhite}}},
    {"what is drawn into an alpha off-screen image shows over the target, the rest stays clear",
     [](Kit& k, const Pictures& p) {
       int layer = k.CreateOffscreenImage(100, 100, 1);
       k.SetDrawTarget(layer);
       k.DrawImage(40, 40, p.grey, 1);
       k.DrawImage(0, 0, p.half, 1);
       // Without the switch back, the white and the layer itself would be drawn into the layer.
       // The white goes down first, so that the layer's half-clear red has something to blend
       // with.
       k.SetDrawTarget(kBackBuffer);
       k.DrawImage(0, 0, p.white, 0);
       k.DrawImage(0, 0, layer, 1);
     },
     {{40, 40, 0xFF646464u},
      {59, 59, 0xFF646464u},
      {0, 0, kHalfRedOverWhite, 1},
      {15, 0, kWhite},
      {80, 80, kWhite}}},
    {"brightness 50 scales red, green and blue of an opaque draw by 50/255",
     [](Kit& k, const Pictures& p) {
       k.SetDrawBrightness(50, 50, 50);
       // 255 * 50 / 255 is 50, or 0x32, so red becomes 0x320000 and white 0x323232.
       k.DrawImage(0, 0, p.quarter, 0);
       k.SetDrawBrightness(255, 255, 255);
       // Brightness acts at the time of a draw: this copy shows full colours while the dimmed one
       // beside it stays dimmed.
       k.DrawImage(100, 0, p.quarter, 0);
     },
     {{0, 0, 0xFF320000u, 1}, {39, 39, 0xFF323232u, 1}, {100, 0, kRed}, {139, 39, kWhite}}},
    {"brightness leaves alpha whole: a dimmed sprite still covers what lies under it",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       k.SetDrawBrightness(50, 50, 50);
       k.DrawImage(10, 10, p.half, 1);
       // 100 * 50 / 255 is about 19.6, which gives 0x14. Were alpha dimmed as well, the white
       // below would show through this opaque square.
       k.DrawImage(40, 40, p.grey, 1);
       k.SetDrawBrightness(255, 255, 255);
     },
     // Dimmed half red: 25 of red plus 127/255 of white in every channel.
     {{10, 10, 0xFF987F7Fu, 1}, {20, 10, kWhite}, {40, 40, 0xFF141414u, 1}}},
    {"brightness per channel scales each channel by its own value",
     [](Kit& k, const Pictures& p) {
       k.SetDrawBrightness(255, 0, 128);
       k.DrawImage(0, 0, p.white, 0);
       k.SetDrawBrightness(255, 255, 255);
     },
     {{0, 0, 0xFFFF0080u, 1}}},
    {"additive blending adds each channel and saturates at 255",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.orange, 0);
       k.SetBlendMode(2, 255);
       // (200, 100, 0) plus (100, 100, 100) gives 300, 200 and 100. Red stops at 255 instead of
       // wrapping, hence 0xFFC864.
       k.DrawImage(0, 0, p.grey, 0);
       k.SetBlendMode(0, 0);
       // Back in mode 0, the grey replaces the orange instead of adding to it.
       k.DrawImage(50, 50, p.grey, 0);
     },
     {{0, 0, 0xFFFFC864u}, {19, 19, 0xFFFFC864u}, {20, 20, 0xFFC86400u}, {50, 50, 0xFF646464u}}},
    {"additive blending of an alpha picture adds its colour weighted by alpha",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.orange, 0);
       k.SetBlendMode(2, 255);
       // Red at alpha 128 adds 128: 200 + 128 stops at 255, while green keeps its 100. The clear
       // half, probed at column 15, adds nothing.
       k.DrawImage(0, 0, p.half, 1);
       k.SetBlendMode(0, 0);
     },
     {{0, 0, 0xFFFF6400u}, {5, 0, 0xFFFF6400u}, {15, 0, 0xFFC86400u}}},
    {"additive blending of a stretched region onto black shows the region as it is",
     [](Kit& k, const Pictures& p) {
       k.SetBlendMode(2, 255);
       k.DrawImageRegionStretched(0, 0, 640, 480, 0, 0, 20, 20, p.quarter, 1);
       k.SetBlendMode(0, 0);
     },
     {{0, 0, kRed}, {639, 479, kRed}}},
    {"alpha blending by a parameter mixes that share of the picture",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       k.SetBlendMode(1, 128);
       // The parameter acts as alpha for an opaque picture: 128/255 of red over white gives the
       // same colour as the half picture does. White mixed with white stays white.
       k.DrawImage(0, 0, p.quarter, 0);
       k.SetBlendMode(0, 0);
     },
     {{0, 0, kHalfRedOverWhite, 1}, {39, 39, kWhite}}},
    {"handle -1, an unknown handle and a released one draw nothing",
     [](Kit& k, const Pictures& p) {
       EXPECT_EQ(k.DrawImage(0, 0, -1, 0), -1);
       EXPECT_EQ(k.DrawImage(0, 0, 987654, 0), -1);
       EXPECT_EQ(k.DrawImageRegion(0, 0, 0, 0, 10, 10, -1, 0, 0), -1);
       // This draw would have covered the whole screen, so the black probe at (639, 479) shows
       // that a refused call leaves the pixels alone.
       EXPECT_EQ(k.DrawImageStretched(0, 0, 640, 480, -1, 0), -1);
       int copy = k.LoadImageFile("pict\\quarter.png", 0);
       k.ReleaseImage(copy, 0);
       EXPECT_EQ(k.DrawImage(0, 0, copy, 0), -1);
       EXPECT_EQ(k.CreateSubImage(0, 0, 10, 10, -1), -1);
       // The release of one handle leaves the others of the same file drawing.
       k.DrawImage(100, 100, p.quarter, 0);
     },
     {{0, 0, kBlack}, {639, 479, kBlack}, {100, 100, kRed}}},
    {"clearing the back buffer blackens all of it",
     [](Kit& k, const Pictures& p) {
       // The runner has already blackened the buffer, so it is filled with white first. Black
       // afterwards can then come only from the clear inside this case.
       k.DrawImageStretched(0, 0, 640, 480, p.white, 0);
       k.ClearDrawTarget();
     },
     {{0, 0, kBlack}, {320, 240, kBlack}, {639, 479, kBlack}}},
    {"clearing an off-screen image leaves the back buffer alone",
     [](Kit& k, const Pictures& p) {
       k.DrawImage(0, 0, p.white, 0);
       int layer = k.CreateOffscreenImage(10, 10, 0);
       k.SetDrawTarget(layer);
       // The clear acts on the current target, here the layer, so the white in the back buffer
       // must survive.
       k.ClearDrawTarget();
       k.SetDrawTarget(kBackBuffer);
     },
     {{0, 0, kWhite}}},
    {"drawing into a released off-screen image goes to the back buffer instead",
     [](Kit& k, const Pictures& p) {
       int layer = k.CreateOffscreenImage(10, 10, 0);
       k.SetDrawTarget(layer);
       // Releasing the current target makes the back buffer the target again, with no call to
       // SetDrawTarget. The grey that follows lands there.
       k.ReleaseImage(layer, 0);
       k.DrawImage(0, 0, p.grey, 0);
     },
     {{0, 0, 0xFF646464u}}},
    {"a loaded picture is not a draw target",
     [](Kit& k, const Pictures& p) {
       // A refused target returns -1 and leaves the current one in force, so the grey still
       // reaches the back buffer.
       EXPECT_EQ(k.SetDrawTarget(p.white), -1);
       EXPECT_EQ(k.SetDrawTarget(-1), -1);
       k.DrawImage(0, 0, p.grey, 0);
     },
     {{0, 0, 0xFF646464u}}},
    {"DrawImageFile loads, draws and releases in one call",
     [](Kit& k, const Pictures&) {
       EXPECT_EQ(k.DrawImageFile(30, 30, "pict\\quarter.png", 0), 0);
       EXPECT_EQ(k.DrawImageFile(0, 0, "pict\\none.png", 0), -1);
     },
     {{30, 30, kRed}, {69, 69, kWhite}, {0, 0, kBlack}}},
};

// Runs the rows in order on one kit. Probes use EXPECT, so a wrong pixel is reported and the
// remaining rows still run.
TEST_F(DrawTest, PixelsOfEachKindOfDraw) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The target must be set before the clear, which works on whichever target is current. A row
    // may have left an off-screen image there.
    kit->SetDrawTarget(kBackBuffer);
    kit->ClearDrawTarget();
    c.draw(*kit, pictures);
    for (const Probe& probe : c.probes) {
      SCOPED_TRACE("at (" + std::to_string(probe.x) + ", " + std::to_string(probe.y) + ")");
      EXPECT_TRUE(NearColor(kit->PixelAt(kBackBuffer, probe.x, probe.y), probe.expected, probe.tolerance));
    }
  }
}

TEST_F(DrawTest, OffscreenPixelsReadBackWithStraightAlpha) {
  int layer = kit->CreateOffscreenImage(40, 40, 1);
  ASSERT_GT(layer, 0);
  EXPECT_EQ(kit->PixelAt(layer, 0, 0), 0u) << "an alpha image starts fully clear";
  kit->SetDrawTarget(layer);
  // Red 255 at alpha 128 is stored as 128. Reading divides by alpha again and gets 255 back to
  // within 1.
  kit->DrawImage(0, 0, pictures.half, 1);
  // Stored premultiplied, read back as the picture's own colour and alpha.
  EXPECT_TRUE(NearColor(kit->PixelAt(layer, 0, 0), 0x80FF0000u, 1));
  EXPECT_EQ(kit->PixelAt(layer, 15, 0), 0u);
  // Reads outside an image give 0, the same value as a fully clear pixel. Only in an image without
  // alpha can the two be told apart, since its black has alpha 255.
  EXPECT_EQ(kit->PixelAt(layer, 40, 0), 0u) << "outside the image";
  int opaque = kit->CreateOffscreenImage(40, 40, 0);
  EXPECT_EQ(kit->PixelAt(opaque, 39, 39), kBlack);
  int width = 0, height = 0;
  ASSERT_TRUE(kit->ImageSize(opaque, width, height));
  EXPECT_EQ(width, 40);
  EXPECT_EQ(height, 40);
}

TEST_F(DrawTest, OffscreenImageOfBadSizeIsRefused) {
  EXPECT_EQ(kit->CreateOffscreenImage(0, 10, 0), -1);
  EXPECT_EQ(kit->CreateOffscreenImage(10, -1, 1), -1);
  // The product is 2^40 pixels, which wraps to 0 in 32 bits. A size check done in 32-bit
  // arithmetic would let it pass.
  EXPECT_EQ(kit->CreateOffscreenImage(1 << 20, 1 << 20, 0), -1) << "a terabyte picture";
  // An off-screen image may be larger than the 640 x 480 screen.
  EXPECT_GT(kit->CreateOffscreenImage(2040, 2040, 0), 0);
}

TEST_F(DrawTest, SubImageOutsideItsSourceIsRefused) {
  // 30 + 20 reaches column 50 of a picture 40 wide. Such a rectangle is refused whole, whereas
  // DrawImageRegion clips it to the part inside.
  EXPECT_EQ(kit->CreateSubImage(30, 0, 20, 20, pictures.quarter), -1);
  EXPECT_EQ(kit->CreateSubImage(-1, 0, 20, 20, pictures.quarter), -1);
  EXPECT_EQ(kit->CreateSubImage(0, 0, 0, 20, pictures.quarter), -1);
  // The far edge may touch the picture's edge: 0 + 40 equals the width and is accepted.
  int whole = kit->CreateSubImage(0, 0, 40, 40, pictures.quarter);
  EXPECT_GT(whole, 0);
  int width = 0, height = 0;
  ASSERT_TRUE(kit->ImageSize(kit->CreateSubImage(20, 0, 20, 10, pictures.quarter), width, height));
  EXPECT_EQ(width, 20);
  EXPECT_EQ(height, 10);
}

TEST_F(DrawTest, SubImageSharesItsOffscreenSourcesPixels) {
  int layer = kit->CreateOffscreenImage(40, 40, 0);
  // The corner starts at (20, 20) of the layer, where the white quarter is about to be drawn.
  int corner = kit->CreateSubImage(20, 20, 20, 20, layer);
  kit->SetDrawTarget(layer);
  kit->DrawImage(0, 0, pictures.quarter, 0);
  // Drawn into the source after the sub-image was made: the sub-image shows it.
  EXPECT_EQ(kit->PixelAt(corner, 0, 0), kWhite);
}

TEST_F(DrawTest, BackBufferPersistsUntilClearedAndScreenShowsLastPresentedFrame) {
  kit->DrawImage(0, 0, pictures.quarter, 0);
  kit->PresentFrame();
  kit->PumpMessages();
  EXPECT_EQ(kit->PixelAt(kBackBuffer, 0, 0), kRed) << "the back buffer is kept across frames";
  EXPECT_EQ(kit->ScreenPixel(0, 0), kRed);
  kit->ClearDrawTarget();
  kit->DrawImage(0, 0, pictures.grey, 0);
  // Handling window messages while an unpresented drawing waits must not bring that drawing to the
  // screen.
  kit->PumpMessages();
  EXPECT_EQ(kit->ScreenPixel(0, 0), kRed) << "a frame not presented leaves the previous picture";
  kit->PresentFrame();
  EXPECT_EQ(kit->ScreenPixel(0, 0), 0xFF646464u);
  // Presenting replaces the whole frame, including the parts that were only cleared.
  EXPECT_EQ(kit->ScreenPixel(639, 479), kBlack);
  EXPECT_EQ(kit->ScreenPixel(640, 0), 0u) << "outside the screen";
}

TEST_F(DrawTest, ScreenshotHoldsThePresentedFrame) {
  // 600 + 40 and 440 + 40 put the picture's last pixel in the screen's last corner. A screenshot
  // that was cropped, shifted or upside down would miss it.
  kit->DrawImage(600, 440, pictures.quarter, 0);
  kit->PresentFrame();
  std::filesystem::path shot = folder.Path() / "shot.png";
  ASSERT_TRUE(kit->SaveScreenshot(shot));
  // Read back through the kit's own loader, as a picture of the game folder.
  int image = kit->LoadImageFile("shot.png", 0);
  ASSERT_GT(image, 0);
  int width = 0, height = 0;
  ASSERT_TRUE(kit->ImageSize(image, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(kit->PixelAt(image, 639, 479), kWhite);
  EXPECT_EQ(kit->PixelAt(image, 600, 440), kRed);
  EXPECT_EQ(kit->PixelAt(image, 0, 0), kBlack);
}

// Column c of a 10 x 2 picture has red 20 c, so the source column of each drawn pixel reads back.
std::uint32_t StripeColor(int x, int) {
  // Columns 0 to 9 give red 0 to 180. From column 13 on, 20 * x would pass 255 and spill out of
  // the red byte.
  return 0xFF000000u | static_cast<std::uint32_t>(20 * x) << 16;
}

TEST_F(DrawTest, StretchedDrawTakesTheSourcePixelUnderEachDestinationCentre) {
  WritePattern(folder, "pict\\stripes.png", 10, 2, StripeColor);
  int stripes = kit->LoadImageFile("pict\\stripes.png", 0);
  // The widths cover a whole factor, a fractional one, shrinking, where columns are skipped, and
  // the full width of the screen.
  struct Stretch {
    const char* what;
    int width;
  } const stretches[] = {{"ten times wider", 100}, {"by a fraction", 37}, {"narrower", 7}, {"to 640", 640}};
  for (const Stretch& s : stretches) {
    SCOPED_TRACE(s.what);
    kit->ClearDrawTarget();
    kit->DrawImageStretched(0, 0, s.width, 1, stripes, 0);
    for (int x = 0; x < s.width; ++x) {
      // (x + 0.5) * 10 / width, doubled above and below to stay in integers. At width 7, pixels 0
      // and 1 take columns 0 and 2, skipping 1. Pixel 3 has its centre exactly on 5.0 and takes
      // column 5, the one to the right.
      int column = (2 * x + 1) * 10 / (2 * s.width);  // the centre of pixel x, in source columns
      ASSERT_EQ(kit->PixelAt(kBackBuffer, x, 0), StripeColor(column, 0)) << "pixel " << x;
    }
    // At width 640 no screen column is left to the right of the picture.
    if (s.width < kScreenWidth) {
      EXPECT_EQ(kit->PixelAt(kBackBuffer, s.width, 0), kBlack);
    }
  }
  // Mirrored: x2 left of x1 flips the picture into the rectangle from x2 to x1.
  kit->ClearDrawTarget();
  // The last argument mirrors the region, so pixel 0 shows column 9 with red 180.
  kit->DrawImageRegion(0, 0, 0, 0, 10, 1, stripes, 0, 1);
  for (int x = 0; x < 10; ++x)
    ASSERT_EQ(kit->PixelAt(kBackBuffer, x, 0), StripeColor(9 - x, 0)) << "mirrored " << x;
}

// x * y / 255, rounded to nearest.
std::uint32_t Scale255(std::uint32_t x, std::uint32_t y) {
  // Adding 127 before the division rounds up from a remainder of 128. No exact half can occur, as
  // 255 is odd. 100 * 50 gives 5127 / 255, which is 20.
  return (x * y + 127) / 255;
}

// Straight-alpha source, its colour first scaled by tint (0x00RRGGBB of 0..255 factors), over an
// opaque background, worked out per channel the long way.
std::uint32_t OverOpaque(std::uint32_t source, std::uint32_t background, std::uint32_t tint = 0xFFFFFF) {
  std::uint32_t a = source >> 24, out = 0xFF000000u;
  // Shifts 0, 8 and 16 take blue, green and red. Alpha is already set to 255, because anything
  // over an opaque background is opaque.
  for (int shift = 0; shift < 24; shift += 8) {
    std::uint32_t s = (source >> shift) & 0xFF, d = (background >> shift) & 0xFF, t = (tint >> shift) & 0xFF;
    // The tint scales the source's share but not a, so the background keeps its full 255 - a. The
    // two shares are at most a and 255 - a, so their sum never carries into the next channel. Half
    // red over white gives 128 + 127 in red and 127 in green.
    out |= (Scale255(Scale255(s, a), t) + Scale255(d, 255 - a)) << shift;
  }
  return out;
}

// Runs of eight wholly opaque, eight wholly clear, then every alpha with colours that differ in
// each channel: a blend that mixes up pixels or channels, or skips a run wrongly, shows here.
std::uint32_t VariedColor(int x, int y) {
  // Clear pixels still carry a colour: at (8, 0) red is 424 % 256, or 168. A blend that lets the
  // colour of a pixel with alpha 0 through shows up against the ground.
  std::uint32_t alpha = x < 8 ? 255u : x < 16 ? 0u : static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
  return alpha << 24 | static_cast<std::uint32_t>((x * 53 + y) % 256) << 16 |
         static_cast<std::uint32_t>((x * 17 + 90) % 256) << 8 |
         static_cast<std::uint32_t>((y * 29 + x) % 256);
}

std::uint32_t GroundColor(int x, int y) {
  // Green differs in each of the 67 columns and blue in each of the 5 rows, so no two ground
  // pixels are alike and a shifted read can't match by chance.
  return 0xFF000000u | static_cast<std::uint32_t>((x * 3 + y * 7) % 256) << 16 |
         static_cast<std::uint32_t>((x * 11) % 256) << 8 | static_cast<std::uint32_t>((y * 13 + 5) % 256);
}

TEST_F(DrawTest, EveryPixelOfABlendFollowsTheOverRule) {
  // 67 is 8 * 8 + 3, so a blend that works on groups of four or eight pixels also has to handle a
  // rest at the end of each row.
  WritePattern(folder, "pict\\varied.png", 67, 5, VariedColor);
  WritePattern(folder, "pict\\ground.png", 67, 5, GroundColor);
  int varied = kit->LoadImageFile("pict\\varied.png", 0);
  int ground = kit->LoadImageFile("pict\\ground.png", 0);
  struct Tint {
    const char* what;
    std::uint32_t tint;
    int tolerance;  // stored premultiplied: rounding, once more when tinted
  } const tints[] = {{"plain", 0xFFFFFF, 1}, {"dimmed per channel", 0x3280C8, 2}};
  for (const Tint& c : tints) {
    SCOPED_TRACE(c.what);
    // Drawn again for each tint, at full brightness and opaque, to wipe out the previous round's
    // blend.
    kit->DrawImage(3, 2, ground, 0);
    // 0x3280C8 splits into 50, 128 and 200, three different factors, so swapped channels would
    // show.
    kit->SetDrawBrightness(static_cast<int>(c.tint >> 16), static_cast<int>((c.tint >> 8) & 0xFF),
                           static_cast<int>(c.tint & 0xFF));
    kit->DrawImage(3, 2, varied, 1);
    kit->SetDrawBrightness(255, 255, 255);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 67; ++x) {
        SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
        // The pictures sit at (3, 2), so the screen position is offset while the expected colour
        // is computed from the picture's own x and y.
        ASSERT_TRUE(NearColor(kit->PixelAt(kBackBuffer, 3 + x, 2 + y),
                              OverOpaque(VariedColor(x, y), GroundColor(x, y), c.tint), c.tolerance));
      }
    }
  }
}

// The packed colour leaves its top byte 0, unlike the opaque constants above, so MakeColor's red
// is 0x00FF0000 and not kRed.
TEST_F(DrawTest, MakeColorPacksRedGreenBlueWithBlackZero) {
  EXPECT_EQ(kit->MakeColor(0, 0, 0), 0u);
  EXPECT_EQ(kit->MakeColor(255, 0, 0), 0xFF0000u);
  EXPECT_EQ(kit->MakeColor(1, 2, 3), 0x010203u);
  // 300 becomes 255 and -5 becomes 0. Unclamped, either would spill into the bits of the other
  // channels.
  EXPECT_EQ(kit->MakeColor(300, -5, 128), 0xFF0080u) << "channels clamped to 0..255";
}

}  // namespace
}  // namespace tsumiki::testing
