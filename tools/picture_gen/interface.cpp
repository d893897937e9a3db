// The windows and marks of the screens: the dialogue window with its option frames and cursor,
// the battle's status panel and background, the step blocks and the range pointers.
#include <cmath>

#include "picture_gen/pictures.h"

namespace picture_gen {
namespace {

Rgba Gold() {
  return Rgb(0xD8B060);
}

// The returned paint runs from a light to a darker cream between top and bottom, then lets noise
// push it up to 4% either way. With top 4 and bottom 96, y = 50 gives t = 46 / 92 = 0.5, an even
// mix. The max keeps the divisor at 1 or more when the two edges coincide. The lambda captures by
// value, so the paint stays valid after this call returns.
Paint Parchment(float top, float bottom, std::uint32_t seed) {
  return [=](float x, float y) {
    float t = Clamp01((y - top) / std::max(bottom - top, 1.0f));
    Rgba base = Mix(Rgb(0xFBF4E2), Rgb(0xEADCBC), t);
    float n = TileFbm(x, y, 16, 64, 3, seed);
    return Mix(Darker(base, 0.04f), Lighter(base, 0.04f), n);
  };
}

// A recessed frame for a portrait: dark edge, light lower-right bevel.
void Recess(Canvas& c, float x0, float y0, float x1, float y1) {
  // The one-pixel edges go over this fill, the light pair last, so the top-right and bottom-left
  // corner pixels end up light. Both callers pass an 84 x 84 box, which leaves two pixels on each
  // side of a centred 80 x 80 portrait.
  c.FillRect(x0, y0, x1, y1, Solid(Rgb(0x5A4028)));
  c.FillRect(x0, y0, x1, y0 + 1, Solid(Rgb(0x2A1A0C)));
  c.FillRect(x0, y0, x0 + 1, y1, Solid(Rgb(0x2A1A0C)));
  c.FillRect(x0, y1 - 1, x1, y1, Solid(Rgb(0xFFF8E8, 0.8f)));
  c.FillRect(x1 - 1, y0, x1, y1, Solid(Rgb(0xFFF8E8, 0.8f)));
}

// sx and sy are 1 or -1 and point from the corner into the window. At x = 628 with sx = -1 the
// horizontal arm runs from 614 to 628.
void Corner(Canvas& c, float x, float y, float sx, float sy) {
  c.StrokePolyline({{x + sx * 14, y}, {x, y}, {x, y + sy * 14}}, 2.0f, Solid(Gold()));
  c.FillEllipse(x + sx * 3.5f, y + sy * 3.5f, 2.2f, 2.2f,
                Ball({x + sx * 3.5f, y + sy * 3.5f}, 2.2f, 2.2f, Gold()));
}

}  // namespace

Canvas DialogueWindow() {
  Canvas c(640, 100, Rgb(0x1A1420));
  c.FillRoundRect(1, 1, 639, 99, 8, Solid(Rgb(0x3A2614)));
  c.FillRoundRect(4, 4, 636, 96, 6, Parchment(4, 96, 7));
  c.StrokePolyline({{8, 8}, {632, 8}, {632, 92}, {8, 92}}, 1.0f, Solid(WithAlpha(Gold(), 0.9f)), true);
  Recess(c, 8, 13, 92, 97);
  // Only the alpha of the second colour differs, so the rule fades out towards the right.
  c.StrokeSegment({98, 45}, {330, 45}, 1.0f,
                  Linear({98, 0}, Rgb(0x8A6A3A, 0.7f), {330, 0}, Rgb(0x8A6A3A, 0)));
  c.FillPolygon({{616, 80}, {628, 80}, {622, 88}}, Solid(Rgb(0x8A5A2A)));
  Corner(c, 12, 12, 1, 1);
  Corner(c, 628, 12, -1, 1);
  return c;
}

// Part 0 is the top row, 2 the bottom row, and any other value a middle row. On an open side the
// frame runs 12 pixels past the canvas, more than its corner radius of 7, so the rounding falls
// outside and stacked rows meet with straight sides.
Canvas ChoiceFrame(int part) {
  Canvas c(260, 30);
  bool top = part == 0, bottom = part == 2;
  float y0 = top ? 1.0f : -12.0f;
  float y1 = bottom ? 29.0f : 42.0f;
  c.FillRoundRect(1, y0, 259, y1, 7, Solid(Rgb(0x3A2614, 0.95f)));
  c.FillRoundRect(3.5f, y0 + 2.5f, 256.5f, y1 - 2.5f, 5,
                  Linear({0, 0}, Rgb(0xFCF6E6, 0.97f), {0, 30}, Rgb(0xEEE0C0, 0.97f)));
  c.FillRect(6, 0, 7, 30, Solid(WithAlpha(Gold(), 0.8f)));
  c.FillRect(253, 0, 254, 30, Solid(WithAlpha(Gold(), 0.8f)));
  // Drawn on the lower row of each pair only, so two stacked rows share one separator instead of
  // two.
  if (!top) c.FillRect(14, 0, 246, 1, Solid(Rgb(0x8A6A3A, 0.35f)));
  return c;
}

Canvas ChoiceCursor() {
  Canvas c(250, 30);
  c.FillRoundRect(27, 4, 248, 26, 5, Solid(Rgb(0xF0B040, 0.22f)));
  c.StrokePolyline({{29, 4.5f}, {246, 4.5f}, {246, 25.5f}, {29, 25.5f}}, 1.0f, Solid(Rgb(0xC07820, 0.55f)),
                   true);
  // The arrow gets a layer of its own so that the outline follows the arrow alone and not the
  // highlight bar.
  Canvas arrow(250, 30);
  arrow.FillPolygon({{5, 7}, {23, 15}, {5, 23}, {9, 15}},
                    Linear({5, 7}, Rgb(0xFF7A50), {5, 23}, Rgb(0xC02A1A)));
  arrow.FillPolygon({{7, 10}, {16, 14.5f}, {9, 14.5f}}, Solid(Rgb(0xFFFFFF, 0.6f)));
  c.Draw(Outlined(arrow, Rgb(0x3A1A0C), 1.0f), 0, 0);
  return c;
}

Canvas StatusWindow() {
  Canvas c(240, 480, Rgb(0x1A1420));
  c.FillRoundRect(1, 1, 239, 431, 8, Solid(Rgb(0x3A2614)));
  c.FillRoundRect(4, 4, 236, 428, 6, Parchment(4, 428, 9));
  c.StrokePolyline({{8, 8}, {232, 8}, {232, 424}, {8, 424}}, 1.0f, Solid(WithAlpha(Gold(), 0.9f)), true);
  Recess(c, 3, 18, 87, 102);
  // Name plate.
  c.FillRoundRect(112, 15, 234, 40, 5, Solid(Rgb(0xE4D2A8)));
  c.StrokePolyline({{113, 16}, {233, 16}, {233, 39}, {113, 39}}, 1.0f, Solid(Rgb(0x8A6A3A, 0.8f)), true);
  // The nine values.
  c.FillRoundRect(40, 94, 234, 282, 5, Solid(Rgb(0xFFFFFF, 0.35f)));
  // Rows are 20 pixels apart: k = 0 starts at y = 100 and k = 8 at 260. Odd rows get a tinted
  // band.
  for (int k = 0; k < 9; ++k) {
    float y = 100.0f + 20.0f * static_cast<float>(k);
    if (k % 2 == 1) c.FillRect(42, y - 2, 232, y + 18, Solid(Rgb(0xC8A870, 0.16f)));
    c.FillEllipse(46, y + 8, 2.2f, 2.2f,
                  Ball({46, y + 8}, 2.2f, 2.2f, k < 3 ? Rgb(0x9A9A9A) : Rgb(0xC04A2A)));
  }
  // Falls between the third row, whose dot is at y = 148, and the fourth, whose band starts at
  // 158. It must move together with the k < 3 test that colours the dots.
  c.StrokeSegment({44, 157}, {230, 157}, 1.0f, Solid(Rgb(0x8A6A3A, 0.5f)));
  // The next attack.
  c.FillRoundRect(40, 312, 234, 404, 5, Solid(Rgb(0xFFFFFF, 0.35f)));
  c.StrokePolyline({{41, 313}, {233, 313}, {233, 403}, {41, 403}}, 1.0f, Solid(Rgb(0x8A6A3A, 0.6f)), true);
  c.StrokeSegment({44, 357}, {230, 357}, 1.0f, Solid(Rgb(0x8A6A3A, 0.4f)));
  for (float y : {328.0f, 368.0f}) {
    c.FillPolygon({{20, y - 5}, {30, y}, {20, y + 5}}, Solid(Rgb(0xA0402A)));
  }
  Corner(c, 12, 412, 1, -1);
  Corner(c, 228, 412, -1, -1);
  // The bottom strip continues the message lines of the battle screen.
  c.FillRect(0, 432, 240, 480, Linear({0, 432}, Rgb(0x241C28), {0, 480}, Rgb(0x100C14)));
  c.FillRect(0, 432, 240, 433, Solid(WithAlpha(Gold(), 0.7f)));
  return c;
}

Canvas BattleBackground() {
  Canvas c(400, 440);
  c.Fill([&](float x, float y) {
    float n = TileFbm(x, y, 20, 20, 4, 131);
    // The parity of column plus row makes a checkerboard of 40-pixel cells: at (50, 10) it is 1 +
    // 0, odd, so the cell is darkened.
    float cell = (static_cast<int>(x / 40) + static_cast<int>(y / 40)) % 2 == 0 ? 0.03f : -0.03f;
    Rgba base = Mix(Rgb(0x4E6A3A), Rgb(0x6E8A4A), n);
    return cell > 0 ? Lighter(base, cell) : Darker(base, -cell);
  });
  // Grass and stones draw from this one generator, so changing the number of blades or the draws
  // for each moves every stone as well.
  Rng rng(133);
  for (int i = 0; i < 260; ++i) {
    float x = rng.Uniform(0, 400), y = rng.Uniform(0, 400);
    c.StrokeSegment({x, y}, {x + rng.Uniform(-1, 1), y - 3}, 0.8f, Solid(Rgb(0x9AC070, 0.45f)));
  }
  for (int i = 0; i < 24; ++i) {
    float x = rng.Uniform(5, 395), y = rng.Uniform(5, 395);
    // One draw a statement, so that every compiler draws them in this order (the height first).
    float ry = rng.Uniform(1, 2.5f);
    float rx = rng.Uniform(1.5f, 3.5f);
    c.FillEllipse(x, y, rx, ry, Solid(Rgb(0x8A8070, 0.7f)));
  }
  // Eleven lines bound ten cells each way over the 400 x 400 field. The last horizontal line
  // reaches half a pixel below it, which the message strip, painted later, covers.
  for (int i = 0; i <= 10; ++i) {
    float p = 40.0f * static_cast<float>(i);
    c.FillRect(p - 0.5f, 0, p + 0.5f, 400, Solid(Rgb(0x203018, 0.35f)));
    c.FillRect(0, p - 0.5f, 400, p + 0.5f, Solid(Rgb(0x203018, 0.35f)));
  }
  c.FillRect(0, 0, 400, 14, Linear({0, 0}, Rgb(0x000000, 0.35f), {0, 14}, Rgb(0x000000, 0)));
  // The message strip along the bottom.
  c.FillRect(0, 400, 400, 440, Linear({0, 400}, Rgb(0x241C28), {0, 440}, Rgb(0x100C14)));
  c.FillRect(0, 400, 400, 401, Solid(WithAlpha(Gold(), 0.7f)));
  return c;
}

Canvas StepBlock(int height) {
  // Heights outside 1 to 3 are drawn as the nearest one: 5 gives h = 3 and a canvas of 40 x 70.
  int h = std::clamp(height, 1, 3);
  float front = 10.0f * static_cast<float>(h);
  Canvas c(40, 40 + 10 * h);
  // Higher steps are lighter, so the terraces read at a glance.
  Rgba stone = h == 1 ? Rgb(0xB09068) : h == 2 ? Rgb(0xA8A8A0) : Rgb(0xE0D6B8);
  c.Fill(Solid(Darker(stone, 0.5f)));
  // The top face, lit from the upper left; neighbours of one height join into one plateau.
  c.FillRect(0, 0, 40, 40, [&](float x, float y) {
    float n = TileFbm(x, y, 8, 5, 3, 140u + static_cast<std::uint32_t>(h));
    return Mix(Darker(stone, 0.04f), Lighter(stone, 0.16f), n);
  });
  c.FillRect(0, 0, 40, 1.5f, Solid(Lighter(stone, 0.45f)));
  c.FillRect(0, 0, 1.5f, 40, Solid(Lighter(stone, 0.3f)));
  c.FillRect(38.5f, 0, 40, 40, Solid(Darker(stone, 0.18f)));
  c.FillRect(0, 38.5f, 40, 40, Solid(Darker(stone, 0.25f)));
  Rng rng(150u + static_cast<std::uint32_t>(h));
  for (int i = 0; i < 3; ++i) {
    float x = rng.Uniform(6, 34), y = rng.Uniform(6, 34);
    // Braced lists are evaluated left to right, so these draws have a fixed order; as plain
    // function arguments they would not. A crack can reach y = 43, past the top face, so the front
    // bands must be painted afterwards to cover the overrun.
    c.StrokePolyline({{x, y},
                      {x + rng.Uniform(-4, 4), y + rng.Uniform(2, 5)},
                      {x + rng.Uniform(-5, 5), y + rng.Uniform(5, 9)}},
                     0.7f, Solid(WithAlpha(Darker(stone, 0.35f), 0.45f)));
  }
  // The front face: one band per step, each with its own lit edge and joints.
  for (int s = 0; s < h; ++s) {
    float y0 = 40 + 10.0f * static_cast<float>(s);
    Rgba band = Darker(stone, 0.32f + 0.1f * static_cast<float>(s));
    c.FillRect(0, y0, 40, y0 + 10, Linear({0, y0}, band, {0, y0 + 10}, Darker(band, 0.3f)));
    c.FillRect(0, y0, 40, y0 + 1, Solid(Lighter(band, 0.35f)));
    // Alternating the joint's place keeps the seams of neighbouring bands from lining up.
    float joint = s % 2 == 0 ? 13.0f : 27.0f;
    c.FillRect(joint, y0 + 1, joint + 1, y0 + 10, Solid(Darker(band, 0.5f)));
  }
  c.FillRect(0, 40 + front - 1.5f, 40, 40 + front, Solid(Rgb(0x140E0A)));
  return c;
}

Canvas Pointer(int height) {
  const Rgba colours[] = {Rgb(0x40C8FF), Rgb(0x60E070), Rgb(0xF8D848), Rgb(0xFF8848)};
  // The clamp keeps the index inside the four colours.
  Rgba c0 = colours[std::clamp(height, 0, 3)];
  Canvas c(40, 40);
  c.FillRoundRect(2, 2, 38, 38, 4, Radial({20, 20}, 26, WithAlpha(c0, 0.18f), WithAlpha(c0, 0.42f)));
  c.StrokePolyline({{3, 3}, {37, 3}, {37, 37}, {3, 37}}, 1.5f, Solid(WithAlpha(c0, 0.85f)), true);
  Rgba bright = WithAlpha(Lighter(c0, 0.6f), 1.0f);
  // The vector type is spelled out because a loop over nested braces alone could not deduce it.
  // The signs turn both arms of each bracket towards the middle of the tile.
  for (Point corner : std::vector<Point>{{2, 2}, {38, 2}, {2, 38}, {38, 38}}) {
    float sx = corner.x < 20 ? 1.0f : -1.0f;
    float sy = corner.y < 20 ? 1.0f : -1.0f;
    c.StrokePolyline({{corner.x + sx * 9, corner.y}, corner, {corner.x, corner.y + sy * 9}}, 2.2f,
                     Solid(bright));
  }
  for (int i = 0; i < height; ++i) {
    // Centres the row of dots on x = 20: height 2 puts them at 16.5 and 23.5, height 3 at 13, 20
    // and 27. Height 0 draws none.
    float x = 20 + 7.0f * (static_cast<float>(i) - static_cast<float>(height - 1) / 2);
    c.FillEllipse(x, 20, 2, 2, Solid(WithAlpha(bright, 0.8f)));
  }
  return c;
}

}  // namespace picture_gen
