// Tall sheets decoded a band of rows at a time: a draw waits only for the rows it reads, and what
// it shows is exactly what the whole picture decoded at once would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kit/files.h"
#include "kit/pictures.h"
#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSheetWidth = 48;
constexpr int kFrameRows = 480;
constexpr int kFrames = 4;

// Every alpha from clear to opaque and colours that premultiplying changes; column 0 opaque, so
// that a draw of any row shows its colour exactly there.
std::uint32_t SheetColor(int x, int y) {
  std::uint32_t alpha = x == 0 ? 0xFFu : static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
  std::uint32_t rgb = static_cast<std::uint32_t>(x * 0x051F03 + y * 0x010307) & 0x00FFFFFFu;
  return alpha << 24 | rgb;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SheetDecodeTest : public KitTest {
 protected:
  void SetUp() override {
    WritePattern(folder, "pict\\sheet.png", kSheetWidth, kFrameRows * kFrames, SheetColor);
  }
};

// The cache without workers, so that nothing decodes but what is asked for.
TEST_F(SheetDecodeTest, RowsAskedForAreTheWholeDecodesRows) {
  std::string error;
  std::shared_ptr<kit::Surface> whole =
      kit::DecodePicture(ReadBytes(folder.FilePath("pict\\sheet.png")), error);
  ASSERT_TRUE(whole) << error;
  auto width = static_cast<std::size_t>(kSheetWidth);
  struct Case {
    const char* what;
    int rows;
    bool opaque;
  } const cases[] = {
      {"one row", 1, false},
      {"the top frame, blended", kFrameRows, false},
      {"the top frame, drawn opaque: its straight colours too", kFrameRows, true},
      {"down to the middle of a band", kFrameRows + 17, false},
      {"every row", kit::kAllRows, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRoot root(folder.Path());
    kit::PictureCache cache(root, false);
    cache.Stop();
    std::shared_ptr<kit::Picture> picture = cache.Find("pict\\sheet.png");
    ASSERT_TRUE(picture);
    std::shared_ptr<kit::Surface> part = cache.Acquire(*picture, c.rows, c.opaque);
    ASSERT_TRUE(part);
    ASSERT_EQ(part->width, kSheetWidth);
    ASSERT_EQ(part->height, kFrameRows * kFrames);
    EXPECT_TRUE(part->alpha);
    std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(c.rows), whole->pixels.size() / width) * width;
    int wrong = 0;
    for (std::size_t i = 0; i < count; ++i)
      wrong += part->pixels[i] != whole->pixels[i];
    EXPECT_EQ(wrong, 0) << "premultiplied pixels that differ from the whole decode's";
    if (c.opaque) {
      ASSERT_EQ(part->straight.size(), whole->straight.size());
      int wrongStraight = 0;
      for (std::size_t i = 0; i < count; ++i)
        wrongStraight += part->straight[i] != whole->straight[i];
      EXPECT_EQ(wrongStraight, 0) << "straight colours that differ from the whole decode's";
    }
  }
}

std::vector<std::uint32_t> Screen(Kit& kit) {
  std::vector<std::uint32_t> screen;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      screen.push_back(kit.ScreenPixel(x, y));
  return screen;
}

// Each draw on a kit that has just loaded the sheet (most of it not decoded yet) and on one that
// decoded it whole first: a draw that read rows not yet decoded, or a wrong band, shows.
TEST_F(SheetDecodeTest, ADrawBeforeTheWholeSheetIsDecodedShowsTheSamePixels) {
  struct Case {
    const char* what;
    int sourceY;
    int rows;
    int transparent;
    bool stretched;
  } const cases[] = {
      {"the top frame, blended", 0, kFrameRows, 1, false},
      {"the top frame, opaque", 0, kFrameRows, 0, false},
      {"the second frame", kFrameRows, kFrameRows, 1, false},
      {"across the border of two frames", kFrameRows - 20, 40, 1, false},
      {"the last frame, stretched", kFrameRows * (kFrames - 1), kFrameRows, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint32_t> screens[2];
    for (bool wholeFirst : {false, true}) {
      kit.reset();
      Start(false);
      int sheet = kit->LoadImageFile("pict\\sheet.png", 0);
      ASSERT_GT(sheet, 0);
      int width = 0, height = 0;
      if (wholeFirst) {
        ASSERT_TRUE(kit->ImageSize(sheet, width, height));
      }
      int drawn =
          c.stretched
              ? kit->DrawImageRegionStretched(10, 0, 10 + 2 * kSheetWidth, 2 * c.rows, 0, c.sourceY,
                                              kSheetWidth, c.rows, sheet, c.transparent)
              : kit->DrawImageRegion(10, 0, 0, c.sourceY, kSheetWidth, c.rows, sheet, c.transparent, 0);
      ASSERT_EQ(drawn, 0);
      kit->PresentFrame();
      screens[wholeFirst ? 1 : 0] = Screen(*kit);
    }
    EXPECT_TRUE(screens[0] == screens[1]) << "the screens differ";
    EXPECT_EQ(screens[0][10], SheetColor(0, c.sourceY)) << "the opaque column of the first row drawn";
  }
}

// A picture first drawn blended keeps only premultiplied pixels; drawn opaque later it must still
// show the colours its file gives under its clear pixels.
TEST_F(SheetDecodeTest, APictureBlendedFirstShowsItsOwnColoursWhenDrawnOpaque) {
  kit.reset();
  Start(false);
  int sheet = kit->LoadImageFile("pict\\sheet.png", 0);
  ASSERT_EQ(kit->DrawImageRegion(0, 0, 0, 0, kSheetWidth, kFrameRows, sheet, 1, 0), 0);
  kit->PresentFrame();
  kit->ClearDrawTarget();
  ASSERT_EQ(kit->DrawImageRegion(0, 0, 0, 0, kSheetWidth, kFrameRows, sheet, 0, 0), 0);
  kit->PresentFrame();
  int wrong = 0;
  for (int y = 0; y < kFrameRows; y += 7)
    for (int x = 0; x < kSheetWidth; ++x)
      wrong += kit->ScreenPixel(x, y) != (SheetColor(x, y) | 0xFF000000u);
  EXPECT_EQ(wrong, 0) << "pixels that show premultiplied colours instead of their own";
}

}  // namespace
}  // namespace tsumiki::testing
