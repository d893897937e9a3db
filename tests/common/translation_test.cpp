// Loading translations into the table, looking texts up, and falling back to the original.
#include "common/translation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/engine_texts.h"
#include "records/game.h"
#include "support/test_game.h"

namespace tsumiki {
namespace {

using testing::HeadlessGame;
using testing::TempGameFolder;

constexpr const char* kHeader =
    "msgid \"\"\n"
    "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n";

std::string Po(const std::string& entries) {
  return kHeader + entries;
}

std::vector<std::string> Warnings(const Game& game) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : game.warnings.All())
    lines.push_back(FormatDiagnostic(d));
  return lines;
}

class TranslationTest : public ::testing::Test {
 protected:
  void SetUp() override { game.warnings.quiet = true; }

  TempGameFolder folder;
  HeadlessGame headless{folder.Path()};
  Game& game = *headless.game;
};

// Faults caught: an entry that should stand for its original left out, or one that must not
// (fuzzy, untranslated, plural, not UTF-8, with a line break, with other arguments than its
// template) used; a refusal that names no line of the .po file.
TEST_F(TranslationTest, EachEntryIsTakenOrLeftOutWithAWarningAtItsLine) {
  struct Case {
    const char* what;
    std::string entry;  // after the header: its msgid stands on line 4
    const char* original;
    const char* context;
    const char* shown;  // what Translate gives
    bool warned;
  };
  const Case cases[] = {
      {"an entry without context", "msgid \"長老\"\nmsgstr \"Elder\"\n", "長老", "", "Elder", false},
      {"an entry with context, in its file", "msgctxt \"data/s長老.txt\"\nmsgid \"はい\"\nmsgstr \"Yes\"\n",
       "はい", "data\\s長老.txt", "Yes", false},
      {"an entry with context, asked without", "msgctxt \"data/s長老.txt\"\nmsgid \"はい\"\nmsgstr \"Yes\"\n",
       "はい", "", "はい", false},
      {"an entry with context, in another file",
       "msgctxt \"data/s長老.txt\"\nmsgid \"はい\"\nmsgstr \"Yes\"\n", "はい", "data\\s門番.txt", "はい",
       false},
      {"a context written with backslashes",
       "msgctxt \"data\\\\s長老.txt\"\nmsgid \"はい\"\nmsgstr \"Yes\"\n", "はい", "data\\s長老.txt", "Yes",
       false},
      {"a fuzzy entry", "#, fuzzy\nmsgid \"長老\"\nmsgstr \"Elder\"\n", "長老", "", "長老", false},
      {"an untranslated entry", "msgid \"長老\"\nmsgstr \"\"\n", "長老", "", "長老", false},
      {"an obsolete entry", "#~ msgid \"長老\"\n#~ msgstr \"Elder\"\n", "長老", "", "長老", false},
      {"a plural entry",
       "msgid \"長老\"\nmsgid_plural \"長老たち\"\nmsgstr[0] \"Elder\"\nmsgstr[1] \"Elders\"\n", "長老", "",
       "長老", true},
      {"a translation that is not UTF-8", "msgid \"長老\"\nmsgstr \"\\xff\\xfe\"\n", "長老", "", "長老",
       true},
      {"a translation with a line break", "msgid \"長老\"\nmsgstr \"The\\nElder\"\n", "長老", "", "長老",
       true},
      {"a template with its arguments", "msgid \"%sは倒れた!\"\nmsgstr \"%s falls!\"\n", EngineText::Fell, "",
       "%s falls!", false},
      {"a template without its argument", "msgid \"%sは倒れた!\"\nmsgstr \"Someone falls!\"\n",
       EngineText::Fell, "", EngineText::Fell, true},
      {"a template with a number for a name", "msgid \"%sが移動します\"\nmsgstr \"%d moves\"\n",
       EngineText::Moves, "", EngineText::Moves, true},
      {"a data text with a percent sign is no template", "msgid \"100%\"\nmsgstr \"all of it\"\n", "100%", "",
       "all of it", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.translations = Translations{};
    game.warnings.Clear();
    AddTranslationFile(game, Po(c.entry), "lang\\en\\a.po");
    EXPECT_EQ(Translate(game, c.original, c.context), c.shown);
    std::vector<std::string> warnings = Warnings(game);
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u) << ::testing::PrintToString(warnings);
    if (c.warned && !warnings.empty()) {
      EXPECT_EQ(warnings[0].rfind("lang\\en\\a.po:4: ", 0), 0u) << warnings[0];
    }
  }
}

// Faults caught: a broken file partly used (its entries before and after the fault may be
// misread), a problem not told, or told without its line, or told again: libgettextpo reports
// what follows from one fault once more on its line (the syntax error after an unknown keyword
// or a cut string, each byte of one bad character), and its own note on a charset beside the
// game's refusal of it; the other files of the folder left out with it.
TEST_F(TranslationTest, ABrokenFileIsLeftOutWholeWithOneWarningPerProblem) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> warnings;  // the start of each, in order; the file is lang\en\broken.po
  };
  auto inCharset = [](const char* charset, const std::string& entries) {
    return std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + charset + "\\n\"\n\n" +
           entries;
  };
  const Case cases[] = {
      {"problems on two lines",
       Po("msgid \"リオ\"\nmsgstr \"Rio\"\n\n"
          "msgid \"ミナ\"\nmsgstr \"Mina\n\n"  // line 8: the string runs to the line's end, told at 9
          "msgid \"ルカ\"\nmsgstr \"Luka\"\n\n"
          "nonsense \"x\"\n"),  // line 13
       {"lang\\en\\broken.po:9: end-of-line within string",
        "lang\\en\\broken.po:13: keyword \"nonsense\" unknown"}},
      {"a string cut at the file's end, after which msgstr has none",
       "msgid \"リオ\nmsgstr",
       {"lang\\en\\broken.po:2: end-of-line within string"}},
      {"an unknown keyword and the syntax error after it",
       Po("msgid \"リオ\"\nmsgstr \"Rio\"\nnonsense \"x\"\n"),
       {"lang\\en\\broken.po:6: keyword \"nonsense\" unknown"}},
      {"unknown words on one line",
       Po("msgid \"リオ\"\nmsgstr \"Rio\"\nabc def ghi\n"),
       {"lang\\en\\broken.po:6: keyword \"abc\" unknown"}},
      {"bytes of no UTF-8 character in a UTF-8 file",
       Po("msgid \"リオ\"\nmsgstr \"\xff\xfe\xfdRio\"\n"),
       {"lang\\en\\broken.po:5:"}},
      {"a charset the library does not know",
       inCharset("NOSUCH", "msgid \"リオ\"\nmsgstr \"Rio\"\n"),
       {"lang\\en\\broken.po: the file is in NOSUCH, not UTF-8"}},
      {"UTF-8 bytes in a file that says EUC-JP",
       inCharset("EUC-JP", "msgid \"リオ\"\nmsgstr \"Rio\"\n"),
       {"lang\\en\\broken.po: the file is in EUC-JP, not UTF-8"}},
      {"a file in code page 932",
       inCharset("CP932", "msgid \"\x83\x8a\x83\x49\"\nmsgstr \"Rio\"\n"),
       {"lang\\en\\broken.po: the file is in CP932, not UTF-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.warnings.Clear();
    game.translations = Translations{};
    AddTranslationFile(game, Po("msgid \"長老\"\nmsgstr \"Elder\"\n"), "lang\\en\\good.po");
    AddTranslationFile(game, c.bytes, "lang\\en\\broken.po");
    EXPECT_EQ(Translate(game, "長老"), "Elder") << "the good file stays";
    for (const char* original : {"リオ", "ミナ", "ルカ"})
      EXPECT_EQ(Translate(game, original), original) << "nothing of the broken file is used";
    std::vector<std::string> warnings = Warnings(game);
    EXPECT_EQ(warnings.size(), c.warnings.size()) << ::testing::PrintToString(warnings);
    for (std::size_t i = 0; i < warnings.size() && i < c.warnings.size(); ++i)
      EXPECT_EQ(warnings[i].rfind(c.warnings[i], 0), 0u) << warnings[i];
  }
}

// Faults caught: a file in another charset read as UTF-8 (its texts would never match, its
// translations would draw as garbage), or a text translated twice without a word.
TEST_F(TranslationTest, FilesInAnotherCharsetAndSecondTranslationsAreRefused) {
  AddTranslationFile(game,
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                     "msgid \"a\"\nmsgstr \"\xe9\"\n",
                     "lang\\fr\\latin.po");
  EXPECT_EQ(Translate(game, "a"), "a");
  AddTranslationFile(game, Po("msgid \"長老\"\nmsgstr \"Elder\"\n"), "lang\\en\\a.po");
  AddTranslationFile(game, Po("msgid \"長老\"\nmsgstr \"Old man\"\n"), "lang\\en\\b.po");
  EXPECT_EQ(Translate(game, "長老"), "Elder") << "the first file's translation is kept";
  std::vector<std::string> warnings = Warnings(game);
  ASSERT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
  EXPECT_EQ(warnings[0].rfind("lang\\fr\\latin.po: ", 0), 0u) << warnings[0];
  EXPECT_NE(warnings[0].find("ISO-8859-1"), std::string::npos) << warnings[0];
  EXPECT_EQ(warnings[1].rfind("lang\\en\\b.po:4: ", 0), 0u) << warnings[1];
  EXPECT_NE(warnings[1].find("lang\\en\\a.po:4"), std::string::npos) << "it names the first";
}

// Faults caught: a context translation not preferred over the general one, or the general one
// not used where the context names another file; an untranslated text not shown as written.
TEST_F(TranslationTest, AContextTranslationIsPreferredAndTheOriginalIsTheLastResort) {
  AddTranslationFile(game,
                     Po("msgid \"はい\"\nmsgstr \"Yes\"\n\n"
                        "msgctxt \"data/s門番.txt\"\nmsgid \"はい\"\nmsgstr \"Aye\"\n"),
                     "lang\\en\\a.po");
  struct Case {
    const char* file;
    const char* original;
    const char* shown;
  };
  const Case cases[] = {
      {"data\\s門番.txt", "はい", "Aye"},
      {"data\\s長老.txt", "はい", "Yes"},
      {"", "はい", "Yes"},
      {"data\\s門番.txt", "いいえ", "いいえ"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.original);
    EXPECT_EQ(Translate(game, c.original, c.file), c.shown);
  }
}

// Faults caught: files read in a changing order (which of two translations wins would vary), a
// file that is no .po file read, a missing folder or a bad code not told, a code that climbs out
// of the game folder followed.
TEST_F(TranslationTest, TheLanguageFolderIsReadInTheOrderOfItsFileNames) {
  folder.WriteBytes("lang\\en\\b.po", Po("msgid \"長老\"\nmsgstr \"Old man\"\n"));
  folder.WriteBytes("lang\\en\\a.po",
                    Po("msgid \"長老\"\nmsgstr \"Elder\"\n\nmsgid \"リオ\"\nmsgstr \"Rio\"\n"));
  folder.WriteBytes("lang\\en\\notes.txt", Po("msgid \"ミナ\"\nmsgstr \"Mina\"\n"));
  folder.WriteBytes("lang\\en\\c.PO", Po("msgid \"ルカ\"\nmsgstr \"Luka\"\n"));
  game.translations.language = "en";
  LoadTranslations(game);
  EXPECT_EQ(Translate(game, "長老"), "Elder");
  EXPECT_EQ(Translate(game, "リオ"), "Rio");
  EXPECT_EQ(Translate(game, "ルカ"), "Luka") << "the extension in any letter case";
  EXPECT_EQ(Translate(game, "ミナ"), "ミナ") << "only .po files are read";
  ASSERT_EQ(Warnings(game).size(), 1u) << ::testing::PrintToString(Warnings(game));
  EXPECT_EQ(Warnings(game)[0].rfind("lang\\en\\b.po:4: ", 0), 0u);

  struct Case {
    const char* what;
    const char* code;
    const char* warning;  // the start of the one warning
  };
  const Case cases[] = {
      {"no such folder", "fr", "lang\\fr: there is no translation folder"},
      {"a code that climbs out", "../en", "lang\\../en: '../en' is not a language code"},
      {"a code with a separator", "en/x", "lang\\en/x: 'en/x' is not a language code"},
      {"a folder without .po files", "de", "lang\\de: the translation folder holds no .po file"},
  };
  folder.WriteBytes("lang\\de\\readme.txt", "nothing here");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.warnings.Clear();
    game.translations = Translations{};
    game.translations.language = c.code;
    LoadTranslations(game);
    EXPECT_FALSE(game.translations.Any());
    ASSERT_EQ(Warnings(game).size(), 1u) << ::testing::PrintToString(Warnings(game));
    EXPECT_EQ(Warnings(game)[0].rfind(c.warning, 0), 0u) << Warnings(game)[0];
  }
}

// Faults caught: a language read although none was chosen (the game must be exactly the original),
// or the option not taking precedence over the environment.
TEST_F(TranslationTest, NoLanguageReadsNothing) {
  folder.WriteBytes("lang\\en\\broken.po", "msgid \"x\nmsgstr");
  game.translations.language = "";
  LoadTranslations(game);
  EXPECT_FALSE(game.translations.Any());
  EXPECT_TRUE(game.warnings.All().empty()) << "not even a broken file is looked at";

  const char* saved = std::getenv("TSUMIKI_LANGUAGE");
  std::string kept = saved ? saved : "";
  ::setenv("TSUMIKI_LANGUAGE", "en", 1);
  EXPECT_EQ(ChosenLanguage(std::nullopt), "en");
  EXPECT_EQ(ChosenLanguage(std::string("fr")), "fr");
  EXPECT_EQ(ChosenLanguage(std::string("")), "") << "an empty option chooses none";
  ::unsetenv("TSUMIKI_LANGUAGE");
  EXPECT_EQ(ChosenLanguage(std::nullopt), "");
  if (saved) ::setenv("TSUMIKI_LANGUAGE", kept.c_str(), 1);
}

// Faults caught: the example of docs/formats.md no longer read as the page says (a context, a
// template or a fuzzy entry handled otherwise), or no longer a well-formed .po file.
TEST_F(TranslationTest, TheFormatsPageExampleMeansWhatThePageSays) {
  std::ifstream page(TSUMIKI_SOURCE_DIR "/docs/formats.md");
  std::string example;
  bool inside = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind("Example, `lang/en/dialogue.po`:", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (!line.empty() && line.rfind("    ", 0) != 0) break;
    example += line.empty() ? "\n" : line.substr(4) + "\n";
  }
  ASSERT_NE(example.find("msgctxt"), std::string::npos) << "the page has its example";
  AddTranslationFile(game, example, "lang\\en\\dialogue.po");
  EXPECT_TRUE(game.warnings.All().empty()) << ::testing::PrintToString(Warnings(game));
  EXPECT_EQ(Translate(game, "長老", "data\\s門番.txt"), "Elder");
  EXPECT_EQ(Translate(game, "町のこと", "data\\s長老.txt"), "About the town");
  EXPECT_EQ(Translate(game, "町のこと", "data\\s門番.txt"), "町のこと");
  EXPECT_EQ(Translate(game, EngineText::Raised), "%s's %s rises by %d!");
  EXPECT_EQ(Translate(game, "リオ"), "リオ");
}

}  // namespace
}  // namespace tsumiki
