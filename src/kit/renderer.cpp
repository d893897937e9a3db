#include "kit/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/blend_loops.h"

namespace tsumiki::kit {
namespace {

bool IsFullBrightness(const DrawState& s) {
  return s.red >= 255 && s.green >= 255 && s.blue >= 255;
}

std::uint16_t Channel16(int value) {
  return static_cast<std::uint16_t>(std::clamp(value, 0, 255) * 257);
}

// A solid mask of one colour; component alpha scales each channel on its own.
pixman_image_t* SolidMask(int red, int green, int blue, int alpha, bool componentAlpha) {
  pixman_color_t color = {Channel16(red), Channel16(green), Channel16(blue), Channel16(alpha)};
  pixman_image_t* mask = pixman_image_create_solid_fill(&color);
  if (componentAlpha) pixman_image_set_component_alpha(mask, 1);
  return mask;
}

// Cuts one axis of a draw to the source's extent, moving the destination in proportion.
bool ClipSourceAxis(int& source, int& sourceSize, int& dest, int& destSize, int limit, bool mirrored) {
  if (source >= 0 && source + sourceSize <= limit) return true;
  int low = std::max(source, 0);
  int high = std::min(source + sourceSize, limit);
  if (low >= high) return false;
  double scale = static_cast<double>(destSize) / sourceSize;
  int lowAt = static_cast<int>(std::lround((low - source) * scale));
  int highAt = static_cast<int>(std::lround((high - source) * scale));
  if (mirrored) {
    int newDest = dest + destSize - highAt;
    destSize = highAt - lowAt;
    dest = newDest;
  } else {
    dest += lowAt;
    destSize = highAt - lowAt;
  }
  source = low;
  sourceSize = high - low;
  return destSize > 0;
}

std::uint32_t* Row(Surface& surface, int x, int y) {
  return surface.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(surface.width) +
         static_cast<std::size_t>(x);
}

const std::uint32_t* Row(const std::vector<std::uint32_t>& pixels, int stride, int x, int y) {
  return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
         static_cast<std::size_t>(x);
}

// Premultiplied pixels to their own colours, opaque: what an alpha draw target shows drawn opaque.
void Unpremultiplied(std::uint32_t* out, const std::uint32_t* in, int count) {
  for (int i = 0; i < count; ++i)
    out[i] = Unpremultiply(in[i]) | 0xFF000000u;
}

}  // namespace

void Renderer::Clear(Surface& target) {
  ClearRect(target, 0, 0, target.width, target.height);
}

void Renderer::ClearRect(Surface& target, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (target.alpha) {
    // Transparent black is all zero bytes: memset, row by row unless the rows are whole.
    if (x == 0 && width == target.width) {
      std::memset(Row(target, 0, y), 0,
                  static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
      return;
    }
    for (int r = 0; r < height; ++r)
      std::memset(Row(target, x, y + r), 0, static_cast<std::size_t>(width) * 4);
    return;
  }
  // Opaque black is not one repeated byte; pixman's fill stores it sixteen bytes at a time, where
  // std::fill took 85 us for the whole back buffer (a memcpy of it: 58-77 us).
  pixman_fill(target.pixels.data(), target.width, 32, x, y, width, height, 0xFF000000u);
}

void Renderer::Draw(Surface& target, const SourceRect& source, const DrawCall& call, const DrawState& state) {
  if (!source.surface || call.sourceWidth <= 0 || call.sourceHeight <= 0) return;
  if (call.destWidth == 0 || call.destHeight == 0) return;
  int sx = call.sourceX, sy = call.sourceY, sw = call.sourceWidth, sh = call.sourceHeight;
  int dx = call.destX, dy = call.destY, dw = call.destWidth, dh = call.destHeight;
  bool mirrorX = dw < 0;
  bool mirrorY = dh < 0;
  if (mirrorX) {
    dx += dw;
    dw = -dw;
  }
  if (mirrorY) {
    dy += dh;
    dh = -dh;
  }
  bool scaled = sw != dw || sh != dh || mirrorX || mirrorY;
  if (!ClipSourceAxis(sx, sw, dx, dw, source.width, mirrorX)) return;
  if (!ClipSourceAxis(sy, sh, dy, dh, source.height, mirrorY)) return;

  // The destination cut to the target; (ox, oy) is where the cut rectangle starts inside the draw.
  int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
  int x1 = std::min(dx + dw, target.width), y1 = std::min(dy + dh, target.height);
  if (x0 >= x1 || y0 >= y1) return;
  int ox = x0 - dx, oy = y0 - dy;
  int width = x1 - x0, height = y1 - y0;

  Surface& from = *source.surface;
  // An alpha picture drawn opaque shows its own colours with the alpha left out, whatever the
  // alpha (the straight colours where premultiplying changed them); a picture without alpha is
  // opaque as it is, and the copy path is faster than blending it. Brightness and the additive
  // mode apply to those colours as they would to an opaque picture's: an additive opaque draw
  // adds the whole colour, not the colour weighted by alpha.
  bool blendAlpha = call.transparent && from.alpha;
  const std::vector<std::uint32_t>& colors =
      blendAlpha || from.straight.empty() ? from.pixels : from.straight;
  // An alpha draw target keeps only premultiplied pixels: they are unpremultiplied on the way,
  // after scaling (so only the pixels drawn are converted) or into the scratch picture.
  bool unpremultiply = !blendAlpha && from.alpha && from.drawTarget;
  std::uint32_t forceOpaque = blendAlpha || unpremultiply ? 0u : 0xFF000000u;
  bool bright = IsFullBrightness(state);
  int parameter = std::clamp(state.blendParameter, 0, 255);

  // Nearest pixel of each destination pixel's centre, worked out in integers so that every size
  // lands on the same pixels.
  auto sourceRowOf = [&](int r) {
    long long i = oy + r;
    int t = static_cast<int>((2 * i + 1) * sh / (2LL * dh));
    return source.y + sy + (mirrorY ? sh - 1 - t : t);
  };
  if (scaled) {
    columns_.resize(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j) {
      long long i = ox + j;
      int s = static_cast<int>((2 * i + 1) * sw / (2LL * dw));
      columns_[static_cast<std::size_t>(j)] = source.x + sx + (mirrorX ? sw - 1 - s : s);
    }
  }

  if (scaled && state.blendMode == 2 && bright && parameter == 255) {
    // Each source row is gathered once, into a row that stays in the first-level cache, and added
    // to every destination row it covers.
    gathered_.resize(static_cast<std::size_t>(width));
    int lastRow = -1;
    for (int r = 0; r < height; ++r) {
      int row = sourceRowOf(r);
      if (row != lastRow) {
        Gather(gathered_.data(), Row(colors, from.width, 0, row), columns_.data(), width, forceOpaque);
        if (unpremultiply) Unpremultiplied(gathered_.data(), gathered_.data(), width);
        lastRow = row;
      }
      AddSaturated(Row(target, x0, y0 + r), gathered_.data(), width);
    }
    return;
  }

  // A scaled draw is gathered into a scratch picture that then takes the unscaled path, and so is
  // an unscaled one whose colours are unpremultiplied.
  const std::vector<std::uint32_t>* pixelsFrom = &colors;
  int fromX = source.x + sx + ox, fromY = source.y + sy + oy, fromStride = from.width;
  if (unpremultiply && !scaled) {
    stretched_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r)
      Unpremultiplied(stretched_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width),
                      Row(colors, from.width, fromX, fromY + r), width);
    pixelsFrom = nullptr;
    fromX = 0;
    fromY = 0;
    fromStride = width;
  }
  if (scaled) {
    stretched_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    int lastRow = -1;
    for (int r = 0; r < height; ++r) {
      int row = sourceRowOf(r);
      std::uint32_t* out = stretched_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
      if (row == lastRow) {
        std::memcpy(out, out - width, static_cast<std::size_t>(width) * 4);
        continue;
      }
      lastRow = row;
      Gather(out, Row(colors, from.width, 0, row), columns_.data(), width, forceOpaque);
      if (unpremultiply) Unpremultiplied(out, out, width);
    }
    pixelsFrom = nullptr;
    fromX = 0;
    fromY = 0;
    fromStride = width;
  }
  auto sourceRow = [&](int r) -> const std::uint32_t* {
    if (!pixelsFrom)
      return stretched_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(fromStride);
    return Row(*pixelsFrom, fromStride, fromX, fromY + r);
  };

  if (state.blendMode == 0 && bright && blendAlpha && BlendOverIsFast()) {
    for (int r = 0; r < height; ++r)
      BlendOver(Row(target, x0, y0 + r), sourceRow(r), width);
    return;
  }
  if (state.blendMode == 0 && !bright) {
    for (int r = 0; r < height; ++r)
      DrawTinted(Row(target, x0, y0 + r), sourceRow(r), width, state.red, state.green, state.blue,
                 blendAlpha);
    return;
  }

  pixman_image_t* image = nullptr;
  if (pixelsFrom) {
    image = blendAlpha ? from.Native() : from.Opaque();
    pixman_image_ref(image);
  } else {
    image = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width, height, stretched_.data(), width * 4);
  }
  pixman_image_t* destination = target.Native();
  if (state.blendMode == 2) {
    pixman_image_t* mask = nullptr;
    if (!bright || parameter < 255)
      mask = SolidMask(state.red * parameter / 255, state.green * parameter / 255,
                       state.blue * parameter / 255, parameter, true);
    pixman_image_composite32(PIXMAN_OP_ADD, image, mask, destination, fromX, fromY, 0, 0, x0, y0, width,
                             height);
    if (mask) pixman_image_unref(mask);
  } else if (bright) {
    pixman_image_t* mask = nullptr;
    pixman_op_t op = blendAlpha ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
    if (state.blendMode == 1 && parameter < 255) {
      mask = SolidMask(0, 0, 0, parameter, false);
      op = PIXMAN_OP_OVER;
    }
    pixman_image_composite32(op, image, mask, destination, fromX, fromY, 0, 0, x0, y0, width, height);
    if (mask) pixman_image_unref(mask);
  } else {
    // Dimmed and faded by a parameter: the colours scaled into a scratch picture (a
    // component-alpha mask straight onto the target would also scale how much of it shows
    // through), then that blended by the parameter.
    scratch_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r)
      DrawTinted(scratch_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width),
                 sourceRow(r), width, state.red, state.green, state.blue, false);
    if (blendAlpha) {
      // DrawTinted wrote them opaque; the picture's own alpha comes back with its premultiplied colours.
      for (int r = 0; r < height; ++r) {
        const std::uint32_t* in = sourceRow(r);
        std::uint32_t* out = scratch_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
        for (int j = 0; j < width; ++j)
          out[j] = (out[j] & 0x00FFFFFFu) | (in[j] & 0xFF000000u);
      }
    }
    pixman_image_t* scratch =
        pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width, height, scratch_.data(), width * 4);
    pixman_image_t* fade = SolidMask(0, 0, 0, parameter, false);
    pixman_image_composite32(PIXMAN_OP_OVER, scratch, fade, destination, 0, 0, 0, 0, x0, y0, width, height);
    pixman_image_unref(fade);
    pixman_image_unref(scratch);
  }
  pixman_image_unref(image);
}

void Renderer::DrawMask(Surface& target, pixman_image_t* mask, int x, int y, int width, int height,
                        std::uint32_t color, const DrawState& state) {
  int red = static_cast<int>((color >> 16) & 0xFF) * std::clamp(state.red, 0, 255) / 255;
  int green = static_cast<int>((color >> 8) & 0xFF) * std::clamp(state.green, 0, 255) / 255;
  int blue = static_cast<int>(color & 0xFF) * std::clamp(state.blue, 0, 255) / 255;
  int alpha = state.blendMode == 0 ? 255 : std::clamp(state.blendParameter, 0, 255);
  // A solid fill is premultiplied; for the additive mode the parameter is the strength.
  red = red * alpha / 255;
  green = green * alpha / 255;
  blue = blue * alpha / 255;
  pixman_color_t fill = {Channel16(red), Channel16(green), Channel16(blue), Channel16(alpha)};
  pixman_image_t* solid = pixman_image_create_solid_fill(&fill);
  pixman_image_composite32(state.blendMode == 2 ? PIXMAN_OP_ADD : PIXMAN_OP_OVER, solid, mask,
                           target.Native(), 0, 0, 0, 0, x, y, width, height);
  pixman_image_unref(solid);
}

void Renderer::FillSpans(Surface& target, const std::vector<Span>& spans, int x, int y, std::uint32_t color,
                         const DrawState& state) {
  auto scale = [](std::uint32_t c, int by) {
    return static_cast<std::uint32_t>(static_cast<int>(c) * std::clamp(by, 0, 255) / 255);
  };
  std::uint32_t fill = 0xFF000000u | scale((color >> 16) & 0xFF, state.red) << 16 |
                       scale((color >> 8) & 0xFF, state.green) << 8 | scale(color & 0xFF, state.blue);
  for (const Span& span : spans) {
    int row = y + span.row;
    if (row < 0 || row >= target.height) continue;
    int left = std::max(x + span.left, 0), right = std::min(x + span.right, target.width);
    if (left < right) std::fill(Row(target, left, row), Row(target, right, row), fill);
  }
}

}  // namespace tsumiki::kit
