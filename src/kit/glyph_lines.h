// Lines of text shaped with HarfBuzz and put together from glyph pictures that are each rasterised
// once: a new line costs its shaping and the copying of its glyphs, not a FreeType rendering of
// every glyph again. The coverage is, pixel for pixel, what SDL_ttf (built with HarfBuzz) renders
// for the whole line with the same face, size, style and outline.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki::kit {

// 8-bit coverage of a line, rows `stride` bytes apart (a multiple of 4, as pixman's a8 wants).
struct LineCoverage {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint32_t> words;

  std::uint8_t* Row(int y) {
    return reinterpret_cast<std::uint8_t*>(words.data()) + static_cast<std::ptrdiff_t>(y) * stride;
  }
};

class GlyphLines {
 public:
  enum Style : int { kBold = 1, kItalic = 2 };

  // The face in these bytes (which must outlive it) at `size` points with the style bits and an
  // outline of that many pixels (0: none); antialiased lines have 256 levels of coverage, the
  // others 0 or 0xFF. Nothing when the face is of a kind laid out only by SDL_ttf itself (bitmap
  // only, colour glyphs).
  static std::unique_ptr<GlyphLines> Open(const std::string& bytes, int size, int style, int outline,
                                          bool antialiased);
  ~GlyphLines();
  GlyphLines(const GlyphLines&) = delete;
  GlyphLines& operator=(const GlyphLines&) = delete;

  // The line's coverage; false when SDL_ttf would render nothing (a line of no width, a glyph
  // FreeType cannot load).
  bool Render(std::string_view utf8, LineCoverage& out);
  // The line's width as SDL_ttf measures it; false where it would fail.
  bool Width(std::string_view utf8, int& width);

 private:
  struct Impl;
  explicit GlyphLines(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tsumiki::kit
