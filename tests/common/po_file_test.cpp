// Reading .po files with libgettextpo: the entries as the file holds them, the lines they stand
// on, and the problems of broken files with their lines.
#include "common/po_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsumiki {
namespace {

constexpr const char* kHeader =
    "msgid \"\"\n"
    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

// Faults caught: an entry's context, fuzzy or obsolete mark or plural form lost; the header taken
// for a translation; an entry given the line of another (the warnings would point a translator to
// the wrong line).
TEST(PoFileTest, ReadsEveryEntryWithItsMarksAndLine) {
  const std::string text = std::string(kHeader) +
                           "msgid \"長老\"\n"  // line 4
                           "msgstr \"Elder\"\n"
                           "\n"
                           "# a translator's comment\n"
                           "msgctxt \"data/s長老.txt\"\n"
                           "msgid \"はい\"\n"  // line 9
                           "msgstr \"Yes\"\n"
                           "\n"
                           "#, fuzzy\n"
                           "msgid \"いいえ\"\n"  // line 13
                           "msgstr \"No\"\n"
                           "\n"
                           "#~ msgid \"古い\"\n"
                           "#~ msgstr \"Old\"\n"
                           "\n"
                           "msgid \"スライム\"\n"  // line 19
                           "msgid_plural \"スライムたち\"\n"
                           "msgstr[0] \"Slime\"\n"
                           "msgstr[1] \"Slimes\"\n"
                           "\n"
                           "msgid \"\"\n"  // line 24, continued below
                           "\"とても長い\"\n"
                           "\"文\"\n"
                           "msgstr \"\"\n"
                           "\"A very long \"\n"
                           "\"sentence\"\n"
                           "\n"
                           "msgid \"未訳\"\n"  // line 31
                           "msgstr \"\"\n";
  PoFile po = ReadPoFile(text);
  ASSERT_TRUE(po.read);
  EXPECT_FALSE(po.Broken());
  EXPECT_EQ(po.charset, "UTF-8");
  struct Expected {
    const char* original;
    bool hasContext;
    const char* context;
    const char* translation;
    bool fuzzy;
    bool obsolete;
    bool plural;
    int line;
  };
  const Expected expected[] = {
      {"長老", false, "", "Elder", false, false, false, 4},
      {"はい", true, "data/s長老.txt", "Yes", false, false, false, 9},
      {"いいえ", false, "", "No", true, false, false, 13},
      {"古い", false, "", "Old", false, true, false, 0},
      {"スライム", false, "", "Slime", false, false, true, 19},
      {"とても長い文", false, "", "A very long sentence", false, false, false, 24},
      {"未訳", false, "", "", false, false, false, 31},
  };
  ASSERT_EQ(po.entries.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    const PoEntry& entry = po.entries[i];
    SCOPED_TRACE(e.original);
    EXPECT_EQ(entry.original, e.original);
    EXPECT_EQ(entry.hasContext, e.hasContext);
    EXPECT_EQ(entry.context, e.context);
    EXPECT_EQ(entry.translation, e.translation);
    EXPECT_EQ(entry.fuzzy, e.fuzzy);
    EXPECT_EQ(entry.obsolete, e.obsolete);
    EXPECT_EQ(entry.plural, e.plural);
    EXPECT_EQ(entry.line, e.line);
  }
  EXPECT_TRUE(po.problems.empty());
}

// Faults caught: a broken file read as a good one (its half-read entries would be used), a
// problem without the line a translator must look at, or a reader that gives up (or crashes) on
// bytes that are no .po file at all.
TEST(PoFileTest, BrokenFilesAreBrokenWithTheLinesOfTheirProblems) {
  // The lines are libgettextpo's: it tells a string cut by its line's end at the line after it,
  // and a msgid left without its msgstr at the msgid.
  struct Case {
    const char* what;
    std::string bytes;
    int firstProblemLine;
  };
  const Case cases[] = {
      {"a string that runs to the line's end", std::string(kHeader) + "msgid \"a\"\nmsgstr \"b\n", 6},
      {"a keyword the format does not know",
       std::string(kHeader) + "msgid \"a\"\nmsgstr \"b\"\ntranslation \"c\"\n", 6},
      {"a message defined twice",
       std::string(kHeader) + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n", 7},
      {"a msgid without its msgstr", std::string(kHeader) + "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", 4},
      {"a byte-order mark", "\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\n", 1},
      {"binary bytes", std::string("\x00\x01\x02\xFF msgid", 9), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoFile po = ReadPoFile(c.bytes);
    EXPECT_TRUE(po.Broken());
    ASSERT_FALSE(po.problems.empty());
    EXPECT_TRUE(po.problems.front().error);
    EXPECT_EQ(po.problems.front().line, c.firstProblemLine) << po.problems.front().what;
    for (const PoProblem& problem : po.problems)
      EXPECT_EQ(problem.what.find('\n'), std::string::npos) << "each problem is one line";
  }
}

// Faults caught: an empty file, or one with nothing but a header, taken as broken; a header's
// charset misread (the game refuses files that are not UTF-8).
TEST(PoFileTest, EmptyFilesAndHeadersAreReadAsTheyAre) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string charset;
  };
  const Case cases[] = {
      {"an empty file", "", ""},
      {"a header only", kHeader, "UTF-8"},
      {"another charset", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-JP\\n\"\n", "EUC-JP"},
      {"no charset in the header", "msgid \"\"\nmsgstr \"Language: en\\n\"\n", ""},
      {"CR LF line ends", "msgid \"\"\r\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\r\n", "UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoFile po = ReadPoFile(c.bytes);
    EXPECT_TRUE(po.read);
    EXPECT_FALSE(po.Broken());
    EXPECT_TRUE(po.entries.empty());
    EXPECT_EQ(po.charset, c.charset);
  }
}

// Faults caught: a catalogue without its texts, their references or their notes, or one that
// libgettextpo itself cannot read back.
TEST(PoFileTest, WritesATemplateThatReadsBack) {
  std::vector<PoTemplateEntry> entries = {
      {"うむ。何が聞きたい？", {{"data/s長老.txt", 4}}, "a line of dialogue"},
      {"はい", {{"data/s長老.txt", 5}, {"data/s門番.txt", 6}}, ""},
      {"%sは倒れた!", {}, "a unit has fallen; %s: who"},
  };
  std::string text;
  std::string why;
  ASSERT_TRUE(WritePoTemplate(entries, text, why)) << why;
  EXPECT_NE(text.find("#: data/s長老.txt:5 data/s門番.txt:6"), std::string::npos) << text;
  EXPECT_NE(text.find("#. a unit has fallen; %s: who"), std::string::npos) << text;
  EXPECT_NE(text.find("charset=UTF-8"), std::string::npos) << text;
  PoFile po = ReadPoFile(text);
  EXPECT_FALSE(po.Broken());
  ASSERT_EQ(po.entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(po.entries[i].original, entries[i].original);
    EXPECT_EQ(po.entries[i].translation, "") << "a template translates nothing";
    EXPECT_GT(po.entries[i].line, 0);
  }
}

}  // namespace
}  // namespace tsumiki
