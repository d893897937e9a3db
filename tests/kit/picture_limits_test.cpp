// What a picture file may cost: its header is believed only up to the size limit, only PNG and JPEG
// are read whatever the name, and the decoded pictures stay within the kit's budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/picture_header.h"
#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::string BigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A PNG signature and header chunk claiming a size, and nothing of the pixels.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13, 4) + "IHDR" + BigEndian(width, 4) +
         BigEndian(height, 4) + std::string("\x08\x06\x00\x00\x00", 5) + "crc!" + BigEndian(0, 4) + "IEND" +
         "crc!";
}

// A JPEG of about 1.2 KB whose frame header claims a size: metadata first, then the frame header,
// a scan of junk and the end marker, as a picture bomb is made.
std::string JpegClaiming(std::uint32_t width, std::uint32_t height, int frameMarker = 0xC0) {
  std::string app = "JFIF" + std::string(1, '\0') + std::string(1000, 'm');
  std::string out = "\xFF\xD8";
  out += "\xFF\xE0" + BigEndian(static_cast<std::uint32_t>(app.size() + 2), 2) + app;
  out += "\xFF\xFF";                                          // fill bytes before a marker
  out += "\xFF\xC4" + BigEndian(6, 2) + std::string(4, 'h');  // a table, not a frame
  out += std::string("\xFF") + static_cast<char>(frameMarker) + BigEndian(11, 2) + "\x08" +
         BigEndian(height, 2) + BigEndian(width, 2) + "\x01\x01\x11\x00";
  out += "\xFF\xDA" + BigEndian(8, 2) + std::string("\x01\x01\x00\x00\x3f\x00", 6) + std::string(150, 'x');
  out += "\xFF\xD9";
  return out;
}

// The 118-byte header of a 24-bit BMP claiming a size.
std::string BmpHeader(std::uint32_t width, std::uint32_t height) {
  auto little = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
      out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string out = "BM" + little(118, 4) + little(0, 4) + little(54, 4);
  out += little(40, 4) + little(width, 4) + little(height, 4) + little(1, 2) + little(24, 2) + little(0, 4) +
         little(0, 4) + little(0, 4) + little(0, 4) + little(0, 4) + little(0, 4);
  out.resize(118, '\0');
  return out;
}

TEST(PictureHeader, SizeAndFormatAreReadBeforeAnyDecode) {
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
    std::uint32_t width;
    std::uint32_t height;
    const char* error;  // part of the reason when refused
  };
  const Case cases[] = {
      {"a PNG of an ordinary size", PngHeader(640, 480), true, 640, 480, ""},
      {"a PNG of 4096 x 4096, the most", PngHeader(4096, 4096), true, 4096, 4096, ""},
      {"a long strip within the pixel limit", PngHeader(7200, 240), true, 7200, 240, ""},
      {"a PNG one pixel over the limit", PngHeader(4096 * 4096 + 1, 1), false, 0, 0, "16.7 million"},
      {"a PNG claiming 20000 x 20000", PngHeader(20000, 20000), false, 0, 0, "20000 x 20000"},
      {"a side past the compositor's reach", PngHeader(40000, 2), false, 0, 0, "40000 x 2"},
      {"a PNG claiming no pixels", PngHeader(0, 10), false, 0, 0, "0 x 10"},
      {"a PNG without its header chunk", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, 'x'), false, 0,
       0, "header chunk"},
      {"a JPEG after metadata, fill bytes and a table", JpegClaiming(320, 200), true, 320, 200, ""},
      {"a progressive JPEG", JpegClaiming(320, 200, 0xC2), true, 320, 200, ""},
      {"a 1.2 KB JPEG claiming 20000 x 20000", JpegClaiming(20000, 20000), false, 0, 0, "20000 x 20000"},
      {"a JPEG whose height comes later (DNL)", JpegClaiming(100, 0), false, 0, 0, "100 x 0"},
      {"a JPEG without a frame header", std::string("\xFF\xD8\xFF\xD9", 4), false, 0, 0, "frame header"},
      {"a BMP under any name", BmpHeader(30000, 30000), false, 0, 0, "BMP"},
      {"a GIF", "GIF89a" + std::string(20, '\0'), false, 0, 0, "GIF"},
      {"text", "just some words, no picture", false, 0, 0, "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::optional<kit::PictureHeader> header = kit::ReadPictureHeader(c.bytes, error);
    ASSERT_EQ(header.has_value(), c.accepted) << error;
    if (header) {
      EXPECT_EQ(header->width, c.width);
      EXPECT_EQ(header->height, c.height);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

class PictureLimitsTest : public KitTest {
 protected:
  void SetUp() override {}
  void StartWithBudget(std::size_t bytes) {
    KitOptions options;
    options.gameFolder = folder.Path();
    options.decodeAhead = false;
    options.pictureBudgetBytes = bytes;
    kit = std::make_unique<Kit>(std::move(options));
    ASSERT_EQ(kit->PlatformInit(), 0);
  }
};

// Each bomb is refused at once, with one line naming it, and costs nothing to hold.
TEST_F(PictureLimitsTest, PictureBombsAreRefusedByTheirHeaders) {
  struct Case {
    const char* what;
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a 1.2 KB JPEG claiming 20000 x 20000", "pict\\bomb.jpg", JpegClaiming(20000, 20000), "20000 x 20000"},
      {"a 118-byte BMP header claiming 30000 x 30000 under a .jpg name", "pict\\bmp.jpg",
       BmpHeader(30000, 30000), "BMP"},
      {"a PNG header claiming 30000 x 30000", "pict\\bomb.png", PngHeader(30000, 30000), "30000 x 30000"},
  };
  for (const Case& c : cases)
    folder.WriteBytes(c.name, c.bytes);
  StartWithBudget(std::size_t{256} << 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaptureStderr();
    EXPECT_EQ(kit->LoadImageFile(c.name, 0), -1);
    EXPECT_EQ(kit->DrawImageFile(0, 0, c.name, 1), -1);
    std::string warnings = GetCapturedStderr();
    EXPECT_EQ(warnings.find("tsumiki: " + std::string(c.name) + ": "), 0u) << warnings;
    EXPECT_NE(warnings.find(c.reason), std::string::npos) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
  }
}

// Past the budget the least recently drawn pictures are let go and decoded again when drawn next;
// a file changed on disk meanwhile shows which ones were decoded again.
TEST_F(PictureLimitsTest, TheBudgetLetsGoOfTheLeastRecentlyDrawn) {
  constexpr int kPictures = 6;
  constexpr int kSide = 256;  // 256 KB decoded each
  auto name = [](int i) { return "pict\\p" + std::to_string(i) + ".png"; };
  struct Case {
    const char* what;
    std::size_t budget;
    bool firstDecodedAgain;
  } const cases[] = {
      {"a budget that holds them all", std::size_t{64} << 20, false},
      {"a budget of four", std::size_t{4 * kSide * kSide * 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < kPictures; ++i)
      WritePattern(folder, name(i), kSide, kSide, [](int, int) { return 0xFF102030u; });
    StartWithBudget(c.budget);
    std::vector<int> images;
    for (int i = 0; i < kPictures; ++i) {
      images.push_back(kit->LoadImageFile(name(i), 0));
      ASSERT_EQ(kit->DrawImage(0, 0, images.back(), 0), 0);
      kit->PresentFrame();
    }
    // Every file now says another colour; only a picture decoded again shows it.
    for (int i = 0; i < kPictures; ++i)
      WritePattern(folder, name(i), kSide, kSide, [](int, int) { return 0xFFA0B0C0u; });
    EXPECT_EQ(kit->PixelAt(images[0], 5, 5) == 0xFFA0B0C0u, c.firstDecodedAgain)
        << "the least recently drawn";
    EXPECT_EQ(kit->PixelAt(images[kPictures - 1], 5, 5), 0xFF102030u) << "the most recently drawn stays";
    int width = 0, height = 0;
    ASSERT_TRUE(kit->ImageSize(images[0], width, height));
    EXPECT_EQ(width, kSide) << "a picture decoded again is whole";
    kit.reset();
  }
}

// A sub-image of a picture that was let go is cut from the picture decoded again.
TEST_F(PictureLimitsTest, ASubImageOutlivesTheReleaseOfItsPicture) {
  WritePattern(folder, "pict\\sheet.png", 40, 40, QuarterColor);
  WritePattern(folder, "pict\\other.png", 200, 200, [](int, int) { return 0xFF000000u; });
  StartWithBudget(200 * 200 * 4);
  int sheet = kit->LoadImageFile("pict\\sheet.png", 0);
  int part = kit->CreateSubImage(20, 20, 20, 20, sheet);
  ASSERT_GT(part, 0);
  kit->PresentFrame();
  ASSERT_EQ(kit->DrawImage(0, 0, kit->LoadImageFile("pict\\other.png", 0), 0), 0);
  kit->PresentFrame();
  EXPECT_TRUE(NearColor(kit->PixelAt(part, 0, 0), 0xFFFFFFFFu, 0)) << "the white quarter";
  int width = 0, height = 0;
  ASSERT_TRUE(kit->ImageSize(part, width, height));
  EXPECT_EQ(width, 20);
}

}  // namespace
}  // namespace tsumiki::testing
