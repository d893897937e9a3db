// Tall sheets decoded a band of rows at a time: a draw waits only for the rows it reads, and what
// it shows is exactly what the whole picture decoded at once would show.
#include <gtest/gtest.h>

#include <algorithm>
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

// A picture let go (a skill's effect sheet after its battle) holds nothing until it is drawn
// again, and then shows the same pixels: a cache that kept the old decode's progress would hand
// out rows it no longer has, one that kept the pixels would not save the memory.
TEST_F(SheetDecodeTest, AForgottenPictureHoldsNothingAndDecodesAgainTheSame) {
  WritePattern(folder, "pict\\small.png", 40, 30, SheetColor);
  struct Case {
    const char* what;
    const char* name;
    int rows;
    bool opaque;
  } const cases[] = {
      {"a small picture, decoded whole", "pict\\small.png", kit::kAllRows, false},
      {"a tall sheet, decoded down to its top frame", "pict\\sheet.png", kFrameRows, false},
      {"a tall sheet drawn opaque, its straight colours kept", "pict\\sheet.png", kit::kAllRows, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameRoot root(folder.Path());
    kit::PictureCache cache(root, false);
    cache.Stop();
    std::shared_ptr<kit::Picture> picture = cache.Find(c.name);
    ASSERT_TRUE(picture);
    std::shared_ptr<kit::Surface> first = cache.Acquire(*picture, c.rows, c.opaque);
    ASSERT_TRUE(first);
    auto count = std::min<std::size_t>(
        first->pixels.size(), static_cast<std::size_t>(c.rows) * static_cast<std::size_t>(first->width));
    std::vector<std::uint32_t> before(first->pixels.begin(), first->pixels.begin() + count);
    std::vector<std::uint32_t> straightBefore(first->straight.begin(), first->straight.end());
    first.reset();
    ASSERT_GT(cache.HeldBytes(), 0u);

    EXPECT_TRUE(cache.Forget(c.name));
    EXPECT_EQ(cache.HeldBytes(), 0u) << "pixels still held after the picture was let go";

    std::shared_ptr<kit::Surface> again = cache.Acquire(*picture, c.rows, c.opaque);
    ASSERT_TRUE(again) << "not decoded again after being let go";
    EXPECT_GT(cache.HeldBytes(), 0u);
    ASSERT_GE(again->pixels.size(), count);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), again->pixels.begin()))
        << "the second decode shows other pixels";
    EXPECT_TRUE(std::equal(straightBefore.begin(), straightBefore.end(), again->straight.begin(),
                           again->straight.end()))
        << "the straight colours differ";
  }
}

// Through the kit, with workers decoding ahead (one may be in the middle of the sheet when it is
// let go): the handle loaded before still draws the same screen, and names never loaded, or
// that did not load, are refused.
TEST_F(SheetDecodeTest, AHandleOfAForgottenSheetDrawsTheSameScreen) {
  kit.reset();
  Start(true);
  int sheet = kit->LoadImageFile("pict\\sheet.png", 0);
  ASSERT_GT(sheet, 0);
  std::vector<std::uint32_t> screens[2];
  for (std::vector<std::uint32_t>& screen : screens) {
    kit->ClearDrawTarget();
    ASSERT_EQ(kit->DrawImageRegion(10, 0, 0, kFrameRows, kSheetWidth, kFrameRows, sheet, 1, 0), 0);
    kit->PresentFrame();
    screen = Screen(*kit);
    EXPECT_EQ(kit->ForgetImageFile("pict\\sheet.png"), 0);
  }
  EXPECT_TRUE(screens[0] == screens[1]) << "the sheet drawn after it was let go shows other pixels";
  EXPECT_EQ(screens[1][10], SheetColor(0, kFrameRows)) << "the opaque column of the second frame";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kit->ForgetImageFile("pict\\never-loaded.png"), -1);
  kit->LoadImageFile("pict\\missing.png", 0);
  EXPECT_EQ(kit->ForgetImageFile("pict\\missing.png"), -1);
  ::testing::internal::GetCapturedStderr();
}

// A picture decoded ahead of a frame that draws it at once: only the rows asked for, so that the
// draw then decodes nothing and shows what it would have shown anyway.
TEST_F(SheetDecodeTest, RowsDecodedNowAreTheOnesTheDrawThenFinds) {
  WritePattern(folder, "pict\\small.png", 40, 30, SheetColor);
  struct Case {
    const char* what;
    const char* name;
    int width;
    int rows;
    int transparent;
    int decoded;  // rows held after DecodeImageNow, and still after the draw
  } const cases[] = {
      {"the top frame of a tall sheet, blended", "pict\\sheet.png", kSheetWidth, kFrameRows, 1, kFrameRows},
      {"the top frame of a tall sheet, opaque", "pict\\sheet.png", kSheetWidth, kFrameRows, 0, kFrameRows},
      {"a few rows of a small picture: decoded whole", "pict\\small.png", 40, 10, 1, 30},
      {"every row of a tall sheet", "pict\\sheet.png", kSheetWidth, kAllImageRows, 1, kFrameRows * kFrames},
  };
  // Drawn without decoding first, decoded now first, and decoded now while workers decode ahead
  // (taking their decode over, or finding it done: at least the rows asked for are there).
  enum class Way { DrawOnly, Now, NowBesideWorkers };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int drawnRows = std::min(c.rows, kFrameRows);
    std::vector<std::uint32_t> screens[3];
    for (Way way : {Way::DrawOnly, Way::Now, Way::NowBesideWorkers}) {
      kit.reset();
      Start(way == Way::NowBesideWorkers);
      int image = kit->LoadImageFile(c.name, 0);
      ASSERT_GT(image, 0);
      if (way != Way::NowBesideWorkers) {
        EXPECT_EQ(kit->DecodedImageRows(image), 0) << "decoded before anything asked for it";
      }
      if (way != Way::DrawOnly) {
        ASSERT_EQ(kit->DecodeImageNow(image, c.rows, c.transparent), 0);
      }
      if (way == Way::Now) {
        EXPECT_EQ(kit->DecodedImageRows(image), c.decoded);
      } else if (way == Way::NowBesideWorkers) {
        EXPECT_GE(kit->DecodedImageRows(image), c.decoded);
      }
      ASSERT_EQ(kit->DrawImageRegion(10, 0, 0, 0, c.width, drawnRows, image, c.transparent, 0), 0);
      if (way == Way::Now) {
        EXPECT_EQ(kit->DecodedImageRows(image), c.decoded) << "the draw decoded more";
      }
      kit->PresentFrame();
      screens[static_cast<int>(way)] = Screen(*kit);
    }
    EXPECT_TRUE(screens[0] == screens[1]) << "the draw after the decode shows other pixels";
    EXPECT_TRUE(screens[0] == screens[2]) << "beside the workers, the draw shows other pixels";
  }
}

// Decoded now for an opaque draw, a sheet keeps its straight colours at once: the draw would
// otherwise let go of the rows and decode them again.
TEST_F(SheetDecodeTest, RowsDecodedNowForAnOpaqueDrawKeepTheirStraightColours) {
  for (bool opaque : {false, true}) {
    SCOPED_TRACE(opaque ? "for an opaque draw" : "for a blend");
    GameRoot root(folder.Path());
    kit::PictureCache cache(root, false);
    cache.Stop();
    std::shared_ptr<kit::Picture> picture = cache.Find("pict\\sheet.png");
    ASSERT_TRUE(picture);
    ASSERT_TRUE(cache.DecodeNow(*picture, kFrameRows, opaque));
    EXPECT_EQ(cache.RowsDecoded(*picture), kFrameRows);
    std::shared_ptr<kit::Surface> blended = cache.Acquire(*picture, kFrameRows, false);
    ASSERT_TRUE(blended);
    EXPECT_EQ(blended->straight.empty(), !opaque);
    kit::Surface* held = blended.get();
    blended.reset();
    if (!opaque) continue;
    std::shared_ptr<kit::Surface> drawn = cache.Acquire(*picture, kFrameRows, true);
    EXPECT_EQ(drawn.get(), held) << "decoded again for the opaque draw";
  }
}

// A decode that fails ahead of the draw says nothing then: the draw warns, once, as it would have.
TEST_F(SheetDecodeTest, ADecodeNowThatFailsLeavesTheWarningToTheDraw) {
  std::string png = ReadBytes(folder.FilePath("pict\\sheet.png"));
  for (std::size_t i = 200; i + 200 < png.size(); i += 7)
    png[i] = static_cast<char>(png[i] ^ 0x5A);
  folder.WriteBytes("pict\\spoilt.png", png);
  kit.reset();
  Start(false);
  ::testing::internal::CaptureStderr();
  int image = kit->LoadImageFile("pict\\spoilt.png", 0);
  ASSERT_GT(image, 0);
  EXPECT_EQ(kit->DecodeImageNow(image, kFrameRows, 1), -1);
  std::string ahead = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ahead, "");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(kit->DrawImageRegion(0, 0, 0, 0, kSheetWidth, kFrameRows, image, 1, 0), -1);
  EXPECT_EQ(kit->DrawImageRegion(0, 0, 0, 0, kSheetWidth, kFrameRows, image, 1, 0), -1);
  std::string drawn = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(drawn.find("pict\\spoilt.png: "), std::string::npos) << drawn;
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 1) << "one warning: " << drawn;
  // Handles that are no loaded picture.
  int offscreen = kit->CreateOffscreenImage(8, 8, 0);
  for (int handle : {0, -1, 9999, offscreen}) {
    EXPECT_EQ(kit->DecodeImageNow(handle, 1, 1), -1) << handle;
    EXPECT_EQ(kit->DecodedImageRows(handle), 0) << handle;
  }
}

// Known check values of the CRC-32 that PNG chunks carry, on lengths around the eight bytes the
// checksum takes at a time: a wrong table or a wrong tail shows in one of them.
TEST(ChunkChecksum, GivesTheKnownCheckValues) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t crc;
  } const cases[] = {
      {"no bytes", "", 0x00000000u},
      {"one byte", "a", 0xE8B7BE43u},
      {"nine bytes: one step and a tail", "123456789", 0xCBF43926u},
      {"forty-three bytes", "The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {"an IEND chunk's type", "IEND", 0xAE426082u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kit::Crc32(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size()), c.crc);
  }
}

}  // namespace
}  // namespace tsumiki::testing
