// Tall and wide sheets decoded a band of rows at a time: a draw waits only for the rows it reads,
// what it shows is exactly what the whole picture decoded at once would show, and a decode can be
// spread over frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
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

// A sheet whose frames lie side by side, large enough that a row of it takes a while: it is decoded
// a band of rows at a time too, and those rows are the file's colours premultiplied.
TEST_F(SheetDecodeTest, AWideSheetDecodesOnlyTheRowsAskedForAsTheFileGivesThem) {
  constexpr int kWide = 1440, kHigh = 480;  // six 240 x 240 frames side by side, two rows of them
  WritePattern(folder, "pict\\wide.png", kWide, kHigh, SheetColor);
  GameRoot root(folder.Path());
  kit::PictureCache cache(root, false);
  cache.Stop();
  std::shared_ptr<kit::Picture> picture = cache.Find("pict\\wide.png");
  ASSERT_TRUE(picture);
  for (int rows : {3, 40, kHigh}) {
    SCOPED_TRACE(rows);
    ASSERT_TRUE(cache.DecodeNow(*picture, rows, false));
    EXPECT_GE(cache.RowsDecoded(*picture), rows);
    EXPECT_LT(cache.RowsDecoded(*picture), rows + 16) << "decoded far past the rows asked for";
  }
  std::shared_ptr<kit::Surface> surface = cache.Acquire(*picture, kHigh, false);
  ASSERT_TRUE(surface);
  int wrong = 0;
  for (int y = 0; y < kHigh; ++y)
    for (int x = 0; x < kWide; ++x) {
      std::uint32_t file = SheetColor(x, y);
      std::uint32_t expected = (file >> 24) == 0xFF ? file : (file >> 24) == 0 ? 0u : kit::Premultiply(file);
      wrong += surface->pixels[static_cast<std::size_t>(y) * kWide + static_cast<std::size_t>(x)] != expected;
    }
  EXPECT_EQ(wrong, 0) << "pixels that are not the file's colours premultiplied";
}

// A decode spread over frames: without workers, the present of the frame that asks decodes
// nothing, each present after it an even share of the rows (rounded up), and the rows are all
// there after the last; the draw then finds them and shows what it would have shown anyway. A
// picture read whole in one go is all there after the first share, and a spread over no frames
// decodes at once.
TEST_F(SheetDecodeTest, ADecodeSpreadOverFramesDecodesAnEvenShareAtEachPresent) {
  constexpr int kWide = 2880, kHigh = 240;  // twelve 240 x 240 frames side by side
  constexpr const char* kWideName = "pict\\wide.png";
  constexpr const char* kTallName = "pict\\sheet.png";
  constexpr const char* kSmallName = "pict\\small.png";
  WritePattern(folder, kWideName, kWide, kHigh, SheetColor);
  WritePattern(folder, kSmallName, 40, 30, SheetColor);
  struct Case {
    const char* what;
    const char* name;
    int rows;
    int transparent;
    int frames;
    int decodedFirst;          // rows decoded now before the spread
    std::vector<int> decoded;  // rows held after each present, the first before any
  } const cases[] = {
      {"a wide sheet over four frames", kWideName, kAllImageRows, 1, 4, 0, {0, 0, 60, 120, 180, 240, 240}},
      {"the top frame of a tall sheet, opaque", kTallName, kFrameRows, 0, 3, 0, {0, 0, 160, 320, 480, 480}},
      {"shares rounded up", kTallName, 100, 1, 3, 0, {0, 0, 34, 67, 100, 100}},
      {"shares of the rows still missing", kTallName, 400, 1, 3, 100, {100, 100, 200, 300, 400}},
      {"a small picture: whole at the first share", kSmallName, 10, 1, 5, 0, {0, 0, 30, 30}},
      {"over no frames: at once", kWideName, 50, 1, 0, 0, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int drawnRows = std::min({c.rows, kFrameRows, static_cast<int>(c.decoded.back())});
    std::vector<std::uint32_t> screens[2];
    for (bool spread : {false, true}) {
      kit.reset();
      Start(false);
      int image = kit->LoadImageFile(c.name, 0);
      ASSERT_GT(image, 0);
      // (ImageSize would decode the whole picture.)
      int width = c.name == kWideName ? kWide : c.name == kSmallName ? 40 : kSheetWidth;
      if (spread) {
        if (c.decodedFirst > 0) {
          ASSERT_EQ(kit->DecodeImageNow(image, c.decodedFirst, c.transparent), 0);
        }
        ASSERT_EQ(kit->DecodeImageWithin(image, c.rows, c.transparent, c.frames), 0);
        for (std::size_t f = 0; f < c.decoded.size(); ++f) {
          EXPECT_EQ(kit->DecodedImageRows(image), c.decoded[f]) << "after " << f << " presents";
          kit->PresentFrame();
        }
      }
      ASSERT_EQ(kit->DrawImageRegion(10, 0, 0, 0, width, drawnRows, image, c.transparent, 0), 0);
      if (spread) {
        EXPECT_EQ(kit->DecodedImageRows(image), c.decoded.back()) << "the draw decoded more";
      }
      kit->PresentFrame();
      screens[spread ? 1 : 0] = Screen(*kit);
    }
    EXPECT_TRUE(screens[0] == screens[1]) << "the draw after the spread decode shows other pixels";
  }
}

// With workers decoding ahead, whoever decodes the rows, they are all there after the last frame
// of the spread, and the draw shows the same. A picture let go meanwhile is no longer decoded.
TEST_F(SheetDecodeTest, ADecodeSpreadOverFramesBesideTheWorkersEndsWithEveryRow) {
  constexpr int kWide = 1440, kHigh = 480;
  WritePattern(folder, "pict\\wide.png", kWide, kHigh, SheetColor);
  std::vector<std::uint32_t> screens[2];
  for (bool ahead : {false, true}) {
    kit.reset();
    Start(ahead);
    int image = kit->LoadImageFile("pict\\wide.png", 0);
    ASSERT_GT(image, 0);
    ASSERT_EQ(kit->DecodeImageWithin(image, kAllImageRows, 1, 3), 0);
    for (int f = 0; f < 4; ++f)
      kit->PresentFrame();
    EXPECT_EQ(kit->DecodedImageRows(image), kHigh);
    ASSERT_EQ(kit->DrawImageRegionStretched(0, 0, 640, 480, 480, 0, 240, 240, image, 1), 0);
    kit->PresentFrame();
    screens[ahead ? 1 : 0] = Screen(*kit);
  }
  EXPECT_TRUE(screens[0] == screens[1]) << "beside the workers, the draw shows other pixels";

  for (bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "beside the workers" : "without workers");
    kit.reset();
    Start(ahead);
    int image = kit->LoadImageFile("pict\\sheet.png", 0);
    ASSERT_GT(image, 0);
    ASSERT_EQ(kit->DecodeImageWithin(image, kAllImageRows, 1, 8), 0);
    kit->PresentFrame();
    kit->PresentFrame();
    ASSERT_EQ(kit->ForgetImageFile("pict\\sheet.png"), 0);
    EXPECT_EQ(kit->DecodedImageRows(image), 0);
    for (int f = 0; f < 8; ++f)
      kit->PresentFrame();
    EXPECT_EQ(kit->DecodedImageRows(image), 0) << "decoded again after it was let go";
  }
}

// Pictures found in a burst, as a city's tiles are, and one found later when the workers have
// gone back to sleep: the workers decode every one of them with no draw asking, whichever of
// them was woken for the burst.
TEST_F(SheetDecodeTest, EveryPictureFoundIsDecodedAheadWithoutADraw) {
  constexpr int kBurst = 12;
  for (int i = 0; i <= kBurst; ++i)
    WritePattern(folder, "pict\\tile" + std::to_string(i) + ".png", 40, 40 + i, SheetColor);
  GameRoot root(folder.Path());
  kit::PictureCache cache(root, true);
  auto allDecoded = [&cache](const std::vector<std::shared_ptr<kit::Picture>>& pictures) {
    // Picture i is 40 + i rows high. A minute is far beyond any machine's decode of a few small pictures:
    // only a picture left in the queue for good, with every worker asleep, takes that long.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < giveUp) {
      bool done = true;
      for (std::size_t i = 0; i < pictures.size(); ++i)
        done = done && cache.RowsDecoded(*pictures[i]) == 40 + static_cast<int>(i);
      if (done) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  std::vector<std::shared_ptr<kit::Picture>> burst;
  for (int i = 0; i < kBurst; ++i) {
    burst.push_back(cache.Find("pict\\tile" + std::to_string(i) + ".png"));
    ASSERT_TRUE(burst.back());
  }
  // The frame's end, where a process of one core wakes its workers.
  cache.WakeWorkers();
  EXPECT_TRUE(allDecoded(burst)) << "the burst";
  burst.push_back(cache.Find("pict\\tile" + std::to_string(kBurst) + ".png"));
  ASSERT_TRUE(burst.back());
  cache.WakeWorkers();
  EXPECT_TRUE(allDecoded(burst)) << "the picture found after the burst";
}

// A decode that fails ahead of the draw says nothing then: the draw warns, once, as it would have.
TEST_F(SheetDecodeTest, ADecodeNowThatFailsLeavesTheWarningToTheDraw) {
  std::string png = ReadBytes(folder.FilePath("pict\\sheet.png"));
  for (std::size_t i = 200; i + 200 < png.size(); i += 7)
    png[i] = static_cast<char>(png[i] ^ 0x5A);
  folder.WriteBytes("pict\\spoilt.png", png);
  // Decoded now, and spread over frames (the handle is good: only the decode fails).
  for (bool spread : {false, true}) {
    SCOPED_TRACE(spread ? "spread over frames" : "decoded now");
    kit.reset();
    Start(false);
    ::testing::internal::CaptureStderr();
    int image = kit->LoadImageFile("pict\\spoilt.png", 0);
    ASSERT_GT(image, 0);
    if (spread) {
      EXPECT_EQ(kit->DecodeImageWithin(image, kFrameRows, 1, 2), 0);
      for (int f = 0; f < 4; ++f)
        kit->PresentFrame();
    } else {
      EXPECT_EQ(kit->DecodeImageNow(image, kFrameRows, 1), -1);
    }
    std::string ahead = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ahead, "");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(kit->DrawImageRegion(0, 0, 0, 0, kSheetWidth, kFrameRows, image, 1, 0), -1);
    EXPECT_EQ(kit->DrawImageRegion(0, 0, 0, 0, kSheetWidth, kFrameRows, image, 1, 0), -1);
    std::string drawn = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(drawn.find("pict\\spoilt.png: "), std::string::npos) << drawn;
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 1) << "one warning: " << drawn;
  }
  // Handles that are no loaded picture.
  int offscreen = kit->CreateOffscreenImage(8, 8, 0);
  for (int handle : {0, -1, 9999, offscreen}) {
    EXPECT_EQ(kit->DecodeImageNow(handle, 1, 1), -1) << handle;
    EXPECT_EQ(kit->DecodeImageWithin(handle, 1, 1, 4), -1) << handle;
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
