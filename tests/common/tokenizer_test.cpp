/*
 * Checks how Tokenizer turns Shift-JIS bytes into numbers, UTF-8 words and single characters, and
 * which line, column and warning it reports on the way. The tests mostly feed a Reader, which
 * bundles the bytes, a Diagnostics and the tokenizer over them, then look at the returned value,
 * the position and the recorded warnings together. A failed read is sticky, so the case tables
 * build a fresh tokenizer for every row. One test goes straight to EscapeControls, which makes
 * text harmless to print, and the last maps over 2 GB of line ends to reach the limit of the line
 * counter.
 */
#include "common/tokenizer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include <limits>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "kit/terminal_text.h"

namespace tsumiki {
namespace {

// Being quiet does not stop the recording: the tests still read their warnings back through All().
Diagnostics QuietDiagnostics() {
  Diagnostics diagnostics;
  diagnostics.quiet = true;
  return diagnostics;
}

// Keeps its own copy of the bytes: the tokenizer reads them in place.
struct Reader {
  // Build a Reader where it is used. A copied or moved one could leave its tokenizer reading the
  // bytes of the old object.
  explicit Reader(std::string text) : bytes(std::move(text)), tokens(bytes, "data\\test.txt", warnings) {}
  // The order of these members matters: they are initialised as declared, whatever the
  // constructor's list says, and tokens is built from the other two, so it must stay last.
  std::string bytes;
  Diagnostics warnings = QuietDiagnostics();
  Tokenizer tokens;
};

// Shift-JIS bytes of a few characters used below.
constexpr const char* kA = "\x82\xA0";   // あ
constexpr const char* kI = "\x82\xA2";   // い
constexpr const char* kSo = "\x83\x5C";  // ソ: its second byte is the byte of a backslash

TEST(TokenizerTest, NumbersWithSignsAndLimits) {
  struct Case {
    const char* what;
    const char* text;
    bool ok;
    std::int32_t value;
    const char* warning;  // part of the warning when not ok
  };
  // The range is lopsided: 2147483648 fits only with a minus sign. The thirty nines would overflow
  // a 64-bit accumulator as well, so a range check made after parsing into 64 bits would not be
  // enough to refuse them.
  const Case cases[] = {
      {"zero", "0", true, 0, ""},
      {"plus sign", "+5", true, 5, ""},
      {"minus sign", "-12", true, -12, ""},
      {"leading zeros", "007", true, 7, ""},
      {"largest", "2147483647", true, std::numeric_limits<std::int32_t>::max(), ""},
      {"smallest", "-2147483648", true, std::numeric_limits<std::int32_t>::min(), ""},
      {"one past the largest", "2147483648", false, 0, "does not fit 32 bits"},
      {"one past the smallest", "-2147483649", false, 0, "does not fit 32 bits"},
      {"far past 64 bits", "999999999999999999999999999999", false, 0, "does not fit 32 bits"},
      {"sign alone", "-", false, 0, "is not a number"},
      {"two signs", "+-3", false, 0, "is not a number"},
      {"digits then letters", "12ab", false, 0, "is not a number"},
      {"a fraction", "1.5", false, 0, "is not a number"},
      {"a word", "abc", false, 0, "is not a number"},
      {"full-width digits", "\x82\x50", false, 0, "is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.text);
    // No case has -99 as its value, so a read that wrongly stores 0 on failure shows up below.
    std::int32_t value = -99;
    EXPECT_EQ(r.tokens.ReadInt(value, "the count"), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_TRUE(r.warnings.All().empty());
    } else {
      EXPECT_EQ(value, -99) << "a failed read must leave the value alone";
      ASSERT_EQ(r.warnings.All().size(), 1u);
      EXPECT_NE(r.warnings.All()[0].what.find(c.warning), std::string::npos) << r.warnings.All()[0].what;
      EXPECT_NE(r.warnings.All()[0].what.find("the count"), std::string::npos);
      EXPECT_TRUE(r.tokens.Failed());
    }
  }
}

// The 1 is read, x stops the reader, and the 2 and the word behind it are never handed out. The
// later calls return false or -1, leave their outputs as they were and add no warning of their
// own.
TEST(TokenizerTest, AFailureStopsEveryLaterReadWithOneWarning) {
  Reader r("1 x 2 word");
  std::int32_t value = 0;
  ASSERT_TRUE(r.tokens.ReadInt(value, "first"));
  EXPECT_FALSE(r.tokens.ReadInt(value, "second"));
  EXPECT_FALSE(r.tokens.ReadInt(value, "third"));
  std::string word = "kept";
  EXPECT_FALSE(r.tokens.ReadWord(word, 31, "a name"));
  EXPECT_EQ(word, "kept");
  EXPECT_EQ(r.tokens.ReadChar(), -1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(r.warnings.All().size(), 1u) << "only the token that stopped the file is reported";
}

// The limit counts the Shift-JIS bytes of the file, not the UTF-8 result: あい is 4 bytes there and
// passes a limit of 4, though it is 6 bytes once decoded. For a, あ, い with a limit of 4, the first
// two take 3 bytes and the third would end at 5, so 3 bytes are kept.
TEST(TokenizerTest, WordsAreDecodedAndCutAtACharacterBoundary) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t maxBytes;
    std::string expected;  // UTF-8
    bool warned;
  };
  const Case cases[] = {
      {"ascii word", "zizi", 31, "zizi", false},
      {"two characters", std::string(kA) + kI, 31, "あい", false},
      {"exactly the limit", std::string(kA) + kI, 4, "あい", false},
      {"a two-byte character straddling the limit", std::string("a") + kA + kI, 4, "aあ", true},
      {"limit inside the first character", std::string(kA), 1, "", true},
      {"a trail byte that is a backslash byte", std::string(kSo) + "x", 31, "ソx", false},
      {"ascii cut", "abcdef", 3, "abc", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.text);
    std::string word;
    // A cut word is still a successful read, even when nothing of it is left; only the warning
    // tells of the cut.
    EXPECT_TRUE(r.tokens.ReadWord(word, c.maxBytes, "the name"));
    EXPECT_EQ(word, c.expected);
    // This is the length in the file before the cut: 6 for "abcdef", of which 3 bytes are kept.
    EXPECT_EQ(r.tokens.LastWordBytes(), c.text.size());
    EXPECT_EQ(r.warnings.All().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_NE(r.warnings.All()[0].what.find("cut"), std::string::npos);
    }
  }
}

TEST(TokenizerTest, LineEndsOfEveryKindCountOneLine) {
  // LF, CR LF and a lone CR each end one line; two line ends in a row leave an empty line.
  Reader r("1\n2\r\n3\r4\r\n\r\n5");
  std::vector<int> lines;
  std::int32_t value = 0;
  // The loop ends with the failed read at the end of the file, which records a warning this test
  // does not look at.
  while (r.tokens.ReadInt(value, "n")) {
    // Line and Column give the place where the token just read begins, not where reading will go
    // on.
    lines.push_back(r.tokens.Line());
    EXPECT_EQ(r.tokens.Column(), 1);
  }
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 6}));
}

TEST(TokenizerTest, CharactersFoldCrLfIntoOneLineFeed) {
  Reader r("12\r\n3\r4");
  std::string read;
  // The default mode also turns a lone CR into a line feed, which is what sets it apart from
  // LineEnds::TextMode in the next test.
  for (int c = r.tokens.ReadChar(); c >= 0; c = r.tokens.ReadChar())
    read += static_cast<char>(c);
  EXPECT_EQ(read, "12\n3\n4");
  EXPECT_EQ(r.tokens.Line(), 3);
  EXPECT_FALSE(r.tokens.Failed()) << "the end of the file is not a failure of the character read";
}

TEST(TokenizerTest, TextModeFoldsOnlyCrLfAndKeepsALoneCrAndTheByteOrderMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string read;
    int lines;
  };
  const Case cases[] = {
      {"CR LF is one line feed", "12\r\n3", "12\n3", 2},
      {"a lone CR is a character and ends no line", "12\r3\r", "12\r3\r", 1},
      {"CR CR LF is a CR and a line feed", "1\r\r\n2", "1\r\n2", 2},
      {"the byte-order mark is three characters",
       "\xEF\xBB\xBF"
       "1",
       "\xEF\xBB\xBF"
       "1",
       1},
      {"Ctrl-Z still ends the file",
       "12\x1A"
       "34",
       "12", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Diagnostics warnings;
    warnings.quiet = true;
    // Built directly because Reader has no parameter for the line-end mode. The tokenizer reads
    // c.bytes in place, and the table outlives it.
    Tokenizer tokens(c.bytes, "data\\battledata\\test.txt", warnings, LineEnds::TextMode);
    std::string read;
    // Bytes have to arrive as 0 to 255: a sign-extended 0xEF would be negative and end this loop
    // at the first byte of the mark.
    for (int ch = tokens.ReadChar(); ch >= 0; ch = tokens.ReadChar())
      read += static_cast<char>(ch);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(tokens.Line(), c.lines);
    EXPECT_TRUE(warnings.All().empty()) << "the loader, not the tokenizer, says what a mark does in its file";
    // rfind with position 0 matches only at the start, so this expects true just for the row that
    // begins with the mark.
    EXPECT_EQ(tokens.HasByteOrderMark(), c.bytes.rfind("\xEF\xBB\xBF", 0) == 0);
  }
}

TEST(TokenizerTest, ColumnsCountCharactersAndNameTheBadToken) {
  // あい is four bytes but two columns: the bad token stands at column 4 of line 2.
  Reader r(std::string("7\n") + kA + kI + " x");
  std::int32_t value = 0;
  std::string word;
  ASSERT_TRUE(r.tokens.ReadInt(value, "count"));
  EXPECT_EQ(r.tokens.Line(), 1);
  EXPECT_EQ(r.tokens.Column(), 1);
  ASSERT_TRUE(r.tokens.ReadWord(word, 31, "name"));
  EXPECT_EQ(r.tokens.Column(), 1);
  EXPECT_FALSE(r.tokens.ReadInt(value, "the level"));
  ASSERT_EQ(r.warnings.All().size(), 1u);
  const Diagnostic& d = r.warnings.All()[0];
  EXPECT_EQ(d.file, "data\\test.txt");
  EXPECT_EQ(d.line, 2);
  // あ is column 1, い 2, the space 3 and x 4. Counting bytes would give 6.
  EXPECT_EQ(d.column, 4);
  EXPECT_EQ(FormatDiagnostic(d).rfind("data\\test.txt:2:4: 'x' is not a number for the level", 0), 0u)
      << FormatDiagnostic(d);
}

// In the default mode the mark is dropped and reported by the tokenizer itself, unlike in text
// mode, where it comes through as characters and no warning is made.
TEST(TokenizerTest, ByteOrderMarkIsSkippedWithAWarning) {
  Reader r(
      "\xEF\xBB\xBF"
      "42 7");
  std::int32_t value = 0;
  ASSERT_TRUE(r.tokens.ReadInt(value, "n"));
  EXPECT_EQ(value, 42);
  EXPECT_EQ(r.tokens.Column(), 1) << "the mark takes no column";
  ASSERT_EQ(r.warnings.All().size(), 1u);
  EXPECT_NE(r.warnings.All()[0].what.find("byte-order mark"), std::string::npos);
}

TEST(TokenizerTest, NulBytes) {
  {
    SCOPED_TRACE("inside a word: left out, with a warning");
    // The length is given because a string built from the bare literal would end at the NUL: ab,
    // NUL, c, a space and next make 9 bytes.
    Reader r(std::string("ab\0c next", 9));
    std::string word;
    ASSERT_TRUE(r.tokens.ReadWord(word, 31, "the name"));
    EXPECT_EQ(word, "abc");
    EXPECT_EQ(r.warnings.All().size(), 1u);
    ASSERT_TRUE(r.tokens.ReadWord(word, 31, "the next"));
    EXPECT_EQ(word, "next");
  }
  {
    SCOPED_TRACE("inside a number: not a number");
    // The literal is split so that the 2 does not become part of the octal escape; joined, \02
    // would be a single byte.
    Reader r(
        std::string("1\0"
                    "2",
                    3));
    std::int32_t value = 0;
    EXPECT_FALSE(r.tokens.ReadInt(value, "n"));
    EXPECT_EQ(r.warnings.All().size(), 1u);
  }
}

TEST(TokenizerTest, EndOfFile) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case cases[] = {{"empty", ""},
                        {"white space only", " \t\r\n \n"},
                        {"after a Ctrl-Z",
                         "\x1A"
                         "5 6"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.text);
    // Asking AtEnd records nothing: the one warning counted below comes from the ReadInt that
    // follows.
    EXPECT_TRUE(r.tokens.AtEnd());
    std::int32_t value = 3;
    EXPECT_FALSE(r.tokens.ReadInt(value, "the count"));
    EXPECT_EQ(value, 3);
    ASSERT_EQ(r.warnings.All().size(), 1u);
    EXPECT_NE(r.warnings.All()[0].what.find("ends before the count"), std::string::npos);
    EXPECT_EQ(r.tokens.ReadChar(), -1);
  }
}

TEST(TokenizerTest, CtrlZEndsTheFileAsTextModeReadsIt) {
  // Ctrl-Z also ends the token it touches, so 4 is read whole, and the garbage behind it is
  // neither read nor warned about.
  Reader r("3 4\x1A garbage");
  std::int32_t a = 0, b = 0;
  ASSERT_TRUE(r.tokens.ReadInt(a, "a"));
  ASSERT_TRUE(r.tokens.ReadInt(b, "b"));
  EXPECT_TRUE(r.tokens.AtEnd());
  EXPECT_TRUE(r.warnings.All().empty());
}

TEST(TokenizerTest, AtEndDoesNotEatTheNextToken) {
  Reader r("  5");
  EXPECT_FALSE(r.tokens.AtEnd());
  std::int32_t value = 0;
  ASSERT_TRUE(r.tokens.ReadInt(value, "n"));
  EXPECT_EQ(value, 5);
  // The 5 stands behind two spaces, and AtEnd looking past them must not disturb the column
  // reported for it.
  EXPECT_EQ(r.tokens.Column(), 3);
}

// A warning is one short readable line whatever the token holds: at most 40 characters quoted, and
// no byte that would cut the line short or act on the terminal.
TEST(TokenizerTest, WarningsQuoteShortAndEscapeControlBytes) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> inWarning;
    std::vector<std::string> notInWarning;
  };
  // The first token is one x and 10 * 2^20 = 10485760 sevens, 10485761 bytes in all. Its quote
  // holds the x and 39 sevens, so a run of 40 sevens in the line would mean that more than 40
  // characters were quoted. The Japanese token is 50 characters of two bytes, hence 100 bytes.
  const Case cases[] = {
      {"a 10 MB token",
       "x" + std::string(10u << 20, '7'),
       {"'x" + std::string(39, '7') + "...' (10485761 bytes)", "is not a number"},
       {std::string(40, '7')}},
      {"forty Shift-JIS characters are forty, not eighty bytes",
       [] {
         std::string s;
         for (int i = 0; i < 50; ++i)
           s += kA;
         return s;
       }(),
       {"(100 bytes)"},
       {}},
      {"a token of exactly forty characters is quoted whole",
       std::string(39, '1') + "x",
       {"'" + std::string(39, '1') + "x'"},
       {"bytes)"}},
      {"a NUL byte inside a number",
       std::string("12\0"
                   "34",
                   5),
       {"'12\\034' is not a number"},
       {std::string(1, '\0')}},
      {"an escape sequence", "\x1b[2J\x1b]0;owned\x07", {"\\x1b[2J\\x1b]0;owned\\x07"}, {"\x1b", "\x07"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.file);
    std::int32_t value = 0;
    // The result is ignored because every token here is no number; the single warning asserted
    // next shows that the read failed.
    r.tokens.ReadInt(value, "the count");
    ASSERT_EQ(r.warnings.All().size(), 1u);
    std::string line = FormatDiagnostic(r.warnings.All()[0]);
    EXPECT_LT(line.size(), 200u);
    for (const std::string& part : c.inWarning)
      EXPECT_NE(line.find(part), std::string::npos) << line;
    for (const std::string& part : c.notInWarning)
      EXPECT_EQ(line.find(part), std::string::npos) << line;
  }
}

TEST(TokenizerTest, EscapingKeepsJapaneseAndWritesOutEverythingATerminalActsOn) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  } const cases[] = {
      {"Japanese text is kept", "戦闘3.txt: 村人", "戦闘3.txt: 村人"},
      {"NUL, tab, line feed", std::string("a\0b\tc\nd", 7), "a\\0b\\tc\\nd"},
      {"delete", "a\x7f", "a\\x7f"},
      {"a C1 control written in UTF-8",
       "a\xc2\x9b"
       "31m",
       "a\\u009b31m"},
      {"a bidirectional override",
       "a\xe2\x80\xae"
       "b",
       "a\\u202eb"},
      {"a byte that forms no UTF-8 character",
       "a\x9b"
       "b\xff",
       "a\\x9bb\\xff"},
      {"a cut-short sequence at the end", "a\xe6\x88", "a\\xe6\\x88"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EscapeControls(c.text), c.shown);
  }
}

// 2^31 line ends would overflow a plain int line counter (undefined behaviour, caught by the
// sanitizer build); the count stops at the largest int instead. The bytes are one small page of
// line ends mapped again and again, so the test needs no 2 GB of memory.
TEST(TokenizerTest, TheLineCounterStopsAtItsLargestValue) {
  // 2^21 * 1100 = 2306867200 line ends, more than the largest int, 2147483647. The size must stay
  // a multiple of the system's page size, as MAP_FIXED needs aligned addresses. A much smaller
  // piece would need many more mappings, and Linux limits their number per process.
  constexpr std::size_t kPage = 1u << 21;
  constexpr std::size_t kPages = 1100;  // 2.3 GB of line ends
  int memory = ::memfd_create("line-ends", 0);
  ASSERT_GE(memory, 0);
  ASSERT_EQ(::ftruncate(memory, static_cast<off_t>(kPage)), 0);
  // MAP_SHARED makes the line ends land in the memory file itself, where they stay after this
  // mapping is gone; with MAP_PRIVATE they would be lost.
  void* page = ::mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
  ASSERT_NE(page, MAP_FAILED);
  std::memset(page, '\n', kPage);
  ::munmap(page, kPage);
  std::size_t total = kPage * kPages + 1;
  // Reserves one unbroken range first. MAP_FIXED replaces whatever lies at its address, so the
  // mappings below may only go inside a range this test already owns.
  auto* region = static_cast<char*>(
      ::mmap(nullptr, total + 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  ASSERT_NE(region, MAP_FAILED);
  for (std::size_t i = 0; i < kPages; ++i)
    ASSERT_NE(::mmap(region + i * kPage, kPage, PROT_READ, MAP_SHARED | MAP_FIXED, memory, 0), MAP_FAILED);
  // The last byte is a word after all the line ends.
  ASSERT_NE(::mmap(region + kPages * kPage, 4096, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0),
            MAP_FAILED);
  region[kPages * kPage] = 'x';
  Diagnostics warnings = QuietDiagnostics();
  // The view takes its length from total, so it ends right after the x, and the 2.3 GB are not
  // copied.
  Tokenizer tokens(std::string_view(region, total), "data\\big.txt", warnings);
  std::int32_t value = 0;
  // The reader has to pass over all the line ends before it meets x, which is no number, so the
  // read fails with the counter already at its limit.
  EXPECT_FALSE(tokens.ReadInt(value, "the count"));
  EXPECT_EQ(tokens.Line(), std::numeric_limits<int>::max());
  ::munmap(region, total + 4096);
  ::close(memory);
}

}  // namespace
}  // namespace tsumiki
