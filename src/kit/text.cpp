#include "kit/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "kit/glyph_lines.h"
#include "kit/terminal_text.h"
#include "kit/utf8.h"

namespace tsumiki::kit {
namespace {

constexpr int kDefaultFontSize = 16;
constexpr int kDefaultThickness = 6;
constexpr std::size_t kLineCacheLines = 1024;
constexpr const char* kPreferredFamily = "IPAGothic";
constexpr const char* kFontPackage = "fonts-ipafont-gothic";

// The file of a font of that family (or the preferred one) that can show Japanese, found through
// fontconfig with lang=ja so that a Chinese face is never chosen for kanji; empty when none is.
std::string LookUpJapaneseFont(const char* family) {
#ifdef __EMSCRIPTEN__
  // The web build has no fontconfig: its font is the packaged file that TSUMIKI_FONT names.
  (void)family;
  return {};
#else
  // A configuration of our own, destroyed after use: fontconfig's global one is never freed, and
  // its offset pointers hide it from the leak checker.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    FcLangSet* languages = nullptr;
    bool japanese = FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
                    FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
    if (japanese && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcConfigDestroy(config);
  return file;
#endif
}

// Loading fontconfig's setup takes about 10 ms, so each family is looked up once a process: every
// kit started afterwards (a test suite starts hundreds) finds the answer here.
std::string FindJapaneseFont(const char* family) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::string> found;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = found.find(family);
  if (it == found.end()) it = found.emplace(family, LookUpJapaneseFont(family)).first;
  return it->second;
}

// The next code point of a UTF-8 string; a byte that starts no valid sequence gives U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return U'\uFFFD';
  }
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return U'\uFFFD';
  return cp;
}

// An 8-bit coverage mask with pixman's row alignment.
struct Mask {
  int width = 0;
  int height = 0;
  bool crisp = false;       // every pixel fully covered or not at all
  std::vector<Span> spans;  // crisp masks: the covered runs, painted without blending
  std::vector<std::uint32_t> words;
  pixman_image_t* image = nullptr;

  Mask() = default;
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;
  ~Mask() {
    if (image) pixman_image_unref(image);
  }
};

// The covered runs of a crisp mask, painted without blending.
void FindSpans(Mask& mask, int stride) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(mask.words.data());
  for (int y = 0; y < mask.height; ++y) {
    const std::uint8_t* row = bytes + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < mask.width;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      int left = x;
      while (x < mask.width && row[x])
        ++x;
      mask.spans.push_back(Span{y, left, x});
    }
  }
}

#ifndef __EMSCRIPTEN__
// A line put together from cached glyphs, its coverage taken over whole.
std::unique_ptr<Mask> MaskOf(LineCoverage&& coverage, bool crisp) {
  auto mask = std::make_unique<Mask>();
  mask->width = coverage.width;
  mask->height = coverage.height;
  mask->words = std::move(coverage.words);
  mask->crisp = crisp;
  if (crisp) FindSpans(*mask, coverage.stride);
  mask->image = pixman_image_create_bits_no_clear(PIXMAN_a8, mask->width, mask->height, mask->words.data(),
                                                  coverage.stride);
  return mask;
}
#endif

// Coverage from a rendered line: the alpha of a blended one, the set pixels of a solid one.
std::unique_ptr<Mask> MaskOf(SDL_Surface* rendered) {
  auto mask = std::make_unique<Mask>();
  mask->width = rendered->w;
  mask->height = rendered->h;
  int stride = (rendered->w + 3) / 4 * 4;
  mask->words.assign(static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(rendered->h), 0);
  auto* out = reinterpret_cast<std::uint8_t*>(mask->words.data());
  SDL_LockSurface(rendered);
  const auto* in = static_cast<const std::uint8_t*>(rendered->pixels);
  bool blended = rendered->format->BytesPerPixel == 4;
  for (int y = 0; y < rendered->h; ++y) {
    const std::uint8_t* row = in + static_cast<std::ptrdiff_t>(y) * rendered->pitch;
    std::uint8_t* to = out + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < rendered->w; ++x) {
      if (blended) {
        std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
        to[x] = static_cast<std::uint8_t>((p & rendered->format->Amask) >> rendered->format->Ashift);
      } else {
        to[x] = row[x] != 0 ? 0xFF : 0;
      }
    }
  }
  SDL_UnlockSurface(rendered);
  mask->crisp = !blended;
  if (mask->crisp) FindSpans(*mask, stride);
  mask->image =
      pixman_image_create_bits_no_clear(PIXMAN_a8, mask->width, mask->height, mask->words.data(), stride);
  return mask;
}

// A font file's bytes, read once a process and shared: FreeType reading glyphs through a file
// does a seek and a read for each, a third of the time of rendering a new line.
std::shared_ptr<const std::string> FontBytes(const std::string& file) {
  // Never destroyed: a font opening in the background may still use them while the process exits.
  static std::mutex& mutex = *new std::mutex;
  static auto& loaded = *new std::unordered_map<std::string, std::weak_ptr<const std::string>>;
  std::lock_guard<std::mutex> lock(mutex);
  if (std::shared_ptr<const std::string> bytes = loaded[file].lock()) return bytes;
  // One read of the whole size: a 6 MB face read through a stream iterator, byte by byte, took
  // 14 ms of start-up.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  std::streamoff size = in.tellg();
  // A size the string cannot hold (a 32-bit build) is no font to read.
  if (size < 0 || static_cast<std::uintmax_t>(size) >= std::numeric_limits<std::size_t>::max() / 2)
    return nullptr;
  std::string read(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(read.data(), static_cast<std::streamsize>(read.size()))) return nullptr;
  auto bytes = std::make_shared<const std::string>(std::move(read));
  loaded[file] = bytes;
  return bytes;
}

// FreeType's library, which every face shares, may open or close only one face at a time; a face
// opened on a worker thread takes this lock as the game thread does.
std::mutex& FaceMutex() {
  // Never destroyed, for the same reason as the font files' table.
  static std::mutex& mutex = *new std::mutex;
  return mutex;
}

TTF_Font* OpenFontBytes(const std::shared_ptr<const std::string>& bytes, int size) {
  std::lock_guard<std::mutex> lock(FaceMutex());
  SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
  return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

void CloseFont(TTF_Font* font) {
  std::lock_guard<std::mutex> lock(FaceMutex());
  TTF_CloseFont(font);
}

struct Font {
  std::shared_ptr<const std::string> bytes;  // outlives both faces, which read from it
  TTF_Font* fill = nullptr;
  TTF_Font* edge = nullptr;  // outlined fonts only: the same face with a stroke
  int outline = 0;
  bool antialiased = false;
#ifndef __EMSCRIPTEN__
  // The same faces laid out and rasterised glyph by glyph, each glyph kept: what draws the lines
  // when the face allows it, with SDL_ttf's pixels.
  std::unique_ptr<GlyphLines> fillLines;
  std::unique_ptr<GlyphLines> edgeLines;
#endif
  // A created font's file is read and its faces opened on a thread of their own (the 80-point
  // banner face takes tens of milliseconds), joined when the font is first drawn or measured.
  std::thread opening;

  Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() {
    if (opening.joinable()) opening.join();
    if (fill) CloseFont(fill);
    if (edge) CloseFont(edge);
  }
  // Whether the faces could be opened, once they have been.
  bool Ready() {
    if (opening.joinable()) opening.join();
    return fill != nullptr;
  }
};

struct Line {
  std::unique_ptr<Mask> fill;
  std::unique_ptr<Mask> edge;
};

}  // namespace

struct TextRenderer::Impl {
  bool searched = false;
  std::string defaultFile;
  std::unordered_map<int, std::unique_ptr<Font>> fonts;  // 0 is the default font
  int nextFont = 1;

  using LineList = std::list<std::pair<std::string, Line>>;
  LineList lines;  // most recently drawn first
  std::unordered_map<std::string, LineList::iterator> lineIndex;

  const std::string& DefaultFile() {
    if (searched) return defaultFile;
    searched = true;
    if (const char* chosen = std::getenv("TSUMIKI_FONT"); chosen && *chosen) {
      // Tried once here, so that a file that is no font (or none at all) is warned about once and
      // the system's font takes its place, rather than failing again at every line drawn.
      std::error_code ec;
      std::shared_ptr<const std::string> bytes =
          std::filesystem::is_regular_file(chosen, ec) ? FontBytes(chosen) : nullptr;
      TTF_Font* opened = bytes ? OpenFontBytes(bytes, kDefaultFontSize) : nullptr;
      if (opened) {
        CloseFont(opened);
        defaultFile = chosen;
        return defaultFile;
      }
      PrintWarning(std::string("TSUMIKI_FONT names ") + chosen + ", which " +
                   (bytes ? "cannot be opened as a font" : "is not a font file") + "; using the system's");
    }
    defaultFile = FindJapaneseFont(kPreferredFamily);
    if (defaultFile.empty())
      std::fprintf(stderr, "tsumiki: no Japanese font found, text will not be drawn (install %s)\n",
                   kFontPackage);
    return defaultFile;
  }

  // Reads the file and opens its faces into the font; false (and a warning) when it cannot.
  static bool OpenFaces(Font& font, const std::string& file, int size, int thickness, bool outlined,
                        int edgeSize, bool italic) {
    font.bytes = FontBytes(file);
    if (font.bytes) font.fill = OpenFontBytes(font.bytes, size);
    if (!font.fill) {
      std::fprintf(stderr, "tsumiki: font %s cannot be opened: %s\n", file.c_str(), TTF_GetError());
      return false;
    }
    int style = TTF_STYLE_NORMAL;
    if (thickness > kDefaultThickness) style |= TTF_STYLE_BOLD;
    if (italic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(font.fill, style);
    if (outlined) {
      font.outline = edgeSize > 0 ? edgeSize : std::max(1, (size + 12) / 24);
      font.edge = OpenFontBytes(font.bytes, size);
      if (font.edge) {
        TTF_SetFontStyle(font.edge, style);
        TTF_SetFontOutline(font.edge, font.outline);
      }
    }
#ifndef __EMSCRIPTEN__
    int glyphStyle = ((style & TTF_STYLE_BOLD) ? GlyphLines::kBold : 0) | (italic ? GlyphLines::kItalic : 0);
    font.fillLines = GlyphLines::Open(*font.bytes, size, glyphStyle, 0, font.antialiased);
    if (font.edge)
      font.edgeLines = GlyphLines::Open(*font.bytes, size, glyphStyle, font.outline, font.antialiased);
#endif
    return true;
  }

  std::unique_ptr<Font> Open(const std::string& file, int size, int thickness, bool outlined, int edgeSize,
                             bool italic, bool antialiased) {
    auto font = std::make_unique<Font>();
    font->antialiased = antialiased;
    if (!OpenFaces(*font, file, size, thickness, outlined, edgeSize, italic)) return nullptr;
    return font;
  }

  // The same, with the faces opened on a thread of their own: the font is ready to draw once
  // Ready() has joined it.
  static std::unique_ptr<Font> OpenInBackground(const std::string& file, int size, int thickness,
                                                bool outlined, int edgeSize, bool italic, bool antialiased) {
    auto font = std::make_unique<Font>();
    font->antialiased = antialiased;
#ifdef __EMSCRIPTEN__
    // The web build has no threads.
    OpenFaces(*font, file, size, thickness, outlined, edgeSize, italic);
#else
    Font* opened = font.get();
    try {
      font->opening =
          std::thread([=] { OpenFaces(*opened, file, size, thickness, outlined, edgeSize, italic); });
    } catch (const std::system_error&) {
      // No thread to be had: opened here and now instead.
      OpenFaces(*font, file, size, thickness, outlined, edgeSize, italic);
    }
#endif
    return font;
  }

  Font* FontOf(int handle) {
    auto it = fonts.find(handle);
    if (it != fonts.end()) return it->second->Ready() ? it->second.get() : nullptr;
    if (handle != 0) return nullptr;
    const std::string& file = DefaultFile();
    if (file.empty()) return nullptr;
    std::unique_ptr<Font> font = Open(file, kDefaultFontSize, kDefaultThickness, false, 0, false, false);
    // Warned once by Open: a default font that cannot be opened is not tried again at every draw.
    if (!font) defaultFile.clear();
    Font* opened = font.get();
    if (font) fonts.emplace(0, std::move(font));
    return opened;
  }

  // The text with every character the font cannot show replaced by one it can, so that a missing
  // glyph shows as a mark rather than as a gap.
  static std::string Showable(TTF_Font* font, std::string_view text) {
    char32_t replacement = TTF_GlyphIsProvided32(font, 0xFFFD)   ? 0xFFFD
                           : TTF_GlyphIsProvided32(font, 0x25A1) ? 0x25A1
                                                                 : U'?';
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
      char32_t cp = NextCodePoint(text, at);
      if (cp == U' ' || cp == 0x3000 || TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
        AppendUtf8(out, cp);
      else
        AppendUtf8(out, replacement);
    }
    return out;
  }

  static std::unique_ptr<Mask> Render(TTF_Font* font, const std::string& text, bool antialiased) {
    SDL_Color white = {255, 255, 255, 255};
    SDL_Surface* rendered = antialiased ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                                        : TTF_RenderUTF8_Solid(font, text.c_str(), white);
    if (!rendered) return nullptr;
    std::unique_ptr<Mask> mask = MaskOf(rendered);
    SDL_FreeSurface(rendered);
    return mask;
  }

#ifndef __EMSCRIPTEN__
  static std::unique_ptr<Mask> Render(GlyphLines& lines, const std::string& text, bool antialiased) {
    LineCoverage coverage;
    if (!lines.Render(text, coverage)) return nullptr;
    return MaskOf(std::move(coverage), !antialiased);
  }
#endif

  const Line* LineOf(int handle, Font& font, std::string_view text) {
    std::string key = std::to_string(handle);
    key += '\n';
    key.append(text);
    auto it = lineIndex.find(key);
    if (it != lineIndex.end()) {
      lines.splice(lines.begin(), lines, it->second);
      return &it->second->second;
    }
    std::string showable = Showable(font.fill, text);
    Line line;
#ifndef __EMSCRIPTEN__
    line.fill = font.fillLines ? Render(*font.fillLines, showable, font.antialiased)
                               : Render(font.fill, showable, font.antialiased);
    if (font.edge)
      line.edge = font.edgeLines ? Render(*font.edgeLines, showable, font.antialiased)
                                 : Render(font.edge, showable, font.antialiased);
#else
    line.fill = Render(font.fill, showable, font.antialiased);
    if (font.edge) line.edge = Render(font.edge, showable, font.antialiased);
#endif
    lines.emplace_front(key, std::move(line));
    lineIndex.emplace(std::move(key), lines.begin());
    if (lines.size() > kLineCacheLines) {
      lineIndex.erase(lines.back().first);
      lines.pop_back();
    }
    return &lines.front().second;
  }
};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {}

TextRenderer::~TextRenderer() {
  // Masks and fonts go before the caller shuts SDL_ttf down.
  impl_->lineIndex.clear();
  impl_->lines.clear();
  impl_->fonts.clear();
}

int TextRenderer::CreateFont(const char* face, int size, int thickness, int fontType, int edgeSize,
                             int italic) {
  std::string file;
  if (face && *face) file = FindJapaneseFont(face);
  if (file.empty()) file = impl_->DefaultFile();
  if (file.empty()) return -1;
  if (size <= 0) size = kDefaultFontSize;
  if (thickness < 0) thickness = kDefaultThickness;
  bool outlined = fontType >= 0 && (fontType & 0x01) != 0;
  bool antialiased = fontType >= 0 && (fontType & 0xF2) != 0;
  // A file that cannot be opened as a font is told when the font is first used: its handle then
  // draws nothing.
  std::unique_ptr<Font> font = Impl::OpenInBackground(file, std::min(size, 512), thickness, outlined,
                                                      edgeSize, italic != 0, antialiased);
  int handle = impl_->nextFont++;
  impl_->fonts.emplace(handle, std::move(font));
  return handle;
}

int TextRenderer::Draw(Renderer& renderer, Surface& target, int x, int y, std::string_view text,
                       std::uint32_t color, std::uint32_t edgeColor, int font, const DrawState& state) {
  Font* chosen = impl_->FontOf(font);
  if (!chosen) return -1;
  if (text.empty()) return 0;
  const Line* line = impl_->LineOf(font, *chosen, text);
  auto paint = [&](const Mask& mask, int left, int top, std::uint32_t paintColor) {
    if (mask.crisp && state.blendMode == 0)
      renderer.FillSpans(target, mask.spans, left, top, paintColor, state);
    else
      renderer.DrawMask(target, mask.image, left, top, mask.width, mask.height, paintColor, state);
  };
  if (line->edge) paint(*line->edge, x - chosen->outline, y - chosen->outline, edgeColor);
  if (line->fill) paint(*line->fill, x, y, color);
  return 0;
}

int TextRenderer::Width(std::string_view text, int font) {
  Font* chosen = impl_->FontOf(font);
  if (!chosen) return -1;
  if (text.empty()) return 0;
  int width = 0;
  int height = 0;
  // Measured on the text as it is drawn, with its unknown characters replaced.
  std::string showable = Impl::Showable(chosen->fill, text);
#ifndef __EMSCRIPTEN__
  if (chosen->fillLines) {
    if (!chosen->fillLines->Width(showable, width)) return -1;
  } else if (TTF_SizeUTF8(chosen->fill, showable.c_str(), &width, &height) != 0) {
    return -1;
  }
#else
  if (TTF_SizeUTF8(chosen->fill, showable.c_str(), &width, &height) != 0) return -1;
#endif
  // The edge of an outlined font reaches that much further.
  return width + (chosen->edge ? chosen->outline : 0);
}

}  // namespace tsumiki::kit
