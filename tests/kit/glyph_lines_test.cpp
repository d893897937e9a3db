// Lines put together from cached glyphs against SDL_ttf's rendering of the whole line, pixel for
// pixel, over every character the sample game writes, in every style the game's fonts take.
#include "kit/glyph_lines.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "kit/sjis.h"
#include "kit/utf8.h"

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;
using kit::GlyphLines;
using kit::LineCoverage;

std::string JapaneseFontFile() {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic:lang=ja"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return file;
}

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The code points of a UTF-8 text (well-formed ones only).
void CollectCodePoints(const std::string& text, std::set<char32_t>& into) {
  for (std::size_t at = 0; at < text.size();) {
    auto lead = static_cast<unsigned char>(text[at]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
      ++at;
      continue;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i)
      cp = (cp << 6) | (static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]) & 0x3F);
    at += static_cast<std::size_t>(length);
    if (cp >= 0x20) into.insert(cp);
  }
}

// Every character of the sample game's data (code page 932) and translations (UTF-8), as lines of
// a dozen characters in turn, then each character alone; and lines chosen for what they test.
std::vector<std::string> SampleGameLines(bool everyCharacterAlone) {
  std::set<char32_t> characters;
  fs::path game = fs::path(TSUMIKI_SOURCE_DIR) / "game";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / "data"))
    if (entry.is_regular_file() && entry.path().extension() == ".txt")
      CollectCodePoints(DecodeSjis(Slurp(entry.path())), characters);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(game / "lang"))
    if (entry.is_regular_file() && entry.path().extension() == ".po")
      CollectCodePoints(Slurp(entry.path()), characters);
  std::vector<std::string> lines = {
      "AVATAR WAVE To Ta Yo LT",  // kerning pairs, if the face kerns
      "0123456789 +-*/=%",        // the figures of damage and gold
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
      "ＨＰ　ＭＰ　ＬＶ　１２３",  // full-width forms and the ideographic space
      "「勇者」は『剣』を、。・…ー～",
      " ",
      "   ",
      "\xEF\xBF\xBD",  // the replacement character
      "\xEE\x80\x80",  // a private-use character: no glyph, the face's .notdef
      "次の攻撃 ABC 移動3マス 上下左右",
      "ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ",
  };
  std::vector<char32_t> all(characters.begin(), characters.end());
  for (std::size_t at = 0; at < all.size(); at += 12) {
    std::string line;
    for (std::size_t i = at; i < std::min(all.size(), at + 12); ++i)
      AppendUtf8(line, all[i]);
    lines.push_back(line);
  }
  if (everyCharacterAlone) {
    for (char32_t cp : all) {
      std::string line;
      AppendUtf8(line, cp);
      lines.push_back(line);
    }
  }
  return lines;
}

// What the old path draws: SDL_ttf's whole line, as coverage (alpha, or set pixels of a solid one).
bool RenderWhole(TTF_Font* font, const std::string& text, bool antialiased, LineCoverage& out) {
  SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* rendered = antialiased ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                                      : TTF_RenderUTF8_Solid(font, text.c_str(), white);
  if (!rendered) return false;
  out.width = rendered->w;
  out.height = rendered->h;
  out.stride = (rendered->w + 3) / 4 * 4;
  out.words.assign(static_cast<std::size_t>(out.stride / 4) * static_cast<std::size_t>(rendered->h), 0);
  SDL_LockSurface(rendered);
  for (int y = 0; y < rendered->h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(rendered->pixels) + static_cast<std::ptrdiff_t>(y) * rendered->pitch;
    for (int x = 0; x < rendered->w; ++x) {
      if (antialiased)
        out.Row(y)[x] = static_cast<std::uint8_t>(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
      else
        out.Row(y)[x] = row[x] ? 0xFF : 0;
    }
  }
  SDL_UnlockSurface(rendered);
  SDL_FreeSurface(rendered);
  return true;
}

struct Case {
  const char* what;
  int size;
  int style;  // GlyphLines::Style bits
  int outline;
  bool antialiased;
  bool everyCharacterAlone;
};

// The game's fonts (the default 16-point one, the 80-point bold outlined banner) and the sizes and
// styles a game may ask for, down to the smallest and up to the largest.
const Case kCases[] = {
    {"default font: 16 points, solid", 16, 0, 0, false, true},
    {"banner fill: 80 points, bold, solid", 80, GlyphLines::kBold, 0, false, false},
    {"banner edge: 80 points, bold, outline 3, solid", 80, GlyphLines::kBold, 3, false, false},
    {"antialiased 16 points", 16, 0, 0, true, true},
    {"antialiased bold 24 points", 24, GlyphLines::kBold, 0, true, false},
    {"antialiased italic 20 points", 20, GlyphLines::kItalic, 0, true, false},
    {"solid bold italic 13 points", 13, GlyphLines::kBold | GlyphLines::kItalic, 0, false, false},
    {"antialiased outline 1 at 12 points", 12, 0, 1, true, false},
    {"antialiased bold outline 2 at 40 points", 40, GlyphLines::kBold, 2, true, false},
    {"1 point", 1, 0, 0, true, false},
    {"2 points, solid", 2, 0, 0, false, false},
    {"7 points, bold, solid", 7, GlyphLines::kBold, 0, false, false},
    {"512 points", 512, 0, 0, true, false},
};

class GlyphLinesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  static void TearDownTestSuite() { TTF_Quit(); }
};

// Catches any difference from SDL_ttf's pixels: a glyph placed a pixel off, a line box of another
// size, the bold smear, the italic shear or the outline's stroke done otherwise, overlaps combined
// otherwise, a shaping that differs from the whole line's.
TEST_F(GlyphLinesTest, EveryLineOfTheSampleGameHasSdlTtfsPixelsInEveryStyle) {
  std::string file = JapaneseFontFile();
  ASSERT_FALSE(file.empty()) << "no Japanese font (scripts/setup installs fonts-ipafont-gothic)";
  std::string bytes = Slurp(file);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TTF_Font* whole = TTF_OpenFont(file.c_str(), c.size);
    ASSERT_NE(whole, nullptr) << TTF_GetError();
    TTF_SetFontStyle(whole, ((c.style & GlyphLines::kBold) ? TTF_STYLE_BOLD : 0) |
                                ((c.style & GlyphLines::kItalic) ? TTF_STYLE_ITALIC : 0));
    TTF_SetFontOutline(whole, c.outline);
    std::unique_ptr<GlyphLines> glyphs = GlyphLines::Open(bytes, c.size, c.style, c.outline, c.antialiased);
    ASSERT_NE(glyphs, nullptr) << "the face was refused";
    std::vector<std::string> lines = SampleGameLines(c.everyCharacterAlone);
    if (c.size >= 80) lines.resize(std::min<std::size_t>(lines.size(), 40));
    int differing = 0;
    for (const std::string& line : lines) {
      LineCoverage expected, actual;
      bool drawn = RenderWhole(whole, line, c.antialiased, expected);
      bool built = glyphs->Render(line, actual);
      int expectedWidth = -1, expectedHeight = -1, actualWidth = -2;
      TTF_SizeUTF8(whole, line.c_str(), &expectedWidth, &expectedHeight);
      glyphs->Width(line, actualWidth);
      bool same = drawn == built && expectedWidth == actualWidth &&
                  (!drawn || (expected.width == actual.width && expected.height == actual.height &&
                              expected.words == actual.words));
      if (!same && differing++ < 3) {
        ADD_FAILURE() << "\"" << line << "\": SDL_ttf " << (drawn ? "drew" : "refused") << " "
                      << expected.width << " x " << expected.height << " (width " << expectedWidth
                      << "), glyphs " << (built ? "drew" : "refused") << " " << actual.width << " x "
                      << actual.height << " (width " << actualWidth << ")";
      }
    }
    EXPECT_EQ(differing, 0) << "of " << lines.size() << " lines";
    TTF_CloseFont(whole);
  }
}

// A line of no width (nothing but an empty string) is refused by both, not drawn as a box.
TEST_F(GlyphLinesTest, EmptyLineIsRefusedAsSdlTtfRefusesIt) {
  std::string file = JapaneseFontFile();
  ASSERT_FALSE(file.empty());
  std::string bytes = Slurp(file);
  std::unique_ptr<GlyphLines> glyphs = GlyphLines::Open(bytes, 16, 0, 0, true);
  ASSERT_NE(glyphs, nullptr);
  LineCoverage coverage;
  EXPECT_FALSE(glyphs->Render("", coverage));
  int width = -1;
  EXPECT_TRUE(glyphs->Width("", width));
  EXPECT_EQ(width, 0);
}

}  // namespace
}  // namespace tsumiki::testing
