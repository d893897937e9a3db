// The pen of the figures: shapes in figure space, shaded alike for every character.
#include <algorithm>

#include "picture_gen/figures.h"

namespace picture_gen {

// Turns shapes given in figure units into pixels on the canvas. The Pen methods map points through
// xf_.P and lengths through xf_.S before they choose a paint, so gradients are laid out in pixels
// too. Around derives a transform that enlarges or shrinks one part about a fixed point.
Xf Xf::Around(float factor, float fx, float fy) const {
  // Keep (fx, fy) where it is and scale everything else around it.
  Xf out = *this;
  out.scale = scale * factor;
  Point anchor = P(fx, fy);
  float px = mirror ? 40 - fx : fx;
  // Solves for the origin that leaves the anchor in place: unmirrored, with scale 2, ox 0, factor
  // 1.5 and fx 10, the anchor is at 20 and ox becomes 20 - 3 * 10 = -10.
  out.ox = anchor.x - out.scale * px;
  out.oy = anchor.y - out.scale * fy;
  return out;
}

void Pen::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  Point p = xf_.P(cx, cy);
  canvas_.FillEllipse(p.x, p.y, xf_.S(rx), xf_.S(ry), Solid(c));
}

void Pen::Ball(float cx, float cy, float rx, float ry, Rgba c, float strength) {
  Point p = xf_.P(cx, cy);
  // Needs the namespace, as a plain Ball would find this method instead.
  canvas_.FillEllipse(p.x, p.y, xf_.S(rx), xf_.S(ry),
                      picture_gen::Ball(p, xf_.S(rx), xf_.S(ry), c, strength));
}

void Pen::Poly(const std::vector<Point>& points, Rgba c, float shade) {
  std::vector<Point> mapped;
  mapped.reserve(points.size());
  float top = 1e9f, bottom = -1e9f;
  for (const Point& p : points) {
    mapped.push_back(xf_.P(p.x, p.y));
    top = std::min(top, mapped.back().y);
    bottom = std::max(bottom, mapped.back().y);
  }
  canvas_.FillPolygon(mapped, Linear({0, top}, Lighter(c, shade * 0.6f), {0, bottom}, Darker(c, shade)));
}

void Pen::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
  canvas_.StrokeSegment(xf_.P(x0, y0), xf_.P(x1, y1), xf_.S(width), Solid(c));
}

void Pen::Lines(const std::vector<Point>& points, float width, Rgba c) {
  std::vector<Point> mapped;
  for (const Point& p : points)
    mapped.push_back(xf_.P(p.x, p.y));
  canvas_.StrokePolyline(mapped, xf_.S(width), Solid(c));
}

void Pen::RoundRect(float x0, float y0, float x1, float y1, float r, Rgba c, float shade) {
  Point a = xf_.P(x0, y0);
  Point b = xf_.P(x1, y1);
  // Mirroring swaps the two x values, so they are sorted; y is never mirrored and keeps the
  // caller's order.
  float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  canvas_.FillRoundRect(left, a.y, right, b.y, xf_.S(r),
                        Linear({0, a.y}, Lighter(c, shade * 0.6f), {0, b.y}, Darker(c, shade)));
}

}  // namespace picture_gen
