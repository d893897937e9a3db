// Fitting a translated text to its place: wrapped at spaces where the place has room for more
// lines, drawn as it is where it has not.
#include "common/text_fit.h"
#include "common/placed_text_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::HeadlessGame;
using testing::TempGameFolder;

class TextFitTest : public ::testing::Test {
 protected:
  int Width(const std::string& text) { return kit.TextWidth(text, 0); }

  TempGameFolder folder;
  HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;
  Kit& kit = *headless.kit;
};

// Faults caught: widths that grow with nothing in them, or that do not grow with the text (every
// fit below would be wrong); a text drawn as something else than what is measured.
TEST_F(TextFitTest, TheKitMeasuresALineAsItDrawsIt) {
  ASSERT_GT(Width("a"), 0) << "the test needs the game's font";
  EXPECT_EQ(Width(""), 0);
  EXPECT_EQ(Width("aaaa"), 4 * Width("a")) << "the default font's Latin letters are of one width";
  EXPECT_EQ(Width("ああ"), 2 * Width("あ"));
  EXPECT_GT(Width("あ"), Width("a")) << "a full-width character is wider";
  EXPECT_EQ(kit.TextWidth("a", 12345), -1) << "no such font";
  // The drawn line ends within the measured width: its last lit column is left of x + width.
  kit.SetDrawTarget(kBackBuffer);
  kit.ClearDrawTarget();
  kit.DrawTextLine(10, 10, "Wide WWW", game.kit.MakeColor(255, 255, 255), 0);
  int lastLit = -1;
  for (int x = 0; x < kScreenWidth; ++x)
    for (int y = 10; y < 30; ++y)
      if ((kit.PixelAt(kBackBuffer, x, y) & 0xFFFFFF) != 0) lastLit = x;
  EXPECT_GT(lastLit, 10 + Width("Wide WW"));
  EXPECT_LT(lastLit, 10 + Width("Wide WWW"));
}

// Faults caught: a line broken inside a word, or at a space where the words before and after fit
// together; a place without room below given a second line; more lines made than the place has;
// words lost or spaces doubled on the way.
TEST_F(TextFitTest, WrapsAtSpacesOntoTheLinesThePlaceHasRoomFor) {
  const int letter = Width("a");
  ASSERT_GT(letter, 0);
  const TextPlace twoLines{"two lines of ten letters", 10 * letter, 2, 20, false};
  const TextPlace oneLine{"one line of ten letters", 10 * letter, 1, 20, false};
  const TextPlace threeLines{"three lines of ten letters", 10 * letter, 3, 20, false};
  struct Case {
    const char* what;
    const TextPlace* place;
    const char* text;
    std::vector<std::string> lines;
    bool fits;
  };
  const Case cases[] = {
      {"fits on one line", &twoLines, "abcd efghi", {"abcd efghi"}, true},
      {"wrapped at the last space that fits", &twoLines, "abc def ghi jkl", {"abc def", "ghi jkl"}, true},
      {"a word of exactly the width", &twoLines, "abcdefghij klm", {"abcdefghij", "klm"}, true},
      {"the last line takes the rest",
       &twoLines,
       "abc def ghi jkl mno pqr",
       {"abc def", "ghi jkl mno pqr"},
       false},
      {"three lines where there is room",
       &threeLines,
       "abc def ghi jkl mno pqr",
       {"abc def", "ghi jkl", "mno pqr"},
       true},
      {"no space: drawn as it is", &twoLines, "abcdefghijklmno", {"abcdefghijklmno"}, false},
      {"a word wider than the place keeps its line",
       &twoLines,
       "abcdefghijklm no",
       {"abcdefghijklm", "no"},
       false},
      {"no room below: drawn as it is", &oneLine, "abc def ghi jkl", {"abc def ghi jkl"}, false},
      {"full-width text has no space to wrap at",
       &twoLines,
       "いろはにほへとちりぬるを",
       {"いろはにほへとちりぬるを"},
       false},
      {"an empty text", &twoLines, "", {""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitLines(kit, c.text, *c.place, 0), c.lines);
    EXPECT_EQ(FitsPlace(kit, c.text, *c.place, 0), c.fits);
  }
}

// Faults caught: the second line of a wrapped dialogue text drawn over the first or not at all; a
// text drawn differently from DrawTextLine when nothing is translated (the original game must be
// unchanged to the pixel).
TEST_F(TextFitTest, DrawsTheLinesOneBelowTheOther) {
  const Color white = kit.MakeColor(255, 255, 255);
  auto draw = [&](auto&& paint) {
    kit.SetDrawTarget(kBackBuffer);
    kit.ClearDrawTarget();
    paint();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        pixels.push_back(kit.PixelAt(kBackBuffer, x, y));
    return pixels;
  };
  const std::string text =
      "Well then, my boy. What would you like to know about the town, the monsters or your friends?";
  ASSERT_GT(Width(text), TextPlaces::DialogueText.width);

  // With no translation loaded: one line, exactly as the screens always drew it.
  auto asOneLine = draw([&] { kit.DrawTextLine(100, 435, text, white, 0); });
  EXPECT_EQ(draw([&] { DrawPlacedText(game, TextPlaces::DialogueText, 100, 435, text, white); }), asOneLine);

  // With a translation loaded: the lines FitLines gives, 20 pixels apart.
  game.translations.texts[""]["x"] = TranslatedText{"y", "lang\\en\\a.po", 4};
  std::vector<std::string> lines = FitLines(kit, text, TextPlaces::DialogueText, 0);
  ASSERT_EQ(lines.size(), 2u);
  auto expected = draw([&] {
    kit.DrawTextLine(100, 435, lines[0], white, 0);
    kit.DrawTextLine(100, 455, lines[1], white, 0);
  });
  EXPECT_EQ(draw([&] { DrawPlacedText(game, TextPlaces::DialogueText, 100, 435, text, white); }), expected);
  EXPECT_NE(expected, asOneLine);
  // Drawn again from what was fitted once: the same picture.
  EXPECT_EQ(draw([&] { DrawPlacedText(game, TextPlaces::DialogueText, 100, 435, text, white); }), expected);
  // A place with one line draws the text as it is, translated or not.
  EXPECT_EQ(draw([&] { DrawPlacedText(game, TextPlaces::Speaker, 100, 435, text, white); }), asOneLine);
}

}  // namespace
}  // namespace tsumiki
