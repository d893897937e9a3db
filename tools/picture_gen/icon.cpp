// The program's icon: three toy blocks stacked on a round tile, the game's name (tsumiki, "toy
// blocks") and its stepped battle board in one picture. Drawn from shapes at each size, so the
// small sizes stay sharp instead of being shrunk from a large one.
#include <cmath>

#include "picture_gen/pictures.h"

namespace picture_gen {
namespace {

// A block seen from above at the board's angle: top face, left and right faces, edges darkened.
void Block(Canvas& c, float cx, float top, float half, float height, Rgba colour, float edge) {
  const float slope = half * 0.5f;  // the top face is a rhombus twice as wide as it is tall
  Point n{cx, top}, e{cx + half, top + slope}, s{cx, top + 2 * slope}, w{cx - half, top + slope};
  Point se{s.x, s.y + height}, ee{e.x, e.y + height}, we{w.x, w.y + height};
  c.FillPolygon({w, s, se, we}, Linear(w, Darker(colour, 0.18f), se, Darker(colour, 0.28f)));
  c.FillPolygon({s, e, ee, se}, Linear(s, Darker(colour, 0.42f), ee, Darker(colour, 0.52f)));
  c.FillPolygon({n, e, s, w}, Linear(n, Lighter(colour, 0.35f), s, Lighter(colour, 0.08f)));
  Paint line = Solid(Rgb(0x2A1A10, 0.85f));
  c.StrokePolyline({n, e, ee, se, we, w}, edge, line, true);
  c.StrokePolyline({w, s, e}, edge * 0.7f, line);
  c.StrokeSegment(s, se, edge * 0.7f, line);
}

}  // namespace

Canvas AppIcon(int size) {
  const float u = static_cast<float>(size) / 64.0f;  // drawn on a 64-unit grid
  const float edge = std::max(0.8f, 1.2f * u);
  // The tile: a dark rim, and inside it evening sky over the grass of the first city.
  Canvas c(size, size);
  c.FillRoundRect(2 * u, 2 * u, 62 * u, 62 * u, 12 * u, Solid(Rgb(0x203048)));
  Canvas inside(size, size);
  inside.Fill(Linear({0, 2 * u}, Rgb(0x5C8FD6), {0, 62 * u}, Rgb(0xB9D8F2)));
  inside.FillEllipse(32 * u, 62 * u, 40 * u, 16 * u,
                     Radial({32 * u, 58 * u}, 34 * u, Rgb(0x6DBA5A), Rgb(0x3F8A3A)));
  Canvas mask(size, size);
  mask.FillRoundRect(2 * u + edge, 2 * u + edge, 62 * u - edge, 62 * u - edge, 12 * u - edge,
                     Solid(Rgb(0xFFFFFF)));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      if (float coverage = mask.At(x, y).a; coverage > 0) c.Plot(x, y, inside.At(x, y), coverage);
  // Two blocks below, one on top where the two meet.
  const float half = 13 * u, height = 11 * u;
  Block(c, 20 * u, 31 * u, half, height, Rgb(0xD8503C), edge);
  Block(c, 44 * u, 31 * u, half, height, Rgb(0x3C7FD8), edge);
  Block(c, 32 * u, 13.5f * u, half, height, Rgb(0xF0C040), edge);
  return c;
}

}  // namespace picture_gen
