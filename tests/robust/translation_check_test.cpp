// tsumiki-check for translators: the .pot catalogue of every text of a game, and a language's
// .po files measured against it (texts without translation, translations of texts no file holds,
// translations too wide for their place even when wrapped).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/po_file.h"
#include "content_check.h"
#include "kit/sjis.h"
#include "robust/content_fixture.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

struct Translated {
  std::string original;
  std::string translation;
  std::string context;
};

// A .po file of the entries, each on three lines after a three-line header: entry i (0-based)
// has its msgid on line 4 + 3 i, or one line later when it has a context.
std::string PoText(const std::vector<Translated>& entries) {
  std::string text = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
  for (const Translated& e : entries) {
    if (!e.context.empty()) text += "msgctxt " + Quote(e.context) + "\n";
    text += "msgid " + Quote(e.original) + "\nmsgstr " + Quote(e.translation) + "\n\n";
  }
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

class TranslationCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteCleanGame(folder);
    std::string why;
    ASSERT_TRUE(check::WriteGameTemplate(folder.Path(), pot, why)) << why;
    PoFile catalogue = ReadPoFile(pot);
    ASSERT_FALSE(catalogue.Broken());
    entries = catalogue.entries;
    ASSERT_GT(entries.size(), 30u);
  }

  // Every text translated to a short word that fits anywhere: T0, T1, ... keeping each template's
  // conversions.
  std::vector<Translated> Complete() const {
    std::vector<Translated> complete;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::string translation = "T" + std::to_string(i);
      const std::string& original = entries[i].original;
      for (std::size_t at = original.find('%'); at != std::string::npos; at = original.find('%', at + 2))
        translation += " %" + original.substr(at + 1, 1);
      complete.push_back({original, translation, ""});
    }
    return complete;
  }

  // The checker's report with the translation in lang/xx/game.po.
  std::vector<std::string> Check(const std::vector<Translated>& translation) {
    folder.WriteBytes("lang\\xx\\game.po", PoText(translation));
    std::ostringstream out, errors;
    std::string argument = folder.Path().string();
    const char* argv[] = {"tsumiki-check", "--language", "xx", argument.c_str()};
    exitCode = check::CheckMain(4, argv, out, errors);
    return Lines(out.str());
  }

  std::size_t IndexOf(const std::string& original) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].original == original) return i;
    ADD_FAILURE() << "no entry " << original;
    return 0;
  }

  TempGameFolder folder;
  std::string pot;
  std::vector<PoEntry> entries;
  int exitCode = -1;
};

// Faults caught: a text of the game left out of the catalogue or listed twice; a reference that
// does not lead to the line holding the text (a translator could not find where it is shown).
TEST_F(TranslationCheckTest, TheTemplateListsEveryTextOnceWithWhereItStands) {
  std::set<std::string> originals;
  for (const PoEntry& entry : entries)
    EXPECT_TRUE(originals.insert(entry.original).second) << "listed twice: " << entry.original;
  for (const char* own : {"%sは倒れた!", "次の攻撃", "ヒール", "敏捷性", "YOU WIN!"})
    EXPECT_EQ(originals.count(own), 1u) << own;
  // Every reference names a line of a data file that holds its text.
  int references = 0;
  for (const std::string& line : Lines(pot)) {
    if (line.rfind("#: ", 0) != 0) continue;
    std::istringstream refs(line.substr(3));
    for (std::string ref; refs >> ref;) {
      std::size_t colon = ref.rfind(':');
      ASSERT_NE(colon, std::string::npos) << ref;
      std::string file = ref.substr(0, colon);
      int number = std::stoi(ref.substr(colon + 1));
      std::vector<std::string> lines = FileLines(folder.Path() / file);
      ASSERT_GE(static_cast<int>(lines.size()), number) << ref;
      EXPECT_FALSE(DecodeSjis(lines[static_cast<std::size_t>(number - 1)]).empty()) << ref;
      ++references;
    }
  }
  EXPECT_GT(references, 10);
}

// Faults caught: a missing translation not told, or told at another place than the text; a
// complete translation reported at all.
TEST_F(TranslationCheckTest, ACompleteTranslationIsCleanAndAMissingOneIsToldWhereTheTextStands) {
  std::vector<Translated> complete = Complete();
  EXPECT_EQ(Check(complete), std::vector<std::string>{});
  EXPECT_EQ(exitCode, 0);

  // The first text of the first scenario, left untranslated: told at its place in that file.
  std::vector<Translated> missing(complete.begin() + 1, complete.end());
  std::vector<std::string> report = Check(missing);
  ASSERT_EQ(report.size(), 1u) << ::testing::PrintToString(report);
  EXPECT_NE(report[0].find("\"" + entries[0].original + "\" has no translation"), std::string::npos)
      << report[0];
  EXPECT_EQ(report[0].rfind("data\\s", 0), 0u) << report[0];
  EXPECT_EQ(exitCode, 1);

  // One of the game's own texts: told as the game's, at the language's folder.
  missing = complete;
  missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(IndexOf("次の攻撃")));
  report = Check(missing);
  ASSERT_EQ(report.size(), 1u) << ::testing::PrintToString(report);
  EXPECT_EQ(report[0],
            "lang\\xx: the game's own text \"次の攻撃\" has no translation (a translated msgid of "
            "that text in a .po file of lang/xx)");
}

// Faults caught: a translation of a text the game no longer holds (or holds in another file than
// its context says) kept silently; a fuzzy entry counted as a translation.
TEST_F(TranslationCheckTest, TranslationsOfTextsNoFileHoldsAreToldAtTheirLine) {
  std::vector<Translated> translation = Complete();
  translation.push_back({"もう無い台詞", "A line that is gone", ""});
  translation.push_back({entries[0].original, "Elsewhere", "data/s不在.txt"});
  const int gone = 4 + 3 * static_cast<int>(entries.size());
  std::vector<std::string> report = Check(translation);
  ASSERT_EQ(report.size(), 2u) << ::testing::PrintToString(report);
  EXPECT_EQ(report[0],
            "lang\\xx\\game.po:" + std::to_string(gone) +
                ": the translation of \"もう無い台詞\" is of a text that no file of the game holds (a "
                "text the game shows; tsumiki-check --template lists them all)");
  EXPECT_EQ(report[1].rfind("lang\\xx\\game.po:" + std::to_string(gone + 4) + ": ", 0), 0u) << report[1];
  EXPECT_NE(report[1].find("data\\s不在.txt does not hold"), std::string::npos) << report[1];
}

// Faults caught: a translation too wide for its place not told, one that fits once wrapped told
// all the same, or the overflow told at another line than the translation's.
TEST_F(TranslationCheckTest, TranslationsTooWideEvenWhenWrappedAreToldAtTheirLine) {
  const std::size_t line = 0;       // the first dialogue text: two lines of 512 pixels
  const std::string word(30, 'a');  // 240 pixels: two words and a space fit one line
  struct Case {
    const char* what;
    std::string translation;
    bool told;
  };
  const Case cases[] = {
      {"two lines' worth, wrapped at its spaces", word + " " + word + " " + word + " " + word, false},
      {"three lines' worth", word + " " + word + " " + word + " " + word + " " + word, true},
      {"one word wider than a line", std::string(70, 'a'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Translated> translation = Complete();
    translation[line].translation = c.translation;
    std::vector<std::string> report = Check(translation);
    ASSERT_EQ(report.size(), c.told ? 1u : 0u) << ::testing::PrintToString(report);
    if (c.told) {
      EXPECT_EQ(report[0].rfind("lang\\xx\\game.po:4: the translation of \"" + entries[line].original +
                                    "\" does not fit the dialogue text",
                                0),
                0u)
          << report[0];
    }
  }
  // A message: the battle's opening line with the widest enemy leader's name put in.
  std::vector<Translated> translation = Complete();
  std::size_t begins = IndexOf("%sたちとの戦闘を開始します");
  translation[begins].translation = "%s " + std::string(75, 'x');
  std::vector<std::string> report = Check(translation);
  ASSERT_EQ(report.size(), 1u) << ::testing::PrintToString(report);
  EXPECT_EQ(report[0].rfind(
                "lang\\xx\\game.po:" + std::to_string(4 + 3 * static_cast<int>(begins)) + ": the line ", 0),
            0u)
      << report[0];
  EXPECT_NE(report[0].find("does not fit a message line"), std::string::npos) << report[0];
}

// Faults caught: a broken .po file measured as if it were whole, or its problem not told.
TEST_F(TranslationCheckTest, ABrokenFileIsToldAndItsTextsAreMissing) {
  folder.WriteBytes("lang\\xx\\broken.po", "msgid \"x\"\nmsgstr \"y\n");
  std::vector<std::string> report = Check(Complete());
  ASSERT_EQ(report.size(), 1u) << ::testing::PrintToString(report);
  EXPECT_EQ(report[0].rfind("lang\\xx\\broken.po:3: end-of-line within string", 0), 0u) << report[0];
}

// Faults caught: the sample game's English left incomplete, stale or too wide for a place after a
// change of the sample's content.
TEST(SampleTranslationCheck, TheSampleGameInEnglishIsClean) {
  fs::path sample = TSUMIKI_SAMPLE_GAME;
  ASSERT_TRUE(fs::is_directory(sample / "lang" / "en")) << sample << " has no English";
  check::CheckOptions options;
  options.language = "en";
  check::CheckResult result = check::CheckGameFolder(sample, options);
  EXPECT_TRUE(result.folderReadable);
  std::string listed;
  for (const Diagnostic& problem : result.problems)
    listed += FormatDiagnostic(problem) + "\n";
  EXPECT_TRUE(result.problems.empty()) << listed;
}

}  // namespace
}  // namespace tsumiki::testing
