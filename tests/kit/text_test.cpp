// Text: the default Japanese font, created fonts with size, thickness and outline, the line cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

// Pixels read back from the back buffer carry 0xFF in the top byte, so black is this value and not
// 0. The counts of NotBlack also rely on a fresh Kit starting with a wholly black screen.
constexpr std::uint32_t kBlack = 0xFF000000u;

struct Extent {
  int count = 0;  // pixels of exactly the colour
  // The box starts inside out, so the first match replaces all four sides. With no match it stays
  // that way: left is kScreenWidth, and a check such as left >= 100 passes on nothing. Check count
  // as well.
  int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;
  // Both ends are inclusive: rows 200 to 215 give 16. With no match the result is negative.
  int Height() const { return bottom - top + 1; }
};

// Where the back buffer holds exactly this colour (0x00RRGGBB).
Extent Find(const Kit& kit, Color color) {
  Extent e;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // The colour must match exactly, so a pixel blended with the background is not counted. The
      // OR supplies the top byte that callers leave out.
      if (kit.PixelAt(kBackBuffer, x, y) != (0xFF000000u | color)) continue;
      ++e.count;
      e.left = std::min(e.left, x);
      e.right = std::max(e.right, x);
      e.top = std::min(e.top, y);
      e.bottom = std::max(e.bottom, y);
    }
  }
  return e;
}

std::vector<std::uint32_t> Screen(const Kit& kit) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      pixels.push_back(kit.PixelAt(kBackBuffer, x, y));
  return pixels;
}

int NotBlack(const Kit& kit) {
  int n = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      n += kit.PixelAt(kBackBuffer, x, y) != kBlack;
  return n;
}

class TextTest : public KitTest {};

TEST_F(TextTest, DefaultFontDrawsJapaneseInItsColourAtItsPlace) {
  ASSERT_EQ(kit->DrawTextLine(100, 200, "次の攻撃 ABC", 0xFF8000u, 0), 0);
  Extent e = Find(*kit, 0xFF8000u);
  EXPECT_GT(e.count, 40);
  EXPECT_GE(e.left, 100) << "a text is placed by the top-left of its first character";
  EXPECT_GE(e.top, 200);
  // The few pixels of slack to the right and below allow for the blank margin within a character's
  // cell.
  EXPECT_LE(e.left, 104);
  EXPECT_LE(e.top, 206);
  // About 16 pixels: the kanji and the capitals stand between 10 and 18 pixels tall.
  EXPECT_GE(e.Height(), 10);
  EXPECT_LE(e.Height(), 18);
  // Equal counts also rule out smoothed edges, since a half-blended pixel would be not black and
  // yet not the text's colour.
  EXPECT_EQ(NotBlack(*kit), e.count) << "only the text's colour is drawn, nothing else";
}

TEST_F(TextTest, CachedLineTakesTheColourOfEachDraw) {
  kit->DrawTextLine(0, 0, "上下左右3マス四方", 0xFF0000u, 0);
  Extent red = Find(*kit, 0xFF0000u);
  // Without this the red pixels not covered by the second draw would remain and fail the check for
  // zero red.
  kit->ClearDrawTarget();
  kit->DrawTextLine(0, 0, "上下左右3マス四方", 0x0000FFu, 0);
  Extent blue = Find(*kit, 0x0000FFu);
  EXPECT_EQ(Find(*kit, 0xFF0000u).count, 0) << "the cached line must not keep its first colour";
  EXPECT_EQ(blue.count, red.count);
  // Taken before the next clear, to compare with a line that differs in one digit and has the same
  // length, so a cache matching by length or by the first characters is caught.
  std::vector<std::uint32_t> three = Screen(*kit);
  kit->ClearDrawTarget();
  kit->DrawTextLine(0, 0, "上下左右4マス四方", 0x0000FFu, 0);
  EXPECT_NE(Screen(*kit), three) << "another text is another line, not the cached one";
}

TEST_F(TextTest, TextIsDimmedByBrightnessAndClippedAtTheEdge) {
  // White at brightness 128 gives 255 * 128 / 255 = 128 in each channel, which is the 0x808080
  // looked for below.
  kit->SetDrawBrightness(128, 128, 128);
  kit->DrawTextLine(0, 0, "体格", 0xFFFFFFu, 0);
  kit->SetDrawBrightness(255, 255, 255);
  EXPECT_GT(Find(*kit, 0x808080u).count, 10);
  // Text that runs over an edge still reports success; these two draws check the return value
  // only, not the pixels.
  EXPECT_EQ(kit->DrawTextLine(630, 470, "はみ出す文字", 0xFFFFFFu, 0), 0);
  EXPECT_EQ(kit->DrawTextLine(-30, -5, "はみ出す文字", 0xFFFFFFu, 0), 0);
}

TEST_F(TextTest, MissingGlyphShowsAsAMarkNotAsNothing) {
  // A private-use character and a stray byte that is no UTF-8 at all: no font has a glyph for them.
  kit->DrawTextLine(0, 0, "\xEE\x80\x80", 0xFFFFFFu, 0);
  // The shape of the mark depends on the font, so only a small minimum of pixels is asked for.
  EXPECT_GT(Find(*kit, 0xFFFFFFu).count, 4);
  kit->ClearDrawTarget();
  kit->DrawTextLine(0, 0, "\xFF", 0xFFFFFFu, 0);
  EXPECT_GT(Find(*kit, 0xFFFFFFu).count, 4);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
  EXPECT_EQ(kit->DrawTextLine(0, 0, "", 0xFFFFFFu, 0), 0);
  EXPECT_EQ(NotBlack(*kit), 0);
}

TEST_F(TextTest, CreatedFontHonoursSizeThicknessAndOutline) {
  int big = kit->CreateFontToHandle({.size = 80, .thickness = 7, .fontType = 1});
  ASSERT_GT(big, 0);
  ASSERT_EQ(kit->DrawTextWithFont(160, 300, "YOU WIN!", 0xFFFFFFu, big, 0xFF0000u, 0), 0);
  Extent fill = Find(*kit, 0xFFFFFFu);
  Extent edge = Find(*kit, 0xFF0000u);
  // The size covers more than the capitals, which fill only part of it, hence a bound well below
  // 80.
  EXPECT_GE(fill.Height(), 45) << "80 pixels";
  EXPECT_GT(edge.count, 200) << "the outlined type draws its edge colour";
  // All four comparisons are strict, so an edge shifted to one side like a shadow would fail at
  // least one of them.
  EXPECT_LT(edge.left, fill.left) << "the edge lies around the fill";
  EXPECT_GT(edge.right, fill.right);
  EXPECT_LT(edge.top, fill.top);
  EXPECT_GT(edge.bottom, fill.bottom);

  struct Case {
    const char* what;
    int size;
    int thickness;
  } const cases[] = {{"thin", 40, 2}, {"thick", 40, 9}};
  int counts[2] = {};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(cases[i].what);
    // The first pass must also wipe the outlined text above, whose white and red pixels would
    // otherwise enter both counts.
    kit->ClearDrawTarget();
    int font =
        kit->CreateFontToHandle({.size = cases[i].size, .thickness = cases[i].thickness, .fontType = 0});
    ASSERT_GT(font, 0);
    kit->DrawTextWithFont(0, 0, "勝利", 0xFFFFFFu, font, 0xFF0000u, 0);
    counts[i] = Find(*kit, 0xFFFFFFu).count;
    // An edge colour is passed to the draw all the same, so it is the font type that decides
    // whether an edge appears.
    EXPECT_EQ(Find(*kit, 0xFF0000u).count, 0) << "font type 0 draws no edge";
  }
  // Integer arithmetic: a thin count of 500 needs more than 550 from the thick font. The tenth
  // keeps a difference of a few pixels from passing as thickness.
  EXPECT_GT(counts[1], counts[0] * 11 / 10) << "a thicker font covers more pixels";
}

TEST_F(TextTest, UnknownFontHandleDrawsNothing) {
  // -1 is also what a failed CreateFontToHandle returns, so a caller that draws with it unchecked
  // gets -1 back and an unchanged screen.
  EXPECT_EQ(kit->DrawTextWithFont(0, 0, "VS", 0xFFFFFFu, -1, 0, 0), -1);
  EXPECT_EQ(kit->DrawTextWithFont(0, 0, "VS", 0xFFFFFFu, 12345, 0, 0), -1);
  EXPECT_EQ(NotBlack(*kit), 0);
}

// With no font on the system at all, text draws nothing, says once which package to install, and
// everything else goes on. Fontconfig reads its setup once a process, so this runs in a fresh one.
TEST(TextWithoutFonts, WarnsOnceAndDrawsNothing) {
  // This style starts the test program anew for the child instead of only forking, so no font
  // setup from earlier tests is inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The environment changes stay in the child process. The pattern is anchored at both ends and
  // spans one line, so a second warning from the second draw or the font creation would fail it.
  EXPECT_EXIT(
      {
        TempGameFolder folder;
        std::string config = (folder.Path() / "fonts.conf").string();
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        setenv("FONTCONFIG_PATH", folder.Path().c_str(), 1);
        unsetenv("TSUMIKI_FONT");
        KitOptions options;
        options.gameFolder = folder.Path();
        Kit kit(options);
        bool ok = kit.PlatformInit() == 0;
        ok = ok && kit.DrawTextLine(0, 0, "文字", 0xFFFFFFu, 0) == -1;
        ok = ok && kit.DrawTextLine(0, 20, "文字", 0xFFFFFFu, 0) == -1;
        ok = ok && kit.CreateFontToHandle({.size = 80, .thickness = 7, .fontType = 1}) == -1;
        ok = ok && kit.PixelAt(kBackBuffer, 5, 5) == kBlack;
        ok = ok && kit.CreateOffscreenImage(4, 4, 0) > 0;
        ok = ok && kit.PumpMessages() == 0;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "^tsumiki: no Japanese font found[^\n]*install fonts-ipafont-gothic[^\n]*\n$");
}

TEST(TextWithChosenFont, FontFileNamedByTheEnvironmentIsUsedOrWarnedAbout) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is not anchored here, so other output beside the warning is accepted.
  EXPECT_EXIT(
      {
        setenv("TSUMIKI_FONT", "/no/such/font.ttf", 1);
        TempGameFolder folder;
        KitOptions options;
        options.gameFolder = folder.Path();
        Kit kit(options);
        kit.PlatformInit();
        // Falls back to the system's font, so text still shows.
        bool drawn = kit.DrawTextLine(0, 0, "文字", 0xFFFFFFu, 0) == 0 && NotBlack(kit) > 0;
        std::exit(drawn ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "TSUMIKI_FONT names /no/such/font.ttf");
}

// A file that is there but is no font: one warning, not one for every line drawn, and the
// system's font draws the text.
TEST(TextWithChosenFont, AFileThatIsNoFontIsWarnedAboutOnceAndTheSystemsFontIsUsed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TempGameFolder folder;
        folder.WriteBytes("notafont.ttf", "this is not a font");
        setenv("TSUMIKI_FONT", folder.FilePath("notafont.ttf").c_str(), 1);
        KitOptions options;
        options.gameFolder = folder.Path();
        Kit kit(options);
        kit.PlatformInit();
        bool drawn = true;
        for (int frame = 0; frame < 90; ++frame) {
          // Once false, drawn stays false, so a failure in any of the 90 rounds reaches the exit
          // code.
          drawn = drawn && kit.DrawTextLine(0, 0, "文字", 0xFFFFFFu, 0) == 0;
          // Creating a font is repeated along with drawing because both need the font file, and
          // together they may give only one warning.
          drawn = drawn && kit.CreateFontToHandle({.size = 40, .thickness = 7, .fontType = 1}) > 0;
        }
        std::exit(drawn && NotBlack(kit) > 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0),
      "^tsumiki: TSUMIKI_FONT names [^\n]*notafont.ttf, which cannot be opened as a font[^\n]*\n$");
}

}  // namespace
}  // namespace tsumiki::testing
