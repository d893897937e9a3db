// Bad bytes fed to every loader: files cut short, words for numbers, negative and huge counts,
// overlong words, bytes that are not Shift-JIS, NUL bytes, other line ends and a byte-order mark.
// Each must give the loader's defined behaviour and a warning that says where, and never crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "common/diagnostics.h"
#include "kit/kit.h"
#include "records/game.h"
#include "robust/guarded_load.h"
#include "robust/loaders.h"
#include "support/test_game.h"

namespace tsumiki::testing {
namespace {

using namespace std::chrono_literals;

struct Load {
  Kept kept;
  std::vector<Diagnostic> warnings;  // only those about the loader's own file
  GuardedRun run;

  bool WarnedAt(int line, int column) const {
    return std::any_of(warnings.begin(), warnings.end(),
                       [&](const Diagnostic& d) { return d.line == line && d.column == column; });
  }
  bool WarnedInside() const {
    return std::any_of(warnings.begin(), warnings.end(), [](const Diagnostic& d) { return d.line >= 1; });
  }
  std::string Listed() const {
    std::string out;
    for (const Diagnostic& d : warnings)
      out += "  " + FormatDiagnostic(d) + "\n";
    return out.empty() ? "  (no warning)\n" : out;
  }
};

// One kit for a test; a fresh game for every load, so that nothing of one case reaches the next.
class BadInput : public ::testing::Test {
 protected:
  BadInput() {
    KitOptions options;
    options.backend = KitBackend::Headless;
    options.gameFolder = folder.Path();
    options.input = [](int) { return FrameInput{}; };
    kit = std::make_unique<Kit>(std::move(options));
    if (kit->PlatformInit() < 0) throw std::runtime_error("headless kit did not start");
    mapImage = kit->CreateOffscreenImage(kMapImageSize, kMapImageSize, 0);
  }

  Load Run(const LoaderUnderTest& loader, std::string_view bytes) {
    Load result;
    Game game(*kit);
    PrepareGame(game, mapImage);
    result.run = RunGuarded([&] { result.kept = loader.load(game, bytes); }, 20s);
    for (const Diagnostic& d : game.warnings.All())
      if (d.file == loader.gameName) result.warnings.push_back(d);
    return result;
  }

  TempGameFolder folder;
  std::unique_ptr<Kit> kit;
  int mapImage = 0;  // shared by the games of a test: each load paints it anew
};

std::string Lines(std::string_view bytes, std::string_view lineEnd) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') {
      out += lineEnd;
    } else {
      out += c;
    }
  }
  return out;
}

bool IsNumber(std::string_view token) {
  std::size_t i = token.size() > 1 && (token[0] == '-' || token[0] == '+') ? 1 : 0;
  return i < token.size() && std::all_of(token.begin() + static_cast<std::ptrdiff_t>(i), token.end(),
                                         [](char c) { return c >= '0' && c <= '9'; });
}

const SampleToken& TokenAt(const std::vector<SampleToken>& tokens, std::size_t index) {
  EXPECT_LT(index, tokens.size());
  return tokens.at(index);
}

TEST_F(BadInput, EverySampleLoadsWholeAndWithoutAWarning) {
  // The tables below measure every bad file against its sample: a sample that warned or kept
  // nothing would make them prove nothing.
  for (const LoaderUnderTest& loader : AllLoaders()) {
    SCOPED_TRACE(loader.name);
    Load load = Run(loader, loader.sample);
    EXPECT_TRUE(load.warnings.empty()) << load.Listed();
    EXPECT_GT(load.kept.items, 0u) << load.kept.text;
  }
}

TEST_F(BadInput, AFileCutAfterAnyTokenWarnsInsideTheFileAndKeepsNoMoreThanTheWhole) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    Load whole = Run(loader, loader.sample);
    std::vector<std::size_t> cuts;
    // The battle grid is read one character at a time: every cell is a token of its own.
    for (std::size_t i = 0; i < loader.gridBytes; ++i)
      if (loader.sample[i] != '\n') cuts.push_back(i + 1);
    std::vector<SampleToken> tokens = Tokens(loader.sample, loader.gridBytes);
    for (const SampleToken& token : tokens)
      if (token.index + 1 < tokens.size()) cuts.push_back(token.end);
    cuts.insert(cuts.begin(), 0);
    for (std::size_t cut : cuts) {
      SCOPED_TRACE(std::string(loader.name) + " cut after byte " + std::to_string(cut));
      Load load = Run(loader, std::string_view(loader.sample).substr(0, cut));
      EXPECT_TRUE(load.run.finished);
      EXPECT_TRUE(load.WarnedInside()) << load.Listed();
      EXPECT_LE(load.kept.items, whole.kept.items) << load.kept.text;
    }
  }
}

TEST_F(BadInput, AFileCutAtAnyByteLoadsWhatItCan) {
  // A cut inside a token may leave a shorter valid file, so no warning is asked for here; what is
  // asked is that no cut, inside a Shift-JIS character included, crashes or keeps more.
  for (const LoaderUnderTest& loader : AllLoaders()) {
    Load whole = Run(loader, loader.sample);
    for (std::size_t cut = 0; cut < loader.sample.size(); ++cut) {
      SCOPED_TRACE(std::string(loader.name) + " cut at byte " + std::to_string(cut));
      Load load = Run(loader, std::string_view(loader.sample).substr(0, cut));
      EXPECT_LE(load.kept.items, whole.kept.items) << load.kept.text;
    }
  }
}

TEST_F(BadInput, AWordWhereANumberIsDueWarnsAtThatWord) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    Load whole = Run(loader, loader.sample);
    for (const SampleToken& token : Tokens(loader.sample, loader.gridBytes)) {
      std::string_view text = std::string_view(loader.sample).substr(token.begin, token.end - token.begin);
      if (!IsNumber(text)) continue;
      for (std::string_view word : {"x", "12x", "--3", "+", "３"}) {
        SCOPED_TRACE(std::string(loader.name) + ": token " + std::to_string(token.index) + " '" +
                     std::string(text) + "' as '" + std::string(word) + "'");
        Load load = Run(loader, WithToken(loader.sample, token, word));
        EXPECT_TRUE(load.WarnedAt(token.line, token.column)) << load.Listed();
        EXPECT_LE(load.kept.items, whole.kept.items) << load.kept.text;
      }
    }
  }
}

TEST_F(BadInput, ANegativeCountWarnsAtTheCount) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    std::vector<SampleToken> tokens = Tokens(loader.sample, loader.gridBytes);
    for (std::size_t index : loader.counts) {
      for (std::string_view count : {"-1", "-2147483648"}) {
        const SampleToken& token = TokenAt(tokens, index);
        SCOPED_TRACE(std::string(loader.name) + ": count token " + std::to_string(index) + " as " +
                     std::string(count));
        Load load = Run(loader, WithToken(loader.sample, token, count));
        EXPECT_TRUE(load.run.finished);
        if (loader.negativeCountsAreQuiet) {
          EXPECT_FALSE(load.WarnedAt(token.line, token.column)) << "the checker's warning, not the loader's";
        } else {
          EXPECT_TRUE(load.WarnedAt(token.line, token.column)) << load.Listed();
        }
      }
    }
  }
}

TEST_F(BadInput, AHugeCountAtTheEndOfTheFileNeitherAllocatesNorLoops) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    std::vector<SampleToken> tokens = Tokens(loader.sample, loader.gridBytes);
    for (std::size_t index : loader.counts) {
      const SampleToken& token = TokenAt(tokens, index);
      for (std::string_view after : {"", "\n", " 1"}) {
        SCOPED_TRACE(std::string(loader.name) + ": 2147483647 for count token " + std::to_string(index) +
                     ", then '" + std::string(after) + "' and the end");
        std::string bytes = loader.sample.substr(0, token.begin) + "2147483647" + std::string(after);
        Load load = Run(loader, bytes);
        ASSERT_TRUE(load.run.finished);
        EXPECT_TRUE(load.WarnedInside()) << load.Listed();
        // A file of a few hundred bytes; a reserve on the count would ask for gigabytes.
        if (load.run.allocated) {
          EXPECT_LT(*load.run.allocated, 1u << 20);
        }
      }
    }
  }
}

TEST_F(BadInput, AnOverlongWordIsCutAtACharacterOrRefusedWithAWarningAtTheWord) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    std::vector<SampleToken> tokens = Tokens(loader.sample, loader.gridBytes);
    for (auto [index, limit] : loader.words) {
      const SampleToken& token = TokenAt(tokens, index);
      std::vector<std::string> words;
      if (limit > 0) {
        words.push_back(std::string(limit + 1, 'w'));
        // Full-width characters of two bytes each, one byte too long to fit: a cut at the limit
        // would split the last character in two.
        std::string wide = limit % 2 == 0 ? "w" : "";
        while (wide.size() < limit + 1)
          wide += "\x82\xA0";  // あ
        words.push_back(wide);
      }
      words.push_back(std::string(100000, 'w'));
      for (const std::string& word : words) {
        SCOPED_TRACE(std::string(loader.name) + ": word token " + std::to_string(index) + " of " +
                     std::to_string(word.size()) + " bytes, limit " + std::to_string(limit));
        Load load = Run(loader, WithToken(loader.sample, token, word));
        EXPECT_TRUE(load.run.finished);
        if (limit > 0) {
          EXPECT_TRUE(load.WarnedAt(token.line, token.column)) << load.Listed();
        }
        EXPECT_EQ(load.kept.text.find("\xEF\xBF\xBD"), std::string::npos) << "half a character kept";
      }
    }
  }
}

TEST_F(BadInput, BytesThatAreNotShiftJisInAWordWarnAtTheWord) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    std::vector<SampleToken> tokens = Tokens(loader.sample, loader.gridBytes);
    for (auto [index, limit] : loader.words) {
      const SampleToken& token = TokenAt(tokens, index);
      // A lead byte at the end of the word, a byte that starts no character, a trail byte out of range.
      for (std::string_view word : {"ab\x81", "\xFF\xFE", "\x81\x7F", "\xA0x"}) {
        SCOPED_TRACE(std::string(loader.name) + ": word token " + std::to_string(index));
        Load load = Run(loader, WithToken(loader.sample, token, word));
        EXPECT_TRUE(load.WarnedAt(token.line, token.column)) << load.Listed();
      }
    }
  }
}

TEST_F(BadInput, NulBytesWarn) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    Load whole = Run(loader, loader.sample);
    std::vector<SampleToken> tokens = Tokens(loader.sample, loader.gridBytes);
    struct Case {
      std::string what;
      std::string bytes;
    };
    std::vector<Case> cases;
    for (auto [index, limit] : loader.words) {
      const SampleToken& token = TokenAt(tokens, index);
      std::string word = loader.sample.substr(token.begin, token.end - token.begin);
      cases.push_back(
          {"a NUL inside word " + std::to_string(index), WithToken(loader.sample, token, word + '\0' + "x")});
    }
    for (const SampleToken& token : tokens) {
      if (token.index == 0) continue;
      // The separator before the token becomes a NUL, which is no separator.
      std::string bytes = loader.sample;
      bytes[token.begin - 1] = '\0';
      cases.push_back({"a NUL before token " + std::to_string(token.index), bytes});
    }
    if (loader.gridBytes > 0) {
      std::string bytes = loader.sample;
      bytes[13] = '\0';
      cases.push_back({"a NUL inside the grid", bytes});
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(loader.name) + ": " + c.what);
      Load load = Run(loader, c.bytes);
      EXPECT_TRUE(load.WarnedInside()) << load.Listed();
      EXPECT_LE(load.kept.items, whole.kept.items);
    }
  }
}

// Where line ends carry no meaning they are folded, so a file saved on Windows or an old Mac loads
// the same. The battle grid is read one character at a time in text mode: only CR LF is a line
// end there, and a lone CR is a cell of the grid.
TEST_F(BadInput, WindowsAndOldMacLineEndsReadAsLineFeeds) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    Load whole = Run(loader, loader.sample);
    for (std::string_view lineEnd : {"\r\n", "\r"}) {
      SCOPED_TRACE(std::string(loader.name) + (lineEnd.size() == 2 ? " with CR LF" : " with lone CR"));
      Load load = Run(loader, Lines(loader.sample, lineEnd));
      if (loader.gridBytes > 0 && lineEnd == "\r") {
        EXPECT_NE(load.kept, whole.kept) << "every lone CR is a cell, so the grid shifts";
        EXPECT_NE(load.Listed().find("a carriage return without its line feed in the height grid"),
                  std::string::npos)
            << load.Listed();
        continue;
      }
      EXPECT_EQ(load.kept, whole.kept) << load.kept.text << "\nwhole:\n" << whole.kept.text;
      EXPECT_TRUE(load.warnings.empty()) << load.Listed();
    }
  }
}

// A byte-order mark is skipped with one warning, except by the battle grid, whose three cells it
// takes: one warning at its place says so, and the rest follows from the shifted grid.
TEST_F(BadInput, AByteOrderMarkIsSkippedWithOneWarning) {
  for (const LoaderUnderTest& loader : AllLoaders()) {
    SCOPED_TRACE(loader.name);
    Load whole = Run(loader, loader.sample);
    Load load = Run(loader, "\xEF\xBB\xBF" + loader.sample);
    ASSERT_FALSE(load.warnings.empty()) << load.Listed();
    EXPECT_EQ(load.warnings[0].line, 1);
    EXPECT_EQ(load.warnings[0].column, 1);
    EXPECT_NE(load.warnings[0].what.find("byte-order mark"), std::string::npos) << load.Listed();
    if (loader.gridBytes > 0) {
      EXPECT_NE(load.kept, whole.kept) << "the mark's three bytes are cells of the grid";
      continue;
    }
    EXPECT_EQ(load.kept, whole.kept) << load.kept.text;
    EXPECT_EQ(load.warnings.size(), 1u) << load.Listed();
  }
}

}  // namespace
}  // namespace tsumiki::testing
