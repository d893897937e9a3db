// Loading pictures: decoding, the cache by file, bad files, and the same results whatever the timing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A file that cannot be opened gives an empty string, not a failure. Binary mode keeps the bytes
// as they are on disk.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The search resumes one character after each match, so overlapping matches count: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// Leaves the start to each test, so that its files are on disk before the kit begins decoding
// ahead. Until Start is called, kit is null.
class PictureTest : public KitTest {
 protected:
  void SetUp() override {}
};

TEST_F(PictureTest, DecodesEachKindOfPicture) {
  struct Case {
    const char* what;
    const char* name;
    std::uint32_t written;
    std::uint32_t expected;
    // Allows for rounding in premultiplied storage: green 0x80 under alpha 0x40 is kept as 128 *
    // 64 / 255, about 32, and comes back as 32 * 255 / 64, about 127. A fully clear pixel keeps
    // nothing of its colour, so white under alpha 0 is expected back as 0.
    int tolerance;
  } const cases[] = {
      {"an opaque PNG", "pict\\opaque.png", 0xFF336699u, 0xFF336699u, 0},
      {"a PNG with partial alpha keeps colour and alpha", "pict\\alpha.png", 0x40FF8000u, 0x40FF8000u, 2},
      {"a fully clear PNG pixel", "pict\\clear.png", 0x00FFFFFFu, 0x00000000u, 0},
      {"a JPEG, close to its colour", "pict\\photo.jpg", 0xFF336699u, 0xFF336699u, 3},
  };
  for (const Case& c : cases)
    WritePattern(folder, c.name, 8, 6, [&c](int, int) { return c.written; });
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int image = kit->LoadImageFile(c.name, 0);
    ASSERT_GT(image, 0);
    int width = 0, height = 0;
    ASSERT_TRUE(kit->ImageSize(image, width, height));
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    // The bottom right pixel of 8 x 6, which a decode that stopped early would not have reached.
    EXPECT_TRUE(NearColor(kit->PixelAt(image, 7, 5), c.expected, c.tolerance));
  }
}

TEST_F(PictureTest, NameIsResolvedInsideTheGameFolder) {
  WritePattern(folder, "pict\\manpic\\hero.png", 4, 4, [](int, int) { return 0xFF00FF00u; });
  Start();
  EXPECT_GT(kit->LoadImageFile("pict\\manpic\\hero.png", 0), 0);
  EXPECT_GT(kit->LoadImageFile("PICT\\ManPic\\Hero.PNG", 0), 0) << "any letter case";
  EXPECT_GT(kit->LoadImageFile("pict/manpic/hero.png", 0), 0) << "forward slashes too";
  CaptureStderr();
  EXPECT_EQ(kit->LoadImageFile("..\\pict\\manpic\\hero.png", 0), -1);
  EXPECT_EQ(kit->LoadImageFile((folder.Path() / "pict" / "manpic" / "hero.png").string(), 0), -1)
      << "an absolute name is refused even when the file is there";
  // Ends the capture, since gtest allows only one at a time; the text of these refusals is not
  // checked.
  GetCapturedStderr();
}

TEST_F(PictureTest, BadFilesGiveMinusOneAndOneWarningEach) {
  WritePattern(folder, "pict\\good.png", 16, 16, QuarterColor);
  WritePattern(folder, "pict\\good.jpg", 16, 16, QuarterColor);
  std::string png = ReadBytes(folder.FilePath("pict\\good.png"));
  std::string jpeg = ReadBytes(folder.FilePath("pict\\good.jpg"));
  folder.WriteBytes("pict\\empty.png", "");
  folder.WriteBytes("pict\\text.png", "this is not a picture at all, only words");
  // Each half keeps the start of its format but loses the end marker, and the load itself must
  // refuse it. In the next test both ends are intact, and the fault has to show when the picture
  // is drawn.
  folder.WriteBytes("pict\\cut.png", png.substr(0, png.size() / 2));
  folder.WriteBytes("pict\\cut.jpg", jpeg.substr(0, jpeg.size() / 2));
  fs::create_directories(folder.FilePath("pict\\folder.png"));
  // Nothing opens the pipe for writing, so a blocking open anywhere in the kit would hang the test
  // rather than fail it.
  ASSERT_EQ(::mkfifo(folder.FilePath("pict\\pipe.png").c_str(), 0644), 0);
  // A link can be made before its target exists, so this one can name its own path; following it
  // ends in an error and never reaches a file.
  fs::create_symlink(folder.FilePath("pict\\loop.png"), folder.FilePath("pict\\loop.png"));
  Start();
  struct Case {
    const char* what;
    const char* name;
  } const cases[] = {
      {"a missing file", "pict\\missing.png"},
      {"an empty file", "pict\\empty.png"},
      {"a file of text", "pict\\text.png"},
      {"a PNG cut in half", "pict\\cut.png"},
      {"a JPEG cut in half", "pict\\cut.jpg"},
      {"a folder", "pict\\folder.png"},
      {"a named pipe, which would wait for a writer for ever", "pict\\pipe.png"},
      {"a link to itself", "pict\\loop.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The capture opens after Start, so a warning printed by a worker as soon as it met the file
    // could be missed here; the warning has to come with the load.
    CaptureStderr();
    EXPECT_EQ(kit->LoadImageFile(c.name, 0), -1);
    EXPECT_EQ(kit->LoadImageFile(c.name, 0), -1) << "and again";
    EXPECT_EQ(kit->DrawImageFile(0, 0, c.name, 1), -1);
    std::string warnings = GetCapturedStderr();
    // Three attempts share one warning: the first count finds it by the file's name, the second
    // shows that no other line was printed.
    EXPECT_EQ(Count(warnings, "tsumiki: " + std::string(c.name) + ": "), 1) << warnings;
    EXPECT_EQ(Count(warnings, "\n"), 1) << "one line: " << warnings;
  }
  EXPECT_GT(kit->LoadImageFile("pict\\good.png", 0), 0) << "the good files of the same folder still load";
}

TEST_F(PictureTest, CorruptMiddleGivesAHandleThatDrawsNothingAndWarnsOnce) {
  // The largest value, 63 * 977 + 63 * 131 = 69804, fits in 24 bits, so alpha stays 255. The
  // changing colours also leave a long run of compressed data to spoil.
  WritePattern(folder, "pict\\good.png", 64, 64,
               [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 977 + y * 131); });
  std::string png = ReadBytes(folder.FilePath("pict\\good.png"));
  // Both ends intact, the compressed pixels in between spoilt.
  for (std::size_t i = 60; i + 20 < png.size(); i += 7)
    png[i] = static_cast<char>(png[i] ^ 0x5A);
  // A PNG's signature and header chunk fill its first 33 bytes and its end chunk the last 12, so
  // starting at 60 and stopping 20 short of the end touches neither. XOR with a nonzero value
  // changes every byte it is applied to.
  folder.WriteBytes("pict\\spoilt.png", png);
  Start();
  CaptureStderr();
  int image = kit->LoadImageFile("pict\\spoilt.png", 0);
  // The fault must show as -1 from each draw and false from ImageSize, through this handle and
  // through one from a second load, with a single warning for them all.
  EXPECT_EQ(kit->DrawImage(0, 0, image, 0), -1);
  EXPECT_EQ(kit->DrawImage(0, 0, image, 0), -1);
  int again = kit->LoadImageFile("pict\\spoilt.png", 0);
  EXPECT_EQ(kit->DrawImage(0, 0, again, 0), -1);
  int width = 0, height = 0;
  EXPECT_FALSE(kit->ImageSize(image, width, height));
  std::string warnings = GetCapturedStderr();
  EXPECT_EQ(Count(warnings, "tsumiki: pict\\spoilt.png: "), 1) << warnings;
  EXPECT_EQ(kit->PixelAt(kBackBuffer, 0, 0), 0xFF000000u);
}

TEST_F(PictureTest, PictureLoadedAgainComesFromTheCache) {
  WritePattern(folder, "pict\\effects\\3.png", 840, 120,
               [](int x, int) { return x < 120 ? 0xFFFF0000u : 0xFF0000FFu; });
  Start();
  int first = kit->LoadImageFile("pict\\effects\\3.png", 0);
  ASSERT_GT(first, 0);
  // Reading a pixel needs the decoded picture, so the decode is over by now and removing the file
  // below cannot race with it.
  EXPECT_EQ(kit->PixelAt(first, 0, 0), 0xFFFF0000u);
  kit->ReleaseImage(first, 0);
  // Gone from the disk: a second load that still succeeds was a lookup, not a decode.
  fs::remove(folder.FilePath("pict\\effects\\3.png"));
  int second = kit->LoadImageFile("pict\\effects\\3.png", 0);
  ASSERT_GT(second, 0);
  EXPECT_NE(second, first) << "a released handle is not given out again";
  // Opposite corners, red at x 0 and blue at x 839, show that the cached picture still has its
  // full width and height.
  EXPECT_EQ(kit->PixelAt(second, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(kit->PixelAt(second, 839, 119), 0xFF0000FFu);
}

TEST_F(PictureTest, HandlesAreNeverZero) {
  WritePattern(folder, "pict\\a.png", 2, 2, QuarterColor);
  Start();
  // The game stores 0 for "not loaded yet"; no handle of any kind may be 0 or -2.
  for (int handle : {kit->LoadImageFile("pict\\a.png", 0), kit->CreateOffscreenImage(4, 4, 0),
                     kit->CreateOffscreenImage(4, 4, 1)}) {
    // Greater than 0 rules out 0, -2 and the -1 of a failed call together.
    EXPECT_GT(handle, 0);
  }
}

// Draws every picture of a folder the way a game frame would, and returns the screen.
std::vector<std::uint32_t> DrawAll(Kit& kit, int count) {
  for (int i = 0; i < count; ++i) {
    std::string name = "pict\\tiles\\" + std::to_string(i) + ".png";
    // Sixteen tiles to a row, 40 pixels apart: tile 17 goes to (40, 40). With 120 tiles the last
    // row ends at y 320, clear of the bad picture drawn at (600, 440).
    kit.DrawImage((i % 16) * 40, (i / 16) * 40, kit.LoadImageFile(name, 0), 1);
  }
  kit.DrawImageFile(600, 440, "pict\\tiles\\bad.png", 0);
  kit.PresentFrame();
  std::vector<std::uint32_t> screen;
  // Row by row, so pixel (x, y) is found at index y * kScreenWidth + x.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      screen.push_back(kit.ScreenPixel(x, y));
  return screen;
}

TEST_F(PictureTest, DecodingAheadGivesTheSamePixelsAndWarnings) {
  constexpr int kCount = 120;
  for (int i = 0; i < kCount; ++i) {
    // Gives each tile its own colour, so a picture drawn in another's place would show. The
    // largest, 119 * 0x020305, still fits below the alpha byte.
    std::uint32_t color = 0xFF000000u | static_cast<std::uint32_t>(i * 0x020305);
    WritePattern(folder, "pict\\tiles\\" + std::to_string(i) + ".png", 40, 40,
                 [color](int x, int y) { return (x + y) % 7 == 0 ? 0x00000000u : color; });
  }
  // The signature and the closing letters are right, but junk stands where the header chunk
  // belongs.
  folder.WriteBytes("pict\\tiles\\bad.png",
                    std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'x') + "IEND");
  std::vector<std::vector<std::uint32_t>> screens;
  std::vector<std::string> warnings;
  // The run without workers is the reference; decoding ahead is run twice to give thread timing a
  // second chance to change the result.
  for (bool ahead : {false, true, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded when asked");
    // The old kit is gone, workers included, before the next one starts and the next capture
    // opens, so its output cannot land in another run's warnings.
    kit.reset();
    Start(ahead);
    CaptureStderr();
    screens.push_back(DrawAll(*kit, kCount));
    warnings.push_back(GetCapturedStderr());
  }
  EXPECT_EQ(screens[0], screens[1]);
  EXPECT_EQ(screens[0], screens[2]);
  EXPECT_EQ(warnings[0], warnings[1]);
  EXPECT_EQ(Count(warnings[0], "tsumiki: pict\\tiles\\bad.png: "), 1) << warnings[0];
  // Index 41 is x 41 on row 0, which is pixel (1, 0) of tile 1. There (1 + 0) % 7 is not 0, so it
  // has the tile's colour, 1 * 0x020305 under full alpha.
  EXPECT_EQ(screens[0][41], 0xFF020305u) << "the tiles were drawn";
}

TEST_F(PictureTest, KitEndsWhileWorkersAreStillDecoding) {
  for (int i = 0; i < 12; ++i)
    WritePattern(folder, "pict\\big" + std::to_string(i) + ".png", 640, 480,
                 [i](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x / 8 + i); });
  // Started and ended at once, again and again: no worker may outlive its kit or touch freed memory.
  for (int round = 0; round < 5; ++round) {
    kit.reset();
    Start(true);
    // No picture has been asked for, so any decoding under way is the workers' own. The ended kit
    // is destroyed later, by the next round's reset or, after the last round, with the fixture.
    EXPECT_EQ(kit->PlatformEnd(), 0);
  }
}

TEST(PictureWrite, PngKeepsEveryPixelAndJpegComesClose) {
  // Declared before the kit, so it is destroyed after it and the folder outlasts everything that
  // reads from it.
  TempGameFolder folder;
  std::vector<std::uint32_t> pixels = {0xFFFF0000u, 0x80123456u, 0x00000000u,
                                       0xFFFFFFFFu, 0x01020304u, 0xFF00FF00u};
  ASSERT_TRUE(WritePng(folder.Path() / "a.png", 3, 2, pixels));
  ASSERT_TRUE(WriteJpeg(folder.Path() / "a.jpg", 3, 2, std::vector<std::uint32_t>(6, 0xFF808080u), 95));
  // 3 x 3 needs nine pixels and the array holds six.
  EXPECT_FALSE(WritePng(folder.Path() / "b.png", 3, 3, pixels)) << "too few pixels for the size";
  EXPECT_FALSE(WritePng(folder.Path() / "c.png", 0, 0, {}));
  EXPECT_FALSE(WritePng(folder.Path() / "no" / "such" / "folder.png", 3, 2, pixels));
  KitOptions options;
  options.gameFolder = folder.Path();
  Kit kit(options);
  ASSERT_EQ(kit.PlatformInit(), 0);
  int png = kit.LoadImageFile("a.png", 0);
  for (int i = 0; i < 6; ++i) {
    // Alpha 0x80 gives a tolerance of 255 / 128 + 1 = 2. Alpha 1 gives 256, which admits any
    // colour, because one stored step there spans the whole range. Alpha 0 is sorted out before
    // the division and must read back as 0.
    std::uint32_t expected = pixels[static_cast<std::size_t>(i)];
    // Stored premultiplied: a colour under a small alpha comes back only approximately.
    int tolerance =
        (expected >> 24) == 0xFF || (expected >> 24) == 0 ? 0 : 255 / static_cast<int>(expected >> 24) + 1;
    EXPECT_TRUE(NearColor(kit.PixelAt(png, i % 3, i / 3), (expected >> 24) == 0 ? 0u : expected, tolerance))
        << i;
  }
  EXPECT_TRUE(NearColor(kit.PixelAt(kit.LoadImageFile("a.jpg", 0), 1, 1), 0xFF808080u, 3));
}

}  // namespace
}  // namespace tsumiki::testing
