/*
 * Turns shapes, strokes and other canvases into pixels held as premultiplied floats. A shape
 * method clips its bounding box to the canvas, works out how much of each pixel is covered, asks
 * the Paint for a colour at the pixel centre and passes both to Plot, which does the blending.
 * Colours go in and come out straight, so code that reads pixels_ directly has to divide by alpha
 * before calling Plot. Outlined builds a new canvas from a finished layer. The random and noise
 * functions depend only on their seeds and arguments, so the same input gives the same picture.
 */
#include "picture_gen/canvas.h"

#include <algorithm>
#include <cmath>

namespace picture_gen {

Rgba Rgb(std::uint32_t rrggbb, float alpha) {
  return {static_cast<float>((rrggbb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rrggbb >> 8) & 0xFF) / 255.0f, static_cast<float>(rrggbb & 0xFF) / 255.0f,
          alpha};
}

// t is not clamped here: a value outside 0 to 1 runs past the end colours, so callers limit it
// first where that matters.
Rgba Mix(Rgba from, Rgba to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Rgba Lighter(Rgba c, float amount) {
  return Mix(c, {1, 1, 1, c.a}, amount);
}
Rgba Darker(Rgba c, float amount) {
  return Mix(c, {0, 0, 0, c.a}, amount);
}
Rgba WithAlpha(Rgba c, float alpha) {
  return {c.r, c.g, c.b, alpha};
}
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float edge0, float edge1, float v) {
  float t = Clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}

// The colour is captured by value, as are the arguments of the paints below, so a Paint can
// outlive the call that made it.
Paint Solid(Rgba c) {
  return [c](float, float) { return c; };
}

// Projects the pixel onto the line between the two points, so colour is constant across that line
// and holds the end colours beyond it. From (0, 0) to (0, 330), y = 165 gives t = 0.5. If both
// points coincide, the lower limit on length2 prevents a division by zero and fromColor is used
// everywhere.
Paint Linear(Point from, Rgba fromColor, Point to, Rgba toColor) {
  float dx = to.x - from.x;
  float dy = to.y - from.y;
  float length2 = std::max(dx * dx + dy * dy, 1e-6f);
  return [=](float x, float y) {
    float t = Clamp01(((x - from.x) * dx + (y - from.y) * dy) / length2);
    return Mix(fromColor, toColor, t);
  };
}

Paint Radial(Point center, float radius, Rgba inner, Rgba outer) {
  return [=](float x, float y) {
    float d = std::hypot(x - center.x, y - center.y) / std::max(radius, 1e-3f);
    return Mix(inner, outer, Clamp01(d));
  };
}

Paint Ball(Point center, float rx, float ry, Rgba base, float strength) {
  return [=](float x, float y) {
    float nx = (x - center.x) / std::max(rx, 1e-3f);
    float ny = (y - center.y) / std::max(ry, 1e-3f);
    // Outside the ellipse the squared distance is held at 1, which keeps the square root real and
    // shades the pixel as if it lay on the rim.
    float d2 = std::min(nx * nx + ny * ny, 1.0f);
    float nz = std::sqrt(1 - d2);
    // Light from the upper left and a little in front.
    float light = Clamp01(-0.45f * nx - 0.55f * ny + 0.7f * nz);
    Rgba lit = Lighter(base, strength * 0.8f);
    Rgba shade = Darker(base, strength);
    // Both halves give base at light = 0.55, so they join without a step. At the centre light is
    // 0.7, a third of the way from base to lit.
    Rgba c = light > 0.55f ? Mix(base, lit, (light - 0.55f) / 0.45f) : Mix(shade, base, light / 0.55f);
    c.a = base.a;
    return c;
  };
}

// Neither size may be negative, because the cast to size_t would make it a huge count. The fill is
// premultiplied once here, as pixels_ requires.
Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
  Rgba premultiplied{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a};
  std::fill(pixels_.begin(), pixels_.end(), premultiplied);
}

Rgba Canvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const Rgba& p =
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  // An almost transparent pixel has no usable colour, and dividing by its alpha would blow up
  // rounding noise.
  if (p.a <= 1e-6f) return {};
  return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Replaces the pixel without blending, so a translucent colour also lowers the alpha that was
// there. Fill works through this method and does the same.
void Canvas::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = {
      c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Coverage above 1 counts as 1, which absorbs rounding in summed coverage. Pixels outside the
// canvas are skipped, so callers may pass any position.
void Canvas::Plot(int x, int y, Rgba c, float coverage, Blend blend) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  Rgba& d =
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  float a = Clamp01(c.a * std::min(coverage, 1.0f));
  // Alpha grows along with the colour, so light added to an empty layer is visible later. A
  // channel of 0.5 plus white at a = 0.3 becomes 0.8, and sums stop at 1.
  if (blend == Blend::Add) {
    d.r = std::min(1.0f, d.r + c.r * a);
    d.g = std::min(1.0f, d.g + c.g * a);
    d.b = std::min(1.0f, d.b + c.b * a);
    d.a = std::min(1.0f, d.a + a);
    return;
  }
  // Source-over on premultiplied values. White with alpha 0.5 at coverage 0.5 has a = 0.25, so
  // opaque black becomes 0.25 grey and stays opaque.
  d.r = c.r * a + d.r * (1 - a);
  d.g = c.g * a + d.g * (1 - a);
  d.b = c.b * a + d.b * (1 - a);
  d.a = a + d.a * (1 - a);
}

void Canvas::Fill(const Paint& paint) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      Set(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
}

namespace {

int FloorInt(float v) {
  return static_cast<int>(std::floor(v));
}
int CeilInt(float v) {
  return static_cast<int>(std::ceil(v));
}

}  // namespace

// The corners may come in either order. Coverage is the overlap in x times the overlap in y: a
// span from 1.25 to 3.5 covers pixels 1, 2 and 3 by 0.75, 1 and 0.5.
void Canvas::FillRect(float x0, float y0, float x1, float y1, const Paint& paint, Blend blend) {
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  int xa = std::max(0, FloorInt(x0));
  int xb = std::min(width_ - 1, CeilInt(x1) - 1);
  int ya = std::max(0, FloorInt(y0));
  int yb = std::min(height_ - 1, CeilInt(y1) - 1);
  for (int y = ya; y <= yb; ++y) {
    float fy = static_cast<float>(y);
    float cy = std::min(fy + 1, y1) - std::max(fy, y0);
    for (int x = xa; x <= xb; ++x) {
      float fx = static_cast<float>(x);
      float cx = std::min(fx + 1, x1) - std::max(fx, x0);
      Plot(x, y, paint(fx + 0.5f, fy + 0.5f), cx * cy, blend);
    }
  }
}

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, Blend blend) {
  if (rx <= 0 || ry <= 0) return;
  int xa = std::max(0, FloorInt(cx - rx - 1));
  int xb = std::min(width_ - 1, CeilInt(cx + rx + 1));
  int ya = std::max(0, FloorInt(cy - ry - 1));
  int yb = std::min(height_ - 1, CeilInt(cy + ry + 1));
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      float px = static_cast<float>(x) + 0.5f;
      float py = static_cast<float>(y) + 0.5f;
      float nx = (px - cx) / rx;
      float ny = (py - cy) / ry;
      // f is zero on the edge, and dividing it by the length of its gradient approximates the
      // distance to the edge in pixels. With both radii 10, a point 10.25 from the centre gives d
      // of about 0.247 and coverage 0.253.
      float f = nx * nx + ny * ny - 1;
      float gx = 2 * nx / rx;
      float gy = 2 * ny / ry;
      float g = std::sqrt(gx * gx + gy * gy);
      // The gradient vanishes at the centre, so the distance there is set directly to a value well
      // inside.
      float d = g > 1e-6f ? f / g : -std::min(rx, ry);
      float coverage = Clamp01(0.5f - d);
      if (coverage > 0) Plot(x, y, paint(px, py), coverage, blend);
    }
  }
}

void Canvas::FillPolygon(const std::vector<Point>& points, const Paint& paint, Blend blend) {
  if (points.size() < 3) return;
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (const Point& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  int xa = std::max(0, FloorInt(minX));
  int xb = std::min(width_ - 1, CeilInt(maxX));
  int ya = std::max(0, FloorInt(minY));
  int yb = std::min(height_ - 1, CeilInt(maxY));
  if (xa > xb || ya > yb) return;
  std::vector<float> coverage(static_cast<std::size_t>(xb - xa + 1));
  std::vector<float> crossings;
  constexpr int kSubRows = 4;
  for (int y = ya; y <= yb; ++y) {
    std::fill(coverage.begin(), coverage.end(), 0.0f);
    for (int s = 0; s < kSubRows; ++s) {
      // Samples lie at the middle of each quarter row: 0.125, 0.375, 0.625 and 0.875.
      float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSubRows;
      crossings.clear();
      for (std::size_t i = 0; i < points.size(); ++i) {
        Point p0 = points[i];
        Point p1 = points[(i + 1) % points.size()];
        // A level edge has no single crossing and would divide by zero below; its neighbours
        // supply the crossings.
        if (p0.y == p1.y) continue;
        float lo = std::min(p0.y, p1.y);
        float hi = std::max(p0.y, p1.y);
        // The lower bound counts and the upper does not, so a vertex shared by two edges is not
        // counted twice where the outline passes through it. This keeps the number of crossings
        // even for the pairing below.
        if (sy < lo || sy >= hi) continue;
        crossings.push_back(p0.x + (sy - p0.y) * (p1.x - p0.x) / (p1.y - p0.y));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // Clipping to xa and xb + 1 keeps the index into coverage within its row.
        float left = std::max(crossings[i], static_cast<float>(xa));
        float right = std::min(crossings[i + 1], static_cast<float>(xb + 1));
        if (right <= left) continue;
        for (int x = FloorInt(left); x < CeilInt(right) && x <= xb; ++x) {
          float fx = static_cast<float>(x);
          float overlap = std::min(fx + 1, right) - std::max(fx, left);
          // In one sub-row a span from 2.25 to 4.5 adds 0.1875, 0.25 and 0.125 to pixels 2, 3 and
          // 4.
          if (overlap > 0) coverage[static_cast<std::size_t>(x - xa)] += overlap / kSubRows;
        }
      }
    }
    for (int x = xa; x <= xb; ++x) {
      float c = coverage[static_cast<std::size_t>(x - xa)];
      // Blended once per pixel, after all sub-rows are summed. Four separate blends of 0.25 would
      // reach only 1 - 0.75^4, about 0.68, inside a solid shape.
      if (c > 0) Plot(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), c, blend);
    }
  }
}

void Canvas::StrokeSegment(Point a, Point b, float width, const Paint& paint, Blend blend) {
  float half = width / 2;
  int xa = std::max(0, FloorInt(std::min(a.x, b.x) - half - 1));
  int xb = std::min(width_ - 1, CeilInt(std::max(a.x, b.x) + half + 1));
  int ya = std::max(0, FloorInt(std::min(a.y, b.y) - half - 1));
  int yb = std::min(height_ - 1, CeilInt(std::max(a.y, b.y) + half + 1));
  float dx = b.x - a.x;
  float dy = b.y - a.y;
  float length2 = dx * dx + dy * dy;
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      float px = static_cast<float>(x) + 0.5f;
      float py = static_cast<float>(y) + 0.5f;
      // t is the nearest point along the segment. Clamping it makes the ends round, and a segment
      // of no length becomes a dot around a.
      float t = length2 > 1e-9f ? Clamp01(((px - a.x) * dx + (py - a.y) * dy) / length2) : 0;
      float d = std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
      // A hairline keeps its strength by coverage rather than by width.
      float coverage = width >= 1 ? Clamp01(half - d + 0.5f) : Clamp01(1 - d) * width;
      if (coverage > 0) Plot(x, y, paint(px, py), coverage, blend);
    }
  }
}

void Canvas::StrokePolyline(const std::vector<Point>& points, float width, const Paint& paint, bool closed,
                            Blend blend) {
  if (points.size() < 2) return;
  // Drawn into a coverage mask first, so joints are not painted twice.
  Canvas mask(width_, height_);
  Paint white = Solid({1, 1, 1, 1});
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    mask.StrokeSegment(points[i], points[i + 1], width, white);
  if (closed) mask.StrokeSegment(points.back(), points.front(), width, white);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      float c = mask.pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                             static_cast<std::size_t>(x)]
                    .a;
      if (c > 0) Plot(x, y, paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), c, blend);
    }
}

// Corners are not swapped here, so x0 <= x1 and y0 <= y1 are required. The radius is cut to half
// the shorter side, at which point that side becomes a half circle.
void Canvas::FillRoundRect(float x0, float y0, float x1, float y1, float r, const Paint& paint, Blend blend) {
  float cx = (x0 + x1) / 2;
  float cy = (y0 + y1) / 2;
  float hx = (x1 - x0) / 2;
  float hy = (y1 - y0) / 2;
  r = std::min({r, hx, hy});
  int xa = std::max(0, FloorInt(x0) - 1);
  int xb = std::min(width_ - 1, CeilInt(x1));
  int ya = std::max(0, FloorInt(y0) - 1);
  int yb = std::min(height_ - 1, CeilInt(y1));
  for (int y = ya; y <= yb; ++y) {
    for (int x = xa; x <= xb; ++x) {
      float px = static_cast<float>(x) + 0.5f;
      float py = static_cast<float>(y) + 0.5f;
      float qx = std::abs(px - cx) - (hx - r);
      float qy = std::abs(py - cy) - (hy - r);
      float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
      // Signed distance to the rounded edge: the first term counts outside the inner box, the
      // second inside it. With hx = hy = 10 and r = 3, a point 10 to the right of the centre has
      // qx = 3, so d = 0 and coverage is 0.5.
      float d = outside + std::min(std::max(qx, qy), 0.0f) - r;
      float coverage = Clamp01(0.5f - d);
      if (coverage > 0) Plot(x, y, paint(px, py), coverage, blend);
    }
  }
}

void Canvas::Draw(const Canvas& source, float x, float y, float w, float h, float opacity, Blend blend) {
  if (w <= 0 || h <= 0) return;
  int xa = std::max(0, FloorInt(x));
  int xb = std::min(width_ - 1, CeilInt(x + w) - 1);
  int ya = std::max(0, FloorInt(y));
  int yb = std::min(height_ - 1, CeilInt(y + h) - 1);
  float sx = static_cast<float>(source.width_) / w;
  float sy = static_cast<float>(source.height_) / h;
  // Indices are clamped, so samples beyond the source repeat its border pixels.
  auto fetch = [&](int ix, int iy) {
    ix = std::clamp(ix, 0, source.width_ - 1);
    iy = std::clamp(iy, 0, source.height_ - 1);
    return source.pixels_[static_cast<std::size_t>(iy) * static_cast<std::size_t>(source.width_) +
                          static_cast<std::size_t>(ix)];
  };
  for (int py = ya; py <= yb; ++py) {
    for (int px = xa; px <= xb; ++px) {
      // Maps the centre of a target pixel back to the source. At double size the first pixel gives
      // u = 0.25 - 0.5 = -0.25, so iu is -1 and both columns clamp to 0.
      float u = (static_cast<float>(px) + 0.5f - x) * sx - 0.5f;
      float v = (static_cast<float>(py) + 0.5f - y) * sy - 0.5f;
      int iu = FloorInt(u);
      int iv = FloorInt(v);
      float fu = u - static_cast<float>(iu);
      float fv = v - static_cast<float>(iv);
      Rgba p00 = fetch(iu, iv), p10 = fetch(iu + 1, iv), p01 = fetch(iu, iv + 1), p11 = fetch(iu + 1, iv + 1);
      // Mixing premultiplied values keeps the colour of transparent neighbours from bleeding into
      // edges; the division before Plot makes the result straight again.
      Rgba top = Mix(p00, p10, fu);
      Rgba bottom = Mix(p01, p11, fu);
      Rgba p = Mix(top, bottom, fv);
      if (p.a <= 1e-6f) continue;
      Plot(px, py, {p.r / p.a, p.g / p.a, p.b / p.a, p.a}, opacity, blend);
    }
  }
}

// Copies pixel for pixel without resampling. Offsets may be negative, since Plot drops what falls
// outside.
void Canvas::Draw(const Canvas& source, int x, int y, float opacity, Blend blend) {
  for (int sy = 0; sy < source.height_; ++sy) {
    for (int sx = 0; sx < source.width_; ++sx) {
      const Rgba& p = source.pixels_[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width_) +
                                     static_cast<std::size_t>(sx)];
      if (p.a <= 1e-6f) continue;
      Plot(x + sx, y + sy, {p.r / p.a, p.g / p.a, p.b / p.a, p.a}, opacity, blend);
    }
  }
}

// Scaling c by the alpha of the pixel keeps it premultiplied. An amount of 1 leaves a flat
// silhouette in c with the old alpha, and the alpha of c is not used.
void Canvas::Tint(Rgba c, float amount) {
  for (Rgba& p : pixels_) {
    p.r = p.r * (1 - amount) + c.r * p.a * amount;
    p.g = p.g * (1 - amount) + c.g * p.a * amount;
    p.b = p.b * (1 - amount) + c.b * p.a * amount;
  }
}

std::vector<std::uint32_t> Canvas::ToArgb() const {
  std::vector<std::uint32_t> out(pixels_.size());
  auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    const Rgba& p = pixels_[i];
    float a = Clamp01(p.a);
    std::uint32_t r = 0, g = 0, b = 0;
    // Nearly empty pixels come out with zero colour. Premultiplied red 0.25 at alpha 0.5 gives
    // 0x80800000.
    if (a > 1e-6f) {
      r = byte(p.r / a);
      g = byte(p.g / a);
      b = byte(p.b / a);
    }
    out[i] = (byte(a) << 24) | (r << 16) | (g << 8) | b;
  }
  return out;
}

Canvas Outlined(const Canvas& layer, Rgba colour, float radius) {
  int w = layer.Width();
  int h = layer.Height();
  Canvas out(w, h);
  int reach = static_cast<int>(std::ceil(radius + 0.5f));
  std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      alpha[static_cast<std::size_t>(y * w + x)] = layer.At(x, y).a;
  struct Offset {
    int dx, dy;
    float weight;
  };
  std::vector<Offset> offsets;
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      // A disc with a soft rim, worked out once for all pixels. For radius 1.6 the weights are 1
      // at the centre and one step away, about 0.69 diagonally and 0.1 two steps away.
      float weight = Clamp01(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
      if (weight > 0) offsets.push_back({dx, dy, weight});
    }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float grown = 0;
      for (const Offset& o : offsets) {
        int sx = x + o.dx;
        int sy = y + o.dy;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
        // The strongest neighbour counts rather than the sum, so soft edges do not pile up into a
        // heavier line.
        grown = std::max(grown, alpha[static_cast<std::size_t>(sy * w + sx)] * o.weight);
      }
      if (grown > 0) out.Plot(x, y, colour, grown);
    }
  }
  // Goes on last, since the grown shape also fills the area under the figure. Translucent parts of
  // the layer therefore let the outline colour show through.
  out.Draw(layer, 0, 0);
  return out;
}

std::uint32_t Rng::Next() {
  // Adding an odd constant steps through every 64-bit state before repeating, so any seed works,
  // zero included.
  state_ += 0x9E3779B97F4A7C15ull;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// The top 24 bits fit a float exactly, so the fraction stays below 1, though rounding in the sum
// can still give high itself.
float Rng::Uniform(float low, float high) {
  return low + (high - low) * static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}

// With n of zero or less the result is 0 and no number is drawn, so the sequence does not advance.
int Rng::Below(int n) {
  return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint32_t>(n));
}

// Keeps no state: the same cell and seed give the same value in any order of calls. Negative
// coordinates wrap as unsigned, and the result stays below 1.
float Hash01(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

float TileNoise(float x, float y, float cellSize, int period, std::uint32_t seed) {
  float gx = x / cellSize;
  float gy = y / cellSize;
  int ix = FloorInt(gx);
  int iy = FloorInt(gy);
  float fx = gx - static_cast<float>(ix);
  float fy = gy - static_cast<float>(iy);
  // The remainder of a negative number is negative in C++, so the period is added first: with
  // period 8, -1 becomes 7. The period must be positive.
  auto wrap = [period](int v) { return ((v % period) + period) % period; };
  float a = Hash01(wrap(ix), wrap(iy), seed);
  float b = Hash01(wrap(ix + 1), wrap(iy), seed);
  float c = Hash01(wrap(ix), wrap(iy + 1), seed);
  float d = Hash01(wrap(ix + 1), wrap(iy + 1), seed);
  // Smoothed weights have zero slope at the lattice lines, which hides the cell borders.
  float sx = fx * fx * (3 - 2 * fx);
  float sy = fy * fy * (3 - 2 * fy);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Halving the cell while doubling the period keeps the tile size: 16 * 4 and 8 * 8 are both 64.
// Dividing by the total weight keeps the range at 0 to 1, and at least one octave is needed for
// that total not to be zero.
float TileFbm(float x, float y, float cellSize, int period, int octaves, std::uint32_t seed) {
  float sum = 0;
  float weight = 0.5f;
  float total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * TileNoise(x, y, cellSize, period, seed + static_cast<std::uint32_t>(i) * 101u);
    total += weight;
    weight *= 0.5f;
    cellSize /= 2;
    period *= 2;
  }
  return sum / total;
}

}  // namespace picture_gen
