// Draws with transparency 0 of pictures that have alpha: every pixel shows its own red, green and
// blue whatever its alpha, in every kind of draw, while draws with transparency 1 keep blending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

// tests/data/kit/soft_corners.png, written by an encoder other than the kit's: 4 x 2 pixels of
// straight alpha, as a paint program leaves a window picture with soft corners. Its clear pixels
// keep colours of their own (white, green), which premultiplied storage would turn black.
constexpr int kSoftWidth = 4;
constexpr int kSoftHeight = 2;
constexpr std::uint32_t kSoft[kSoftHeight][kSoftWidth] = {
    {0x00FFFFFFu, 0x000AC81Eu, 0x80FF0000u, 0x801428FAu},
    {0xFFC86400u, 0xFF000000u, 0x01FF8040u, 0xFE010203u},
};

// The back buffer under every draw, so that what a draw leaves out or blends shows.
constexpr std::uint32_t kGround = 0xFF304860u;
// The part of the back buffer checked pixel by pixel: every draw lands inside it.
constexpr int kAreaWidth = 40;
constexpr int kAreaHeight = 24;

std::uint32_t Channel(std::uint32_t color, int shift) {
  return (color >> shift) & 0xFF;
}

// An opaque colour made channel by channel (red, green, blue) from two colours.
std::uint32_t PerChannel(std::uint32_t a, std::uint32_t b,
                         const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& f) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= std::min(f(Channel(a, shift), Channel(b, shift)), 255u) << shift;
  return out;
}

std::uint32_t Scale(std::uint32_t x, std::uint32_t by) {
  return (x * by + 127) / 255;
}

// What each kind of draw makes of a picture pixel's own colour (straight alpha) over the ground.
std::uint32_t Own(std::uint32_t own, std::uint32_t) {
  return own | 0xFF000000u;
}
std::uint32_t Dimmed(std::uint32_t own, std::uint32_t brightness) {
  return PerChannel(own, brightness, Scale);
}
std::uint32_t Added(std::uint32_t own, std::uint32_t ground) {
  return PerChannel(own, ground, [](std::uint32_t s, std::uint32_t d) { return s + d; });
}
std::uint32_t Mixed(std::uint32_t own, std::uint32_t ground, std::uint32_t share) {
  return PerChannel(own, ground, [share](std::uint32_t s, std::uint32_t d) {
    return Scale(s, share) + Scale(d, 255 - share);
  });
}
std::uint32_t Over(std::uint32_t own, std::uint32_t ground) {
  return Mixed(own, ground, own >> 24);
}
std::uint32_t AddedByAlpha(std::uint32_t own, std::uint32_t ground) {
  std::uint32_t alpha = own >> 24;
  return PerChannel(own, ground, [alpha](std::uint32_t s, std::uint32_t d) { return Scale(s, alpha) + d; });
}

// Where a draw puts a rectangle of the picture: each source pixel becomes a block of scale x scale
// pixels from (x, y), mirrored left to right when asked.
struct Placement {
  int x;
  int y;
  int sourceX;
  int sourceY;
  int width;
  int height;
  int scale = 1;
  bool mirror = false;
};

struct Case {
  const char* what;
  std::function<void(Kit&, int image)> draw;
  Placement placement;
  std::function<std::uint32_t(std::uint32_t own, std::uint32_t ground)> expected;
  int tolerance;
};

constexpr std::uint32_t kBrightness = 0x3264C8;  // 50, 100, 200

void Brighten(Kit& kit, std::uint32_t rgb) {
  kit.SetDrawBrightness(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                        static_cast<int>(rgb & 0xFF));
}

const Case kCases[] = {
    {"DrawImage opaque",
     [](Kit& k, int image) { k.DrawImage(10, 8, image, 0); },
     {10, 8, 0, 0, 4, 2},
     Own,
     0},
    {"DrawImageRegion opaque, the right half",
     [](Kit& k, int image) { k.DrawImageRegion(10, 8, 2, 0, 2, 2, image, 0, 0); },
     {10, 8, 2, 0, 2, 2},
     Own,
     0},
    {"DrawImageRegion opaque, mirrored",
     [](Kit& k, int image) { k.DrawImageRegion(10, 8, 0, 0, 4, 2, image, 0, 1); },
     {10, 8, 0, 0, 4, 2, 1, true},
     Own,
     0},
    {"DrawImageStretched opaque, three times the size",
     [](Kit& k, int image) { k.DrawImageStretched(10, 8, 22, 14, image, 0); },
     {10, 8, 0, 0, 4, 2, 3},
     Own,
     0},
    {"DrawImageRegionStretched opaque, the bottom row four times",
     [](Kit& k, int image) { k.DrawImageRegionStretched(4, 4, 20, 8, 0, 1, 4, 1, image, 0); },
     {4, 4, 0, 1, 4, 1, 4},
     Own,
     0},
    {"a sub-image opaque",
     [](Kit& k, int image) { k.DrawImage(10, 8, k.CreateSubImage(1, 0, 3, 2, image), 0); },
     {10, 8, 1, 0, 3, 2},
     Own,
     0},
    {"a sub-image stretched opaque",
     [](Kit& k, int image) { k.DrawImageStretched(10, 8, 16, 12, k.CreateSubImage(1, 0, 3, 2, image), 0); },
     {10, 8, 1, 0, 3, 2, 2},
     Own,
     0},
    {"opaque at brightness 50, 100, 200: the own colours scaled",
     [](Kit& k, int image) {
       Brighten(k, kBrightness);
       k.DrawImage(10, 8, image, 0);
     },
     {10, 8, 0, 0, 4, 2},
     [](std::uint32_t own, std::uint32_t) { return Dimmed(own, kBrightness); },
     1},
    {"opaque stretched at brightness 50, 100, 200",
     [](Kit& k, int image) {
       Brighten(k, kBrightness);
       k.DrawImageStretched(10, 8, 18, 12, image, 0);
     },
     {10, 8, 0, 0, 4, 2, 2},
     [](std::uint32_t own, std::uint32_t) { return Dimmed(own, kBrightness); },
     1},
    {"additive opaque: the own colours added whole, alpha left out",
     [](Kit& k, int image) {
       k.SetBlendMode(2, 255);
       k.DrawImage(10, 8, image, 0);
     },
     {10, 8, 0, 0, 4, 2},
     Added,
     0},
    {"additive opaque stretched",
     [](Kit& k, int image) {
       k.SetBlendMode(2, 255);
       k.DrawImageStretched(10, 8, 22, 14, image, 0);
     },
     {10, 8, 0, 0, 4, 2, 3},
     Added,
     0},
    {"additive opaque at brightness 50, 100, 200",
     [](Kit& k, int image) {
       k.SetBlendMode(2, 255);
       Brighten(k, kBrightness);
       k.DrawImage(10, 8, image, 0);
     },
     {10, 8, 0, 0, 4, 2},
     [](std::uint32_t own, std::uint32_t ground) { return Added(Dimmed(own, kBrightness), ground); },
     1},
    {"additive opaque at strength 128",
     [](Kit& k, int image) {
       k.SetBlendMode(2, 128);
       k.DrawImage(10, 8, image, 0);
     },
     {10, 8, 0, 0, 4, 2},
     [](std::uint32_t own, std::uint32_t ground) { return Added(Dimmed(own, 0x808080), ground); },
     1},
    {"opaque mixed in by blend parameter 128",
     [](Kit& k, int image) {
       k.SetBlendMode(1, 128);
       k.DrawImage(10, 8, image, 0);
     },
     {10, 8, 0, 0, 4, 2},
     [](std::uint32_t own, std::uint32_t ground) { return Mixed(own, ground, 128); },
     1},
    {"opaque dimmed and mixed in by blend parameter 128",
     [](Kit& k, int image) {
       k.SetBlendMode(1, 128);
       Brighten(k, kBrightness);
       k.DrawImageStretched(10, 8, 18, 12, image, 0);
     },
     {10, 8, 0, 0, 4, 2, 2},
     [](std::uint32_t own, std::uint32_t ground) { return Mixed(Dimmed(own, kBrightness), ground, 128); },
     2},
    {"DrawImage blended: the over rule, clear pixels left out",
     [](Kit& k, int image) { k.DrawImage(10, 8, image, 1); },
     {10, 8, 0, 0, 4, 2},
     Over,
     1},
    {"DrawImageStretched blended",
     [](Kit& k, int image) { k.DrawImageStretched(10, 8, 22, 14, image, 1); },
     {10, 8, 0, 0, 4, 2, 3},
     Over,
     1},
    {"a sub-image blended at brightness 50, 100, 200",
     [](Kit& k, int image) {
       Brighten(k, kBrightness);
       k.DrawImage(10, 8, k.CreateSubImage(1, 0, 3, 2, image), 1);
     },
     {10, 8, 1, 0, 3, 2},
     [](std::uint32_t own, std::uint32_t ground) {
       return Over((own & 0xFF000000u) | (Dimmed(own, kBrightness) & 0xFFFFFF), ground);
     },
     2},
    {"additive blended: the colours weighted by alpha",
     [](Kit& k, int image) {
       k.SetBlendMode(2, 255);
       k.DrawImageStretched(10, 8, 18, 12, image, 1);
     },
     {10, 8, 0, 0, 4, 2, 2},
     AddedByAlpha,
     1},
};

// A picture to run every case on, with the colour each of its pixels holds (nothing where that
// colour is not kept closely enough to check).
struct Picture {
  const char* what;
  std::function<int(Kit&, int soft)> make;
  std::function<std::optional<std::uint32_t>(int x, int y)> own;
  int tolerance;  // beside the case's own
};

const Picture kPictures[] = {
    {"a PNG with alpha", [](Kit&, int soft) { return soft; },
     [](int x, int y) { return std::optional<std::uint32_t>(kSoft[y][x]); }, 0},
    {"an off-screen image with alpha that the PNG was drawn into opaque",
     [](Kit& k, int soft) {
       int layer = k.CreateOffscreenImage(kSoftWidth, kSoftHeight, 1);
       k.SetDrawTarget(layer);
       k.DrawImage(0, 0, soft, 0);
       k.SetDrawTarget(kBackBuffer);
       return layer;
     },
     [](int x, int y) { return std::optional<std::uint32_t>(kSoft[y][x] | 0xFF000000u); }, 0},
    // Premultiplied: the colour of a clear pixel is what compositing left there, black, and the
    // colour under alpha 1 is lost.
    {"an off-screen image with alpha that the PNG was blended into",
     [](Kit& k, int soft) {
       int layer = k.CreateOffscreenImage(kSoftWidth, kSoftHeight, 1);
       k.SetDrawTarget(layer);
       k.DrawImage(0, 0, soft, 1);
       k.SetDrawTarget(kBackBuffer);
       return layer;
     },
     [](int x, int y) -> std::optional<std::uint32_t> {
       std::uint32_t alpha = kSoft[y][x] >> 24;
       if (alpha == 0) return 0u;
       if (alpha < 128) return std::nullopt;
       return kSoft[y][x];
     },
     2},
};

std::string Hex(std::uint32_t color) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", color);
  return text;
}

class OpaqueDrawTest : public KitTest {
 protected:
  void SetUp() override {
    fs::create_directories(folder.FilePath("pict"));
    fs::copy_file(fs::path(TSUMIKI_TEST_DATA) / "kit" / "soft_corners.png",
                  folder.FilePath("pict\\soft.png"));
    WritePattern(folder, "pict\\ground.png", kAreaWidth, kAreaHeight, [](int, int) { return kGround; });
    KitTest::SetUp();
    soft = kit->LoadImageFile("pict\\soft.png", 0);
    ground = kit->LoadImageFile("pict\\ground.png", 0);
    ASSERT_GT(soft, 0);
    ASSERT_GT(ground, 0);
  }
  int soft = -1;
  int ground = -1;
};

TEST_F(OpaqueDrawTest, FixtureHoldsTheColoursItsTableLists) {
  // Read through the kit's own loader: straight alpha, exact where alpha is 255.
  for (int y = 0; y < kSoftHeight; ++y)
    for (int x = 0; x < kSoftWidth; ++x) {
      SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
      std::uint32_t listed = kSoft[y][x];
      std::uint32_t alpha = listed >> 24;
      if (alpha == 255) {
        EXPECT_EQ(kit->PixelAt(soft, x, y), listed);
      }
      EXPECT_EQ(kit->PixelAt(soft, x, y) >> 24, alpha);
    }
}

TEST_F(OpaqueDrawTest, EveryPixelOfEachKindOfDraw) {
  for (const Picture& picture : kPictures) {
    SCOPED_TRACE(picture.what);
    int image = picture.make(*kit, soft);
    ASSERT_GT(image, 0);
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.what);
      kit->SetDrawTarget(kBackBuffer);
      kit->ClearDrawTarget();
      kit->DrawImage(0, 0, ground, 0);
      c.draw(*kit, image);
      kit->SetDrawBrightness(255, 255, 255);
      kit->SetBlendMode(0, 0);
      const Placement& p = c.placement;
      int wrong = 0;
      int checked = 0;
      for (int y = 0; y < kAreaHeight; ++y) {
        for (int x = 0; x < kAreaWidth; ++x) {
          int column = (x - p.x) / p.scale, row = (y - p.y) / p.scale;
          bool inside = x >= p.x && y >= p.y && column < p.width && row < p.height;
          std::optional<std::uint32_t> expected = kGround;
          int tolerance = 0;
          if (inside) {
            int sourceX = p.sourceX + (p.mirror ? p.width - 1 - column : column);
            std::optional<std::uint32_t> own = picture.own(sourceX, p.sourceY + row);
            expected = own ? std::optional<std::uint32_t>(c.expected(*own, kGround)) : std::nullopt;
            tolerance = c.tolerance + picture.tolerance;
            ++checked;
          }
          if (!expected) continue;
          std::uint32_t actual = kit->PixelAt(kBackBuffer, x, y);
          if (NearColor(actual, *expected, tolerance)) continue;
          if (++wrong <= 4)
            ADD_FAILURE() << "at (" << x << ", " << y << "): " << Hex(actual) << ", expected "
                          << Hex(*expected);
        }
      }
      EXPECT_EQ(wrong, 0) << "pixels off";
      EXPECT_GE(checked, 4) << "the placement covers the draw";
    }
  }
}

}  // namespace
}  // namespace tsumiki::testing
