// Creatures: the monsters of the battles and the cat of a scene, in the same 40 x 40 frame as
// the people. Seen from the front when facing down, in profile when facing left (the right
// profile is its mirror), from behind when facing up.
#include <cmath>

#include "picture_gen/figures.h"

namespace picture_gen {
namespace {

// Builds one figure at a time from ellipses, shaded balls, polygons and strokes at fixed
// coordinates. DrawCreature is the way in: it settles the facing, makes the pen and hands both to
// the function for the chosen creature. Those functions hold no state of their own and paint from
// back to front, so the order of their calls is part of the drawing. In them facing 1 means the
// profile and 3 the back, and other values fall through to the front. Stride moves feet, arms,
// wings or the whole body between the frames of a step.
Rgba Eye() {
  return Rgb(0x1A1414);
}

void Shine(Pen& pen, float x, float y, float r) {
  pen.Ellipse(x, y, r, r, Rgb(0xFFFFFF, 0.9f));
}

void Slime(Pen& pen, const Character& who, int facing, int stride, bool detailed) {
  float squash = stride == 0 ? 0.0f : 0.8f;
  // A step makes the body wider and lower by the same 0.8: rx goes from 10.6 to 11.4 and ry from
  // 8.6 to 7.8. Because cy is derived as 37 - ry, it moves from 28.4 to 29.2 and the underside
  // stays on y 37. Place new parts relative to cy, or they will come loose from the body when it
  // squashes.
  float rx = 10.6f + squash, ry = 8.6f - squash;
  float cy = 37 - ry;
  // The pointed top goes down before the ball so that the ball hides its flat base. Its tip sinks
  // with the squash, from y 14.3 at rest to 16.7 in a step.
  pen.Poly({{14, cy - 3}, {20, cy - ry - 5.5f + squash}, {26, cy - 3}}, who.body, 0.1f);
  pen.Ball(20, cy, rx, ry, who.body, 0.4f);
  pen.Ellipse(15.2f, cy - 3.8f, 2.6f, 1.5f, Rgb(0xFFFFFF, 0.75f));
  if (facing == 3) return;
  // In profile the face slides 4.5 towards the left edge and has a single eye, which lands at x
  // 17.5 - 4.5 = 13. The mouth uses the same shift and so stays in line with it.
  float ex = facing == 1 ? -4.5f : 0.0f;
  auto eye = [&](float x) {
    pen.Ellipse(x + ex, cy - 0.6f, 1.6f, 2.3f, Eye());
    Shine(pen, x + ex - 0.5f, cy - 1.4f, 0.6f);
  };
  if (facing == 1) {
    eye(17.5f);
  } else {
    eye(16.4f);
    eye(23.6f);
  }
  pen.Lines({{18.4f + ex, cy + 2.6f}, {20 + ex, cy + 3.6f}, {21.6f + ex, cy + 2.6f}}, 0.7f,
            Darker(who.body, 0.6f));
  if (detailed) pen.Ellipse(25.5f, cy + 1.5f, 1.6f, 0.9f, WithAlpha(Rgb(0xFF9090), 0.5f));
}

void Rat(Pen& pen, const Character& who, int facing, int stride, bool) {
  Rgba fur = who.body;
  Rgba pink = Rgb(0xF0A0A8);
  float s = static_cast<float>(stride);
  if (facing == 1) {
    pen.Lines({{27, 31}, {31.5f, 29}, {34, 24.5f}, {33, 21}}, 1.1f, pink);
    pen.Ball(22, 30.5f, 8.2f, 5.6f, fur, 0.35f);
    // The feet move in opposite directions: stride 1 spreads them to x 16 and 26, stride -1 draws
    // them in to 18 and 24.
    pen.Ellipse(17 - s, 35.8f, 1.8f, 1.1f, pink);
    pen.Ellipse(25 + s, 35.8f, 1.8f, 1.1f, pink);
    pen.Ball(14.5f, 26.5f, 5.6f, 4.8f, fur, 0.3f);
    pen.Poly({{10.5f, 25}, {6.4f, 27.6f}, {10.5f, 29.2f}}, Lighter(fur, 0.2f), 0.1f);
    pen.Ellipse(6.6f, 27.6f, 1.0f, 0.9f, pink);
    pen.Ball(17, 21.5f, 3.0f, 3.2f, fur);
    pen.Ellipse(17, 21.8f, 1.8f, 2.0f, pink);
    pen.Ellipse(12.8f, 25.6f, 0.9f, 1.1f, Rgb(0xD02020));
    return;
  }
  pen.Ball(20, 30.5f, 8.6f, 6.2f, fur, 0.35f);
  pen.Ellipse(15.5f - s * 0.5f, 36, 2, 1.1f, pink);
  pen.Ellipse(24.5f + s * 0.5f, 36, 2, 1.1f, pink);
  if (facing == 3) {
    pen.Lines({{20, 35}, {22, 38.5f}, {27, 38.8f}}, 1.1f, pink);
    // From behind, the head comes before the ears so that the ears lie on top of it. The front
    // view below uses the reverse order, which tucks the ears behind the face.
    pen.Ball(20, 22.5f, 6.2f, 5.6f, fur, 0.3f);
    pen.Ball(14.4f, 17.6f, 3.2f, 3.2f, fur);
    pen.Ball(25.6f, 17.6f, 3.2f, 3.2f, fur);
    return;
  }
  pen.Ball(14.2f, 17.4f, 3.4f, 3.4f, fur);
  pen.Ball(25.8f, 17.4f, 3.4f, 3.4f, fur);
  pen.Ellipse(14.2f, 17.6f, 2.0f, 2.0f, pink);
  pen.Ellipse(25.8f, 17.6f, 2.0f, 2.0f, pink);
  pen.Ball(20, 22.5f, 6.4f, 5.8f, fur, 0.3f);
  pen.Ellipse(20, 25.6f, 3.4f, 2.4f, Lighter(fur, 0.25f));
  pen.Ellipse(20, 24.6f, 1.1f, 0.9f, pink);
  pen.Ellipse(17.4f, 21.6f, 1.0f, 1.3f, Rgb(0xD02020));
  pen.Ellipse(22.6f, 21.6f, 1.0f, 1.3f, Rgb(0xD02020));
  pen.RoundRect(19.1f, 26.4f, 20.9f, 28.4f, 0.3f, Rgb(0xFFFFF0), 0);
  // The side factor mirrors the whiskers about x 20, giving spans of 12.5 to 17.5 on one side and
  // 22.5 to 27.5 on the other.
  for (float side : {-1.0f, 1.0f}) {
    pen.Line(20 + side * 2.5f, 25.4f, 20 + side * 7.5f, 24.2f, 0.35f, Rgb(0x303030));
    pen.Line(20 + side * 2.5f, 26.0f, 20 + side * 7.5f, 26.6f, 0.35f, Rgb(0x303030));
  }
}

void Bat(Pen& pen, const Character& who, int facing, int stride, bool) {
  Rgba body = who.body;
  Rgba wing = Darker(body, 0.2f);
  float flap = static_cast<float>(stride) * 2.5f;
  auto wingShape = [&](float m) {
    // Turns a distance from the middle line into a picture x, so one list of points serves both
    // wings: X(18) is 38 for m = 1 and 2 for m = -1. A changed point therefore changes both sides
    // alike.
    auto X = [&](float dx) { return 20 + m * dx; };
    pen.Poly({{X(3), 17},
              {X(9), 9 - flap},
              {X(18), 11 - flap},
              {X(17.5f), 14},
              {X(15), 22 + flap * 0.3f},
              {X(12.5f), 19},
              {X(10), 24},
              {X(7.5f), 20.5f},
              {X(4), 24}},
             wing, 0.3f);
    pen.Lines({{X(4), 17.5f}, {X(9), 9.5f - flap}, {X(17.5f), 11.5f - flap}}, 0.6f, Darker(body, 0.5f));
  };
  if (facing == 1) {
    // The profile looks left, so the one visible wing is the right-hand one, trailing behind. It
    // is drawn first to let the body cover the joint.
    wingShape(1);
    pen.Ball(19, 19, 5.6f, 6.6f, body, 0.35f);
    pen.Poly({{17.5f, 13.8f}, {19.5f, 7.5f}, {21.5f, 13.5f}}, body, 0.2f);
    pen.Ellipse(15.6f, 17.4f, 1.1f, 1.0f, Rgb(0xFF3030));
    pen.Poly({{14.6f, 21.3f}, {15.2f, 23.2f}, {15.8f, 21.3f}}, Rgb(0xFFFFFF), 0);
    return;
  }
  wingShape(-1);
  wingShape(1);
  pen.Ball(20, 19.5f, 5.8f, 6.8f, body, 0.35f);
  pen.Poly({{15.4f, 15}, {15.2f, 7.8f}, {19, 13}}, body, 0.2f);
  pen.Poly({{24.6f, 15}, {24.8f, 7.8f}, {21, 13}}, body, 0.2f);
  if (facing == 3) return;
  pen.Ellipse(17.6f, 17.6f, 1.2f, 1.1f, Rgb(0xFF3030));
  pen.Ellipse(22.4f, 17.6f, 1.2f, 1.1f, Rgb(0xFF3030));
  pen.Poly({{18.2f, 21.4f}, {18.8f, 23.4f}, {19.4f, 21.4f}}, Rgb(0xFFFFFF), 0);
  pen.Poly({{20.6f, 21.4f}, {21.2f, 23.4f}, {21.8f, 21.4f}}, Rgb(0xFFFFFF), 0);
  pen.Ellipse(20, 24.4f, 3.2f, 2.4f, Lighter(body, 0.15f));
}

void Wolf(Pen& pen, const Character& who, int facing, int stride, bool detailed) {
  Rgba fur = who.body;
  Rgba light = who.detail;
  float s = static_cast<float>(stride);
  if (facing == 1) {
    pen.Lines({{29, 27}, {33.5f, 24}, {35.5f, 19.5f}}, 3.0f, Darker(fur, 0.1f));
    // The two darker legs are painted before the body and read as the far side; the lighter pair
    // after it is the near side. Near and far swing against each other: with stride 1 the far hind
    // foot goes to x 29.5 and the near one to 21.5. Moving these lines below the body would put
    // the far legs in front of it.
    pen.Line(26.5f, 30, 27.5f + 2 * s, 36, 2.4f, Darker(fur, 0.25f));
    pen.Line(15.5f, 30, 14.5f - 2 * s, 36, 2.4f, Darker(fur, 0.25f));
    pen.Ball(21.5f, 27.5f, 9.4f, 5.6f, fur, 0.35f);
    pen.Line(24.5f, 30, 23.5f - 2 * s, 36.2f, 2.6f, fur);
    pen.Line(17, 30, 18 + 2 * s, 36.2f, 2.6f, fur);
    pen.Ball(13, 19.5f, 5.8f, 5.2f, fur, 0.3f);
    pen.Poly({{9.5f, 19}, {3.6f, 21}, {4.4f, 23.6f}, {10.5f, 23.4f}}, light, 0.15f);
    pen.Ellipse(4.0f, 21.4f, 1.2f, 1.0f, Rgb(0x151515));
    pen.Poly({{13.5f, 15}, {15.8f, 8.6f}, {17.5f, 15.8f}}, fur, 0.2f);
    pen.Ellipse(11.2f, 18.4f, 1.2f, 0.9f, Rgb(0xF0D040));
    pen.Ellipse(11.0f, 18.4f, 0.4f, 0.8f, Eye());
    return;
  }
  pen.Lines({{25, 33}, {30.5f, 30}, {33, 24.5f}}, 3.0f, Darker(fur, 0.1f));
  pen.Ball(20, 29.2f, 7.6f, 6.8f, fur, 0.35f);
  // The sign of the stride picks the raised leg, and a zero stride leaves both down. The paws
  // further on repeat the same test, so a lifted leg ends at y 34.8 and its paw sits at 35.2.
  // Change both places together, or paw and leg will part.
  pen.Line(17.2f, 31, 17.2f, 36 - (s > 0 ? 1.2f : 0.0f), 3.0f, fur);
  pen.Line(22.8f, 31, 22.8f, 36 - (s < 0 ? 1.2f : 0.0f), 3.0f, fur);
  pen.Ellipse(17.2f, 36.4f - (s > 0 ? 1.2f : 0.0f), 2.0f, 1.1f, light);
  pen.Ellipse(22.8f, 36.4f - (s < 0 ? 1.2f : 0.0f), 2.0f, 1.1f, light);
  pen.Poly({{13.4f, 13.4f}, {12.4f, 5.2f}, {18, 11}}, fur, 0.2f);
  pen.Poly({{26.6f, 13.4f}, {27.6f, 5.2f}, {22, 11}}, fur, 0.2f);
  pen.Ball(20, 17.8f, 7.6f, 6.6f, fur, 0.3f);
  // Everything up to here is shared by the front and the back view; what follows is the face and
  // chest, which must not show from behind.
  if (facing == 3) return;
  pen.Poly({{14.2f, 13.2f}, {13.8f, 8}, {16.6f, 11.6f}}, Rgb(0xD89090), 0);
  pen.Poly({{25.8f, 13.2f}, {26.2f, 8}, {23.4f, 11.6f}}, Rgb(0xD89090), 0);
  pen.Poly({{15, 24.5f}, {20, 33}, {25, 24.5f}}, light, 0.1f);
  pen.Ball(20, 21.2f, 4.2f, 3.2f, light, 0.2f);
  pen.Ellipse(20, 19.4f, 1.5f, 1.1f, Rgb(0x151515));
  pen.Line(20, 20.4f, 20, 22, 0.4f, Rgb(0x151515));
  pen.Lines({{18.2f, 22.6f}, {20, 22}, {21.8f, 22.6f}}, 0.45f, Rgb(0x151515));
  for (float x : {16.4f, 23.6f}) {
    pen.Ellipse(x, 16.2f, 1.4f, 1.1f, Rgb(0xF0D040));
    pen.Ellipse(x, 16.2f, 0.45f, 1.0f, Eye());
  }
  if (detailed) {
    pen.Line(14.6f, 14.2f, 18, 15.2f, 0.5f, Darker(fur, 0.5f));
    pen.Line(25.4f, 14.2f, 22, 15.2f, 0.5f, Darker(fur, 0.5f));
  }
}

// There is no separate profile: facing 1 gives the same picture as the front, and the back differs
// only by leaving out the head part with its eyes and fangs.
void Spider(Pen& pen, const Character& who, int facing, int stride, bool) {
  Rgba body = who.body;
  Rgba leg = Darker(body, 0.3f);
  float s = static_cast<float>(stride);
  for (int i = 0; i < 4; ++i) {
    float fi = static_cast<float>(i);
    // Neighbouring legs get opposite signs, and the right side subtracts what the left side adds,
    // so the legs move in alternation. With stride 1 the first pair has its middle joints at y
    // 18.2 on the left and 15.8 on the right, the second pair at 19 and 21.4. The outer ends do
    // not depend on the stride, so the feet stay planted.
    float wobble = (i % 2 == 0 ? s : -s) * 1.2f;
    pen.Lines(
        {{17, 24 + fi * 1.6f}, {9 - fi * 0.6f, 17 + fi * 3.2f + wobble}, {4.5f + fi * 0.4f, 27 + fi * 3.0f}},
        1.3f, leg);
    pen.Lines({{23, 24 + fi * 1.6f},
               {31 + fi * 0.6f, 17 + fi * 3.2f - wobble},
               {35.5f - fi * 0.4f, 27 + fi * 3.0f}},
              1.3f, leg);
  }
  pen.Ball(20, 20.5f, 8.4f, 7.6f, body, 0.4f);
  pen.Poly({{20, 15.5f}, {22.6f, 19.5f}, {20, 23.5f}, {17.4f, 19.5f}}, who.detail, 0.1f);
  if (facing == 3) return;
  pen.Ball(20, 28.5f, 5.6f, 4.6f, Lighter(body, 0.08f), 0.35f);
  for (Point p : std::vector<Point>{{18.2f, 27.6f}, {21.8f, 27.6f}, {19.2f, 26.2f}, {20.8f, 26.2f}}) {
    pen.Ellipse(p.x, p.y, 0.8f, 0.8f, Rgb(0xFF3030));
  }
  pen.Poly({{18.2f, 31}, {18.8f, 34}, {19.6f, 31.2f}}, Rgb(0xF0F0E0), 0);
  pen.Poly({{21.8f, 31}, {21.2f, 34}, {20.4f, 31.2f}}, Rgb(0xF0F0E0), 0);
}

// Serves both the wyvern and the dragon. The flag adds one unit of size through big, slows the
// wing beat and thickens the tail, and in the front view it also adds fangs and, when detailed, a
// crest. A change to the shared coordinates alters both animals, so look at both after an edit.
void Winged(Pen& pen, const Character& who, int facing, int stride, bool detailed, bool dragon) {
  Rgba scale = who.body;
  Rgba belly = who.detail;
  Rgba membrane = Darker(scale, 0.25f);
  float flap = static_cast<float>(stride) * (dragon ? 1.2f : 2.0f);
  float big = dragon ? 1.0f : 0.0f;
  auto wing = [&](float m) {
    auto X = [&](float dx) { return 20 + m * dx; };
    pen.Poly({{X(4), 20},
              {X(10 + big), 6 - flap},
              {X(19.5f), 2.5f - flap + big},
              {X(19), 10},
              {X(17), 20},
              {X(14.5f), 17},
              {X(12), 24},
              {X(9), 20},
              {X(6), 26}},
             membrane, 0.3f);
    pen.Lines({{X(4), 20}, {X(10 + big), 6.5f - flap}, {X(19.5f), 3 - flap + big}}, 0.9f,
              Darker(scale, 0.45f));
    pen.Line(X(10 + big), 6.5f - flap, X(12), 23.5f, 0.5f, Darker(scale, 0.45f));
    pen.Line(X(10 + big), 6.5f - flap, X(17), 19.5f, 0.5f, Darker(scale, 0.45f));
  };
  if (facing == 1) {
    wing(1);
    pen.Lines({{26, 31}, {31, 33}, {35.5f, 30}, {37.5f, 26}}, dragon ? 3.4f : 2.6f, scale);
    pen.Ball(21.5f, 27.5f, 7.6f + big, 7.0f + big, scale, 0.35f);
    pen.Ellipse(19.5f, 29, 4.2f, 5.0f, belly);
    pen.Line(18, 33, 17 - flap, 37, 2.4f, scale);
    pen.Line(23.5f, 33, 24.5f + flap, 37, 2.4f, Darker(scale, 0.2f));
    pen.Ball(14.5f, 15 - big, 5.6f + big * 0.6f, 5.0f + big * 0.4f, scale, 0.3f);
    pen.Ball(9.5f, 17.5f - big, 3.8f + big * 0.4f, 2.7f, scale, 0.3f);
    pen.Poly({{16, 11 - big}, {21.5f, 5.5f - big}, {18.6f, 12.4f - big}}, Rgb(0xE8DCC0), 0.2f);
    pen.Ellipse(13.2f, 13.6f - big, 1.3f, 1.0f, Rgb(0xF8D040));
    pen.Ellipse(13.0f, 13.6f - big, 0.4f, 0.9f, Eye());
    pen.Ellipse(6.6f, 17.2f - big, 0.6f, 0.5f, Eye());
    return;
  }
  wing(-1);
  wing(1);
  // The tail shows only from behind and is drawn ahead of the body, which then covers its root at
  // y 31.
  if (facing == 3) {
    pen.Lines({{20, 31}, {22, 36}, {28, 38}}, dragon ? 3.4f : 2.6f, scale);
  }
  pen.Ball(20, 27.5f, 7.8f + big, 7.4f + big, scale, 0.35f);
  if (facing != 3) {
    pen.Ellipse(20, 29, 4.6f + big, 5.6f + big, belly);
    for (int i = 0; i < 3; ++i) {
      float y = 26.5f + 2.2f * static_cast<float>(i);
      pen.Line(16.5f - big, y, 23.5f + big, y, 0.4f, Darker(belly, 0.3f));
    }
  }
  // Only the sign of the flap matters here. It equals the sign of the stride, since both beat
  // factors are positive.
  pen.Line(16.5f, 33, 16.5f, 36.8f - (flap > 0 ? 0.8f : 0.0f), 2.6f, scale);
  pen.Line(23.5f, 33, 23.5f, 36.8f - (flap < 0 ? 0.8f : 0.0f), 2.6f, scale);
  pen.Ellipse(16.5f, 37, 2.0f, 0.9f, Darker(scale, 0.35f));
  pen.Ellipse(23.5f, 37, 2.0f, 0.9f, Darker(scale, 0.35f));
  // The face below is laid out in fractions of headR around headY, so one set of calls fits both
  // heads. The eyes, for example, sit at x 16.85 and 23.15 on the dragon and at 17.39 and 22.61 on
  // the wyvern.
  float headY = dragon ? 13.0f : 15.0f;
  float headR = dragon ? 7.0f : 5.8f;
  pen.Poly({{15.5f, headY - 3}, {11.5f, headY - 10 + big}, {17.5f, headY - 5}}, Rgb(0xE8DCC0), 0.2f);
  pen.Poly({{24.5f, headY - 3}, {28.5f, headY - 10 + big}, {22.5f, headY - 5}}, Rgb(0xE8DCC0), 0.2f);
  pen.Ball(20, headY, headR, headR * 0.88f, scale, 0.3f);
  if (facing == 3) return;
  pen.Ball(20, headY + headR * 0.55f, headR * 0.62f, headR * 0.42f, Lighter(scale, 0.1f), 0.25f);
  pen.Ellipse(18.6f, headY + headR * 0.45f, 0.55f, 0.4f, Eye());
  pen.Ellipse(21.4f, headY + headR * 0.45f, 0.55f, 0.4f, Eye());
  for (float x : {20 - headR * 0.45f, 20 + headR * 0.45f}) {
    pen.Ellipse(x, headY - headR * 0.15f, 1.4f, 1.1f, Rgb(0xF8D040));
    pen.Ellipse(x, headY - headR * 0.15f, 0.45f, 1.0f, Eye());
  }
  if (dragon) {
    pen.Poly({{16.6f, headY + headR * 0.8f}, {17.2f, headY + headR + 1.4f}, {17.8f, headY + headR * 0.8f}},
             Rgb(0xFFFFF0), 0);
    pen.Poly({{22.2f, headY + headR * 0.8f}, {22.8f, headY + headR + 1.4f}, {23.4f, headY + headR * 0.8f}},
             Rgb(0xFFFFF0), 0);
    if (detailed) {
      // Three crest spikes at x 17.5, 20 and 22.5. Their bases, at y 6.6, lie just inside the top
      // of the head at y 6.84 or above it in the shading, and the tips reach 4.4.
      for (int i = 0; i < 3; ++i) {
        float x = 17.5f + 2.5f * static_cast<float>(i);
        pen.Poly(
            {{x - 0.9f, headY - headR + 0.6f}, {x, headY - headR - 1.6f}, {x + 0.9f, headY - headR + 0.6f}},
            Darker(scale, 0.3f), 0.1f);
      }
    }
  }
}

void Ghost(Pen& pen, const Character& who, int facing, int stride, bool) {
  Rgba body = WithAlpha(who.body, 0.88f);
  float bob = static_cast<float>(stride) * 0.8f;
  // In profile the hem alone moves 2.5 to the right while the shoulders stay, so the cloth trails
  // behind a ghost that looks left. The bob, in contrast, is added to every y, the face included,
  // and lifts or lowers the figure as a whole.
  float sway = facing == 1 ? 2.5f : 0.0f;
  pen.Poly({{11.2f, 17 + bob},
            {28.8f, 17 + bob},
            {28 + sway, 30 + bob},
            {25.6f + sway, 27.6f + bob},
            {23 + sway, 32.5f + bob},
            {20 + sway, 28.8f + bob},
            {17 + sway, 32.8f + bob},
            {14.4f + sway, 28.4f + bob},
            {12 + sway, 31 + bob}},
           body, 0.25f);
  pen.Ball(20, 16.5f + bob, 8.8f, 8.6f, body, 0.3f);
  pen.Lines({{11.6f, 21 + bob}, {8.2f, 24 + bob}, {7.4f, 27.5f + bob}}, 2.0f, body);
  pen.Lines({{28.4f, 21 + bob}, {31.8f, 23.5f + bob}, {33, 26.5f + bob}}, 2.0f, body);
  if (facing == 3) return;
  float ex = facing == 1 ? -3.0f : 0.0f;
  if (facing == 1) {
    pen.Ellipse(16 + ex, 15.5f + bob, 1.5f, 2.4f, Rgb(0x101828));
  } else {
    pen.Ellipse(16.6f, 15.5f + bob, 1.7f, 2.6f, Rgb(0x101828));
    pen.Ellipse(23.4f, 15.5f + bob, 1.7f, 2.6f, Rgb(0x101828));
  }
  pen.Ellipse(20 + ex, 21 + bob, 1.6f, 2.0f, Rgb(0x101828));
}

void Cat(Pen& pen, const Character& who, int facing, int stride, bool) {
  Rgba fur = who.body;
  Rgba patch = who.detail;
  float s = static_cast<float>(stride);
  if (facing == 1) {
    pen.Lines({{25.5f, 31}, {29.5f, 28}, {30, 23.5f}}, 1.8f, fur);
    pen.Line(24, 32.5f, 25 + 1.6f * s, 36.4f, 1.8f, Darker(fur, 0.2f));
    pen.Line(16, 32.5f, 15 - 1.6f * s, 36.4f, 1.8f, Darker(fur, 0.2f));
    pen.Ball(20, 31.5f, 7.0f, 3.9f, fur, 0.3f);
    pen.Ellipse(22.5f, 30.5f, 2.6f, 2.0f, patch);
    pen.Line(22.5f, 33, 21.5f - 1.6f * s, 36.6f, 1.9f, fur);
    pen.Line(17.5f, 33, 18.5f + 1.6f * s, 36.6f, 1.9f, fur);
    pen.Ball(13.4f, 26.5f, 4.6f, 4.2f, fur, 0.3f);
    pen.Poly({{12, 23}, {12.4f, 18.6f}, {15.4f, 22.6f}}, fur, 0.15f);
    pen.Ellipse(10.8f, 26.2f, 0.9f, 1.0f, Rgb(0x40A040));
    pen.Ellipse(9.0f, 28.0f, 0.5f, 0.4f, Rgb(0xE07080));
    return;
  }
  pen.Lines({{24, 34}, {28.5f, 31.5f}, {29, 26}}, 1.8f, fur);
  pen.Ball(20, 31.8f, 5.4f, 5.0f, fur, 0.3f);
  pen.Ellipse(20, 36.2f, 1.4f, 1.0f, Lighter(fur, 0.3f));
  pen.Ellipse(17.3f, 36.2f - (s > 0 ? 0.7f : 0.0f), 1.5f, 1.0f, Lighter(fur, 0.3f));
  pen.Ellipse(22.7f, 36.2f - (s < 0 ? 0.7f : 0.0f), 1.5f, 1.0f, Lighter(fur, 0.3f));
  pen.Poly({{15, 22.5f}, {14.8f, 17}, {18.6f, 20.4f}}, fur, 0.15f);
  pen.Poly({{25, 22.5f}, {25.2f, 17}, {21.4f, 20.4f}}, fur, 0.15f);
  pen.Ball(20, 24.5f, 5.8f, 5.0f, fur, 0.3f);
  // Placed after the head and before the early return, so that the patch also shows from behind.
  // The eyes come later because the right one overlaps the patch and would otherwise be partly
  // covered.
  pen.Ellipse(22.6f, 22.6f, 2.6f, 2.2f, patch);
  if (facing == 3) return;
  pen.Ellipse(17.7f, 24.2f, 1.0f, 1.3f, Rgb(0x40A040));
  pen.Ellipse(22.3f, 24.2f, 1.0f, 1.3f, Rgb(0x40A040));
  pen.Ellipse(17.7f, 24.2f, 0.35f, 1.1f, Eye());
  pen.Ellipse(22.3f, 24.2f, 0.35f, 1.1f, Eye());
  pen.Ellipse(20, 26.3f, 0.6f, 0.45f, Rgb(0xE07080));
  pen.Line(15, 26.6f, 11.4f, 26, 0.3f, Rgb(0x404040));
  pen.Line(25, 26.6f, 28.6f, 26, 0.3f, Rgb(0x404040));
}

void Golem(Pen& pen, const Character& who, int facing, int stride, bool detailed) {
  Rgba stone = who.body;
  Rgba moss = who.detail;
  float s = static_cast<float>(stride);
  bool side = facing == 1;
  // Slims the figure for the side view by moving edges inwards: the torso shrinks from 10.5..29.5
  // to 13.5..26.5 and the head from 14..26 to 15.5..24.5. The legs close up too, from a gap of 2
  // to one of 0.2.
  float narrow = side ? 3.0f : 0.0f;
  pen.RoundRect(13 + narrow * 0.5f, 29.5f, 19 + narrow * 0.3f, 37 - (s > 0 ? 1 : 0), 1.2f,
                Darker(stone, 0.15f), 0.3f);
  pen.RoundRect(21 - narrow * 0.3f, 29.5f, 27 - narrow * 0.5f, 37 - (s < 0 ? 1 : 0), 1.2f,
                Darker(stone, 0.15f), 0.3f);
  pen.RoundRect(10.5f + narrow, 16.5f, 29.5f - narrow, 31, 2.4f, stone, 0.35f);
  if (!side) {
    // From the front and back the arms slide up and down against each other: with stride 1 the
    // left one covers y 19.5 to 34 and the right one 17.5 to 32. In profile a single arm swings
    // sideways instead, by 2 per unit of stride.
    pen.RoundRect(5.5f, 18.5f + s, 11.5f, 33 + s, 2.2f, Darker(stone, 0.05f), 0.35f);
    pen.RoundRect(28.5f, 18.5f - s, 34.5f, 33 - s, 2.2f, Darker(stone, 0.05f), 0.35f);
  } else {
    pen.RoundRect(16.5f - 2 * s, 19, 22.5f - 2 * s, 33.5f, 2.2f, Darker(stone, 0.05f), 0.35f);
  }
  pen.Ellipse(16, 19.5f, 3.2f, 1.6f, WithAlpha(moss, 0.85f));
  pen.RoundRect(14 + narrow * 0.5f, 5.5f, 26 - narrow * 0.5f, 17, 2.0f, Lighter(stone, 0.05f), 0.3f);
  if (facing == 3) return;
  float ex = side ? -2.2f : 0.0f;
  pen.RoundRect(15.6f + ex, 10, 24.4f + ex, 12, 0.6f, Rgb(0x101418), 0);
  pen.Ellipse(17.6f + ex, 11, 1.2f, 0.7f, Rgb(0x60F0FF));
  if (!side) pen.Ellipse(22.4f, 11, 1.2f, 0.7f, Rgb(0x60F0FF));
  Rgba crack = Darker(stone, 0.45f);
  pen.Lines({{18, 20}, {19.5f, 23}, {18.5f, 26}, {20.5f, 28.5f}}, 0.5f, crack);
  if (detailed) {
    pen.Lines({{24.5f, 7}, {23, 9}, {24, 11.5f}}, 0.35f, crack);
    pen.Lines({{26, 21}, {24.5f, 24}}, 0.35f, crack);
  }
}

// A wooden notice board on two posts: the same from every side but the back, where no paper is.
void Signpost(Pen& pen, const Character& who, int facing, bool detailed) {
  Rgba wood = who.body;
  Rgba paper = who.detail;
  pen.RoundRect(13.2f, 20, 15.2f, 37.4f, 0.5f, Darker(wood, 0.2f), 0.3f);
  pen.RoundRect(24.8f, 20, 26.8f, 37.4f, 0.5f, Darker(wood, 0.2f), 0.3f);
  pen.Poly({{8, 9.5f}, {20, 5}, {32, 9.5f}}, Darker(wood, 0.35f), 0.2f);
  pen.RoundRect(8.5f, 9.5f, 31.5f, 24.5f, 1.0f, wood, 0.3f);
  if (facing == 3) {
    pen.Line(10, 14, 30, 14, 0.4f, Darker(wood, 0.3f));
    pen.Line(10, 19, 30, 19, 0.4f, Darker(wood, 0.3f));
    return;
  }
  float inset = facing == 1 ? 1.5f : 0.0f;
  pen.RoundRect(10.5f + inset, 11.3f, 29.5f - inset, 22.8f, 0.4f, paper, 0.12f);
  Rgba ink = Rgb(0x2A2018);
  for (int i = 0; i < 4; ++i) {
    float y = 13.4f + 2.4f * static_cast<float>(i);
    // The fourth line of writing stops at x 22 rather than 27.5, which leaves room for the two
    // squares that start at 22.4. Without detail the strokes are thicker, 0.8 against 0.55.
    pen.Line(12.5f + inset, y, (i == 3 ? 22 : 27.5f) - inset, y, detailed ? 0.55f : 0.8f, ink);
  }
  // Arrow keys drawn on the paper: what it is about.
  if (detailed) {
    pen.RoundRect(25, 19.6f, 27.4f, 22, 0.3f, Rgb(0x3060C0), 0);
    pen.RoundRect(22.4f, 19.6f, 24.8f, 22, 0.3f, Rgb(0x3060C0), 0);
  }
}

}  // namespace

void DrawCreature(Canvas& layer, const Character& who, int facing, int stride, Xf xf, bool detailed) {
  // The mirror flag is toggled, not set, so a transform that is already mirrored turns back to
  // normal. Since xf is passed by value, the caller's copy is unaffected. This must come before
  // the pen is made, which needs the final transform, and it means that the drawing functions do
  // not have to handle facing 2.
  if (facing == 2) {
    xf.mirror = !xf.mirror;
    facing = 1;
  }
  Pen pen(layer, xf);
  switch (who.creature) {
    case Creature::Slime:
      Slime(pen, who, facing, stride, detailed);
      break;
    case Creature::Rat:
      Rat(pen, who, facing, stride, detailed);
      break;
    case Creature::Bat:
      Bat(pen, who, facing, stride, detailed);
      break;
    case Creature::Wolf:
      Wolf(pen, who, facing, stride, detailed);
      break;
    case Creature::Spider:
      Spider(pen, who, facing, stride, detailed);
      break;
    case Creature::Wyvern:
      Winged(pen, who, facing, stride, detailed, false);
      break;
    case Creature::Dragon:
      Winged(pen, who, facing, stride, detailed, true);
      break;
    case Creature::Ghost:
      Ghost(pen, who, facing, stride, detailed);
      break;
    case Creature::Cat:
      Cat(pen, who, facing, stride, detailed);
      break;
    case Creature::Golem:
      Golem(pen, who, facing, stride, detailed);
      break;
    case Creature::Signpost:
      Signpost(pen, who, facing, detailed);
      break;
  }
}

}  // namespace picture_gen
