// Text: a Japanese font found through fontconfig, opened with SDL2_ttf; lines put together from
// glyphs rasterised once (kit/glyph_lines.h) with SDL2_ttf's pixels, and cached whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "kit/renderer.h"

namespace tsumiki::kit {

class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // A font handle (1, 2, ...), or -1 when no font can be found.
  int CreateFont(const char* face, int size, int thickness, int fontType, int edgeSize, int italic);
  // Draws one line with the default font (font 0) or a created one; -1 when nothing can be drawn.
  int Draw(Renderer& renderer, Surface& target, int x, int y, std::string_view text, std::uint32_t color,
           std::uint32_t edgeColor, int font, const DrawState& state);
  // How far right of x a line drawn with that font reaches, in pixels; -1 when there is no font.
  int Width(std::string_view text, int font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tsumiki::kit
