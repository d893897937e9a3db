#include "kit/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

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

const std::uint32_t* Row(const PixelVector& pixels, int stride, int x, int y) {
  return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
         static_cast<std::size_t>(x);
}

// One row of an opaque draw: what pixman's SRC operator writes. A view that ignores alpha (the
// picture has alpha and is drawn opaque) gives its colours with alpha 0xFF; any other is copied.
void CopyRow(std::uint32_t* to, const std::uint32_t* from, int count, bool ignoreAlpha) {
  if (ignoreAlpha)
    CopyOpaque(to, from, count);
  else
    std::memcpy(to, from, static_cast<std::size_t>(count) * 4);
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

// A draw cut to its source and its target, and what each of the paths needs to know of it.
struct DrawPlan {
  Surface* from = nullptr;
  // The colours drawn: the stored pixels, or the straight colours of a picture drawn opaque.
  const PixelVector* colors = nullptr;
  // The source rectangle after the cut, in the source surface's own coordinates.
  int sourceLeft = 0, sourceTop = 0, sourceWidth = 0, sourceHeight = 0;
  int destWidth = 0, destHeight = 0;  // the whole destination after the cut, positive
  bool mirrorX = false, mirrorY = false, scaled = false;
  // The pixels written: width x height from (x0, y0) on the target, (ox, oy) inside the destination.
  int x0 = 0, y0 = 0, ox = 0, oy = 0, width = 0, height = 0;
  bool blendAlpha = false;     // drawn with its alpha
  bool unpremultiply = false;  // an alpha draw target drawn opaque: its pixels made straight
  std::uint32_t forceOpaque = 0;
  bool bright = true;  // full brightness
  int parameter = 255;
  // Where the rows are read: colors from (fromX, fromY), or, once staged, the staged picture.
  bool staged = false;
  int fromX = 0, fromY = 0, fromStride = 0;

  // Nearest pixel of each destination pixel's centre, worked out in integers so that every size
  // lands on the same pixels.
  int SourceRowOf(int r) const {
    long long i = oy + r;
    int t = static_cast<int>((2 * i + 1) * sourceHeight / (2LL * destHeight));
    return sourceTop + (mirrorY ? sourceHeight - 1 - t : t);
  }
  int SourceColumnOf(int j) const {
    long long i = ox + j;
    int s = static_cast<int>((2 * i + 1) * sourceWidth / (2LL * destWidth));
    return sourceLeft + (mirrorX ? sourceWidth - 1 - s : s);
  }
};

namespace {

// The draw cut to the source's extent and to the target; nothing when no pixel is left to draw.
std::optional<DrawPlan> PlanDraw(const Surface& target, const SourceRect& source, const DrawCall& call,
                                 const DrawState& state) {
  if (!source.surface || call.sourceWidth <= 0 || call.sourceHeight <= 0) return std::nullopt;
  if (call.destWidth == 0 || call.destHeight == 0) return std::nullopt;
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
  if (!ClipSourceAxis(sx, sw, dx, dw, source.width, mirrorX)) return std::nullopt;
  if (!ClipSourceAxis(sy, sh, dy, dh, source.height, mirrorY)) return std::nullopt;

  // The destination cut to the target; (ox, oy) is where the cut rectangle starts inside the draw.
  int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
  int x1 = std::min(dx + dw, target.width), y1 = std::min(dy + dh, target.height);
  if (x0 >= x1 || y0 >= y1) return std::nullopt;

  DrawPlan plan;
  plan.from = source.surface;
  plan.sourceLeft = source.x + sx;
  plan.sourceTop = source.y + sy;
  plan.sourceWidth = sw;
  plan.sourceHeight = sh;
  plan.destWidth = dw;
  plan.destHeight = dh;
  plan.mirrorX = mirrorX;
  plan.mirrorY = mirrorY;
  plan.scaled = scaled;
  plan.x0 = x0;
  plan.y0 = y0;
  plan.ox = x0 - dx;
  plan.oy = y0 - dy;
  plan.width = x1 - x0;
  plan.height = y1 - y0;

  const Surface& from = *source.surface;
  // An alpha picture drawn opaque shows its own colours with the alpha left out, whatever the
  // alpha (the straight colours where premultiplying changed them); a picture without alpha is
  // opaque as it is, and the copy path is faster than blending it. Brightness and the additive
  // mode apply to those colours as they would to an opaque picture's: an additive opaque draw
  // adds the whole colour, not the colour weighted by alpha.
  plan.blendAlpha = call.transparent && from.alpha;
  plan.colors = plan.blendAlpha || from.straight.empty() ? &from.pixels : &from.straight;
  // An alpha draw target keeps only premultiplied pixels: they are unpremultiplied on the way,
  // after scaling (so only the pixels drawn are converted) or into the scratch picture.
  plan.unpremultiply = !plan.blendAlpha && from.alpha && from.drawTarget;
  plan.forceOpaque = plan.blendAlpha || plan.unpremultiply ? 0u : 0xFF000000u;
  plan.bright = IsFullBrightness(state);
  plan.parameter = std::clamp(state.blendParameter, 0, 255);
  plan.fromX = plan.sourceLeft + plan.ox;
  plan.fromY = plan.sourceTop + plan.oy;
  plan.fromStride = from.width;
  return plan;
}

}  // namespace

void Renderer::Draw(Surface& target, const SourceRect& source, const DrawCall& call, const DrawState& state) {
  std::optional<DrawPlan> planned = PlanDraw(target, source, call, state);
  if (!planned) return;
  DrawPlan& plan = *planned;
  if (plan.scaled) PlanColumns(plan);
  if (plan.scaled && state.blendMode == 2 && plan.bright && plan.parameter == 255) {
    AddScaledRows(target, plan);
    return;
  }
  // A scaled draw is gathered into a scratch picture that then takes the unscaled path, and so is
  // an unscaled one whose colours are unpremultiplied.
  if (plan.unpremultiply && !plan.scaled) StageUnpremultiplied(plan);
  if (plan.scaled) StageScaled(plan);

  if (state.blendMode == 0 && plan.bright && plan.blendAlpha && BlendOverIsFast()) {
    BlendOverRows(target, plan);
    return;
  }
  // What pixman's SRC would do, as row copies: a composite call costs more than a small tile's
  // copy, and a large draw is copied as fast.
  bool unfaded = state.blendMode == 0 || (state.blendMode == 1 && plan.parameter == 255);
  if (unfaded && plan.bright && !plan.blendAlpha) {
    CopyRows(target, plan);
    return;
  }
  if (state.blendMode == 0 && !plan.bright) {
    TintRows(target, plan, state);
    return;
  }
  pixman_image_t* image = nullptr;
  if (!plan.staged) {
    image = plan.blendAlpha ? plan.from->Native() : plan.from->Opaque();
    pixman_image_ref(image);
  } else {
    image = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, plan.width, plan.height, stretched_.data(),
                                              plan.width * 4);
  }
  if (state.blendMode == 2)
    CompositeAdditive(target, plan, state, image);
  else if (plan.bright)
    CompositeBright(target, plan, state, image);
  else
    CompositeDimmed(target, plan, state);
  pixman_image_unref(image);
}

void Renderer::PlanColumns(const DrawPlan& plan) {
  columns_.resize(static_cast<std::size_t>(plan.width));
  for (int j = 0; j < plan.width; ++j)
    columns_[static_cast<std::size_t>(j)] = plan.SourceColumnOf(j);
}

const std::uint32_t* Renderer::SourceRow(const DrawPlan& plan, int r) const {
  if (plan.staged)
    return stretched_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(plan.fromStride);
  return Row(*plan.colors, plan.fromStride, plan.fromX, plan.fromY + r);
}

void Renderer::AddScaledRows(Surface& target, const DrawPlan& plan) {
  // Each source row is gathered once, into a row that stays in the first-level cache, and added
  // to every destination row it covers.
  int width = plan.width;
  gathered_.resize(static_cast<std::size_t>(width));
  int lastRow = -1;
  for (int r = 0; r < plan.height; ++r) {
    int row = plan.SourceRowOf(r);
    if (row != lastRow) {
      Gather(gathered_.data(), Row(*plan.colors, plan.from->width, 0, row), columns_.data(), width,
             plan.forceOpaque);
      if (plan.unpremultiply) Unpremultiplied(gathered_.data(), gathered_.data(), width);
      lastRow = row;
    }
    AddSaturated(Row(target, plan.x0, plan.y0 + r), gathered_.data(), width);
  }
}

void Renderer::StageUnpremultiplied(DrawPlan& plan) {
  int width = plan.width;
  stretched_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(plan.height));
  for (int r = 0; r < plan.height; ++r)
    Unpremultiplied(stretched_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width),
                    Row(*plan.colors, plan.from->width, plan.fromX, plan.fromY + r), width);
  plan.staged = true;
  plan.fromX = 0;
  plan.fromY = 0;
  plan.fromStride = width;
}

void Renderer::StageScaled(DrawPlan& plan) {
  int width = plan.width;
  stretched_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(plan.height));
  int lastRow = -1;
  for (int r = 0; r < plan.height; ++r) {
    int row = plan.SourceRowOf(r);
    std::uint32_t* out = stretched_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
    if (row == lastRow) {
      std::memcpy(out, out - width, static_cast<std::size_t>(width) * 4);
      continue;
    }
    lastRow = row;
    Gather(out, Row(*plan.colors, plan.from->width, 0, row), columns_.data(), width, plan.forceOpaque);
    if (plan.unpremultiply) Unpremultiplied(out, out, width);
  }
  plan.staged = true;
  plan.fromX = 0;
  plan.fromY = 0;
  plan.fromStride = width;
}

void Renderer::BlendOverRows(Surface& target, const DrawPlan& plan) {
  for (int r = 0; r < plan.height; ++r)
    BlendOver(Row(target, plan.x0, plan.y0 + r), SourceRow(plan, r), plan.width);
}

void Renderer::CopyRows(Surface& target, const DrawPlan& plan) {
  // A staged picture is already opaque; the stored pixels of an alpha picture drawn opaque are
  // read through a view that ignores their alpha.
  bool ignoreAlpha = !plan.staged && plan.from->alpha;
  for (int r = 0; r < plan.height; ++r)
    CopyRow(Row(target, plan.x0, plan.y0 + r), SourceRow(plan, r), plan.width, ignoreAlpha);
}

namespace {

// Only the plain mode at full brightness goes a row at a time.
bool RowsState(const DrawState& state) {
  return state.blendMode == 0 && IsFullBrightness(state);
}

// An unpremultiplied draw reads a staged copy, and a blend without the fast loop is pixman's:
// neither goes a row at a time (nor does a scaled draw).
bool RowsDraw(bool blendAlpha, bool unpremultiply) {
  return !unpremultiply && (!blendAlpha || BlendOverIsFast());
}

}  // namespace

bool Renderer::GoesInRows(const Surface& from, bool transparent, const DrawState& state) {
  // As PlanDraw sets the two for any draw of the picture.
  bool blendAlpha = transparent && from.alpha;
  return RowsState(state) && RowsDraw(blendAlpha, !blendAlpha && from.alpha && from.drawTarget);
}

bool Renderer::DrawInRows(Surface& target, std::span<const PlacedDraw> draws, const DrawState& state) {
  if (!RowsState(state)) return false;
  std::vector<DrawPlan> plans;
  plans.reserve(draws.size());
  for (const PlacedDraw& draw : draws) {
    std::optional<DrawPlan> plan = PlanDraw(target, draw.source, draw.call, state);
    if (!plan) continue;
    if (plan->scaled || !RowsDraw(plan->blendAlpha, plan->unpremultiply)) return false;
    plans.push_back(*plan);
  }
  // Down the rows: `active` holds the draws that cover the current row, in their own order (their
  // indices in `order`), each with where its next row is written and read.
  std::vector<std::size_t> byTop(plans.size());
  for (std::size_t i = 0; i < plans.size(); ++i)
    byTop[i] = i;
  // A grid comes row after row already.
  auto startsAbove = [&plans](std::size_t a, std::size_t b) { return plans[a].y0 < plans[b].y0; };
  if (!std::is_sorted(byTop.begin(), byTop.end(), startsAbove))
    std::stable_sort(byTop.begin(), byTop.end(), startsAbove);
  std::vector<PixelRun> active;
  std::vector<std::size_t> order;
  std::size_t next = 0;
  int row = 0;
  int firstBottom = std::numeric_limits<int>::max();  // the first row some active draw leaves
  while (next < byTop.size() || !active.empty()) {
    if (active.empty()) row = plans[byTop[next]].y0;
    for (; next < byTop.size() && plans[byTop[next]].y0 == row; ++next) {
      const DrawPlan& plan = plans[byTop[next]];
      auto at = std::lower_bound(order.begin(), order.end(), byTop[next]);
      active.insert(
          active.begin() + (at - order.begin()),
          PixelRun{Row(target, plan.x0, plan.y0), Row(*plan.colors, plan.fromStride, plan.fromX, plan.fromY),
                   static_cast<std::size_t>(target.width), static_cast<std::size_t>(plan.fromStride),
                   plan.width, plan.height, plan.blendAlpha, !plan.blendAlpha && plan.from->alpha});
      order.insert(at, byTop[next]);
      firstBottom = std::min(firstBottom, plan.y0 + plan.height);
    }
    DrawRunRows(active);
    ++row;
    if (row < firstBottom) continue;
    // The draws that end here leave, and the next to end is found among the rest.
    std::size_t kept = 0;
    firstBottom = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < active.size(); ++i) {
      if (active[i].rowsLeft == 0) continue;
      active[kept] = active[i];
      order[kept] = order[i];
      ++kept;
      firstBottom = std::min(firstBottom, row + active[i].rowsLeft);
    }
    active.resize(kept);
    order.resize(kept);
  }
  return true;
}

void Renderer::TintRows(Surface& target, const DrawPlan& plan, const DrawState& state) {
  for (int r = 0; r < plan.height; ++r)
    DrawTinted(Row(target, plan.x0, plan.y0 + r), SourceRow(plan, r), plan.width, state.red, state.green,
               state.blue, plan.blendAlpha);
}

void Renderer::CompositeAdditive(Surface& target, const DrawPlan& plan, const DrawState& state,
                                 pixman_image_t* image) {
  int parameter = plan.parameter;
  pixman_image_t* mask = nullptr;
  if (!plan.bright || parameter < 255)
    mask = SolidMask(state.red * parameter / 255, state.green * parameter / 255, state.blue * parameter / 255,
                     parameter, true);
  pixman_image_composite32(PIXMAN_OP_ADD, image, mask, target.Native(), plan.fromX, plan.fromY, 0, 0, plan.x0,
                           plan.y0, plan.width, plan.height);
  if (mask) pixman_image_unref(mask);
}

void Renderer::CompositeBright(Surface& target, const DrawPlan& plan, const DrawState& state,
                               pixman_image_t* image) {
  pixman_image_t* mask = nullptr;
  pixman_op_t op = plan.blendAlpha ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  if (state.blendMode == 1 && plan.parameter < 255) {
    mask = SolidMask(0, 0, 0, plan.parameter, false);
    op = PIXMAN_OP_OVER;
  }
  pixman_image_composite32(op, image, mask, target.Native(), plan.fromX, plan.fromY, 0, 0, plan.x0, plan.y0,
                           plan.width, plan.height);
  if (mask) pixman_image_unref(mask);
}

void Renderer::CompositeDimmed(Surface& target, const DrawPlan& plan, const DrawState& state) {
  // Dimmed and faded by a parameter: the colours scaled into a scratch picture (a component-alpha
  // mask straight onto the target would also scale how much of it shows through), then that
  // blended by the parameter.
  int width = plan.width, height = plan.height;
  scratch_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int r = 0; r < height; ++r)
    DrawTinted(scratch_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width),
               SourceRow(plan, r), width, state.red, state.green, state.blue, false);
  if (plan.blendAlpha) {
    // DrawTinted wrote them opaque; the picture's own alpha comes back with its premultiplied colours.
    for (int r = 0; r < height; ++r) {
      const std::uint32_t* in = SourceRow(plan, r);
      std::uint32_t* out = scratch_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
      for (int j = 0; j < width; ++j)
        out[j] = (out[j] & 0x00FFFFFFu) | (in[j] & 0xFF000000u);
    }
  }
  pixman_image_t* scratch =
      pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width, height, scratch_.data(), width * 4);
  pixman_image_t* fade = SolidMask(0, 0, 0, plan.parameter, false);
  pixman_image_composite32(PIXMAN_OP_OVER, scratch, fade, target.Native(), 0, 0, 0, 0, plan.x0, plan.y0,
                           width, height);
  pixman_image_unref(fade);
  pixman_image_unref(scratch);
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
