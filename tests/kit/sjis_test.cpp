// Shift-JIS (code page 932) to UTF-8 and back, and cutting at character boundaries.
#include "kit/sjis.h"

#include <gtest/gtest.h>

namespace tsumiki {
namespace {

// Expected strings are UTF-8, so \xEF\xBF\xBD is U+FFFD, the replacement character. A lead byte
// without a valid second byte gives one U+FFFD and does not swallow what follows: "\x83\nB" keeps
// its line end and its B.
TEST(Sjis, DecodesCodePage932) {
  struct Case {
    const char* what;
    std::string sjis;
    std::string utf8;
  } const cases[] = {
      {"plain ASCII passes unchanged", "city1 40 -3", "city1 40 -3"},
      {"empty", "", ""},
      {"so, whose second byte is a backslash's", "\x83\x5C", "ソ"},
      {"so then a real backslash", "\x83\x5C\x5C", "ソ\\"},
      {"0x5C alone is a backslash, not a yen sign", "\x5C", "\\"},
      {"0x7E is a tilde", "\x7E", "~"},
      {"the wave dash is the full-width tilde, as Windows shows it", "\x81\x60", "～"},
      {"the full-width minus of code page 932", "\x81\x7C", "－"},
      {"half-width katakana", "\xB1\xB2\xB3\xDF", "ｱｲｳﾟ"},
      {"kanji", "\x90\xED\x93\xAC", "戦闘"},
      {"NEC circled digit", "\x87\x40", "①"},
      {"IBM extension", "\xFA\x40", "ⅰ"},
      {"user-defined area to private use", "\xF0\x40", "\xEE\x80\x80"},
      {"a lone lead byte at the end", "A\x83", "A\xEF\xBF\xBD"},
      {"a lead byte before a line end", "\x83\nB", "\xEF\xBF\xBD\nB"},
      {"a lead byte before a space", "\x83 B", "\xEF\xBF\xBD B"},
      {"bytes that start no character", "\x80|\xA0|\xFD", "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"},
      {"decoding goes on after a bad byte", "\xFF\x83\x5C", "\xEF\xBF\xBDソ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeSjis(c.sjis), c.utf8);
  }
}

TEST(Sjis, EncodesWhatCodePage932Has) {
  // Comparing with an optional makes a refused encoding a plain mismatch instead of an exception.
  EXPECT_EQ(EncodeSjis("ソ"), std::optional<std::string>("\x83\x5C"));
  EXPECT_EQ(EncodeSjis("～"), std::optional<std::string>("\x81\x60"));
  // The literal is split because a hex escape takes every hex digit after it: \xAC followed
  // directly by 3 would be read as one escape.
  EXPECT_EQ(EncodeSjis("戦闘3.txt"), std::optional<std::string>("\x90\xED\x93\xAC"
                                                                "3.txt"));
  // Empty input is a success with no bytes, distinct from the nullopt of the two failures below.
  EXPECT_EQ(EncodeSjis(""), std::optional<std::string>(""));
  EXPECT_EQ(EncodeSjis("\xF0\x9F\x98\x80"), std::nullopt) << "an emoji has no code in 932";
  EXPECT_EQ(EncodeSjis("\xC3"), std::nullopt) << "broken UTF-8";
  // Every character of a long text survives the round trip.
  std::string text = "勇者は北の城へ向かった。ソ連の表示、能力…体格（増）";
  // The text holds ソ, 表 and 能, whose second byte is 0x5C, so treating that byte as a backslash
  // would break the round trip.
  EXPECT_EQ(DecodeSjis(EncodeSjis(text).value()), text);
}

TEST(Sjis, CutsAtCharacterBoundaries) {
  struct Case {
    const char* what;
    std::string sjis;
    std::size_t maxBytes;
    std::string kept;
  } const cases[] = {
      {"room for all", "\x83\x41\x83\x43", 4, "\x83\x41\x83\x43"},
      {"a cut inside the second character keeps the first", "\x83\x41\x83\x43", 3, "\x83\x41"},
      {"a second byte of 0x5C is no boundary", "\x83\x5C\x83\x5C", 3, "\x83\x5C"},
      {"half-width kana are one byte each", "\xB1\xB2\xB3", 2, "\xB1\xB2"},
      {"a lone lead byte at the end is dropped", "A\x83", 2, "A"},
      {"nothing fits", "\x83\x41", 1, ""},
      {"a 31-byte name", std::string(30, 'a') + "\x83\x41", 31, std::string(30, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With 83 41 83 43 and a limit of 3, the second character would end at byte 4, so only the
    // first two bytes stay.
    EXPECT_EQ(CutSjis(c.sjis, c.maxBytes), c.kept);
  }
  // The first byte alone decides the length. These are the edges of the two lead ranges, 0x81 to
  // 0x9F and 0xE0 to 0xFC, then single bytes between, below and above them.
  EXPECT_EQ(SjisCharLength(0x81), 2);
  EXPECT_EQ(SjisCharLength(0x9F), 2);
  EXPECT_EQ(SjisCharLength(0xE0), 2);
  EXPECT_EQ(SjisCharLength(0xFC), 2);
  EXPECT_EQ(SjisCharLength(0xA0), 1);
  EXPECT_EQ(SjisCharLength(0xB1), 1);
  EXPECT_EQ(SjisCharLength(0x5C), 1);
  EXPECT_EQ(SjisCharLength(0xFD), 1);
}

}  // namespace
}  // namespace tsumiki
