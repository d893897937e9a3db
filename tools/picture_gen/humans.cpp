// People: a chibi figure (big head, short body) in four facings and three walking strides.
#include <cmath>

#include "picture_gen/figures.h"

namespace picture_gen {

namespace {

// Draws one person as overlapping shapes in figure space, where larger y is lower and x 20 is the
// middle of the body. DrawHuman picks the scale, turns a right-facing request into a mirrored
// left-facing one, then calls the part helpers from the farthest layer to the nearest, so later
// shapes cover earlier ones. The helpers agree with each other only through fixed coordinates,
// such as the torso top at y 21 and the head centre here. Moving one of these numbers means
// checking the shapes that tuck under it or lie over it.
constexpr float kHeadX = 20, kHeadY = 13.2f, kHeadRx = 8.4f, kHeadRy = 8.0f;

// Samples an ellipse at steps + 1 points, both ends included; steps divides, so it must be at
// least 1. Because y grows downward, 180 is the left end, 270 the top and 360 the right end, so
// 180 to 360 runs over the top from left to right. Angles past 360 simply continue: 380 lies 20
// degrees below the right end.
std::vector<Point> Arc(float cx, float cy, float rx, float ry, float fromDegrees, float toDegrees,
                       int steps) {
  std::vector<Point> points;
  for (int i = 0; i <= steps; ++i) {
    float a = (fromDegrees + (toDegrees - fromDegrees) * static_cast<float>(i) / static_cast<float>(steps)) *
              3.14159265f / 180.0f;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return points;
}

// Continues an outline with more corners. The order matters: after an arc that ends on the right,
// the added points have to run back to the left, or the polygon crosses itself.
void Append(std::vector<Point>& to, const std::vector<Point>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The slight lift that helmets and shoulder plates get; their callers pair it with a stronger
// shade value than cloth has.
Rgba Metal(Rgba c) {
  return Lighter(c, 0.1f);
}

// Torso measurements that DrawHuman works out once from build and facing, so that Torso and the
// front-view arms use the same edges.
struct Body {
  float half;  // half width of the torso seen from the front
  float cx;    // centre of the torso
  // True in profile, where half is already narrowed and Torso leaves out the neckline.
  bool side;
};

// Legs from hip height (y 29.5) to the shoes. Bones swaps trousers for thin legs in the skin
// colour, and its feet are darkened less than shoes are.
void Legs(Pen& pen, const HumanLook& look, int facing, int stride) {
  Rgba legs = look.garment == Garment::Bones ? look.skin : look.bottom;
  Rgba shoes = look.garment == Garment::Bones ? Darker(look.skin, 0.2f) : Darker(look.bottom, 0.45f);
  float width = look.garment == Garment::Bones ? 1.6f : 3.3f;
  if (facing == 1 || facing == 2) {
    float s = static_cast<float>(stride);
    // The two feet swing in opposite directions around the hips: stride 1 puts the back foot at x
    // 23.6 and the front foot at 16.4, stride -1 at 17.6 and 22.4. With stride 0 they stay 1.2
    // apart, so both legs remain visible.
    float backFoot = 20.6f + 3.0f * s;
    float frontFoot = 19.4f - 3.0f * s;
    // The far leg goes first and darker, so the near leg passes in front of it. The shoes sit 0.8
    // left of the ankle because the profile looks left.
    pen.Line(20.6f, 29.5f, backFoot, 35.4f, width, Darker(legs, 0.25f));
    pen.Ellipse(backFoot - 0.8f, 36.2f, 2.3f, 1.2f, Darker(shoes, 0.2f));
    pen.Line(19.4f, 29.5f, frontFoot, 35.4f, width, legs);
    pen.Ellipse(frontFoot - 0.8f, 36.2f, 2.3f, 1.2f, shoes);
    return;
  }
  // Seen from the front or back a step has no sideways movement, so it shows as a raised foot:
  // stride 1 lifts the foot on the picture's left by 1.4, stride -1 the other one. Leg end and
  // shoe subtract the same lift to stay joined.
  float liftLeft = stride > 0 ? 1.4f : 0.0f;
  float liftRight = stride < 0 ? 1.4f : 0.0f;
  pen.Line(17.5f, 29.5f, 17.4f, 35.3f - liftLeft, width, legs);
  pen.Line(22.5f, 29.5f, 22.6f, 35.3f - liftRight, width, legs);
  pen.Ellipse(17.3f, 36.1f - liftLeft, 2.2f, 1.3f, shoes);
  pen.Ellipse(22.7f, 36.1f - liftRight, 2.2f, 1.3f, shoes);
}

// The cape has two layers, and the caller chooses by facing. The one over the back has fold lines
// and must come after torso and arms; the other is darker and must come before them, so that only
// its wider edges show, reaching x 10.8 to 29.2 at the hem against 13.5 to 26.5 for a normal
// torso.
void Cape(Pen& pen, const HumanLook& look, bool overBack) {
  if (!look.cape) return;
  if (overBack) {
    pen.Poly({{13.2f, 21}, {26.8f, 21}, {28.6f, 35.6f}, {11.4f, 35.6f}}, look.capeColor, 0.3f);
    pen.Line(17, 23, 16, 34.5f, 0.5f, Darker(look.capeColor, 0.35f));
    pen.Line(23, 23, 24, 34.5f, 0.5f, Darker(look.capeColor, 0.35f));
  } else {
    pen.Poly({{13.4f, 21.5f}, {26.6f, 21.5f}, {29.2f, 34.8f}, {10.8f, 34.8f}}, Darker(look.capeColor, 0.15f),
             0.3f);
  }
}

void Wings(Pen& pen, const HumanLook& look, int facing) {
  if (!look.wings) return;
  Rgba c = look.wingColor;
  // One outline serves both wings: offsets from x 20 are negated for the left one, so the tip at
  // offset 15.5 lands on x 4.5 or 35.5. The inner end at offset 4 lies within the torso's width
  // and is covered when the torso is drawn later.
  auto wing = [&](bool left) {
    float m = left ? -1.0f : 1.0f;
    auto X = [&](float dx) { return 20 + m * dx; };
    pen.Poly({{X(4), 21},
              {X(15.5f), 9.5f},
              {X(18.5f), 13},
              {X(17), 20.5f},
              {X(15), 19},
              {X(14), 25},
              {X(11.5f), 22.5f},
              {X(9.5f), 27},
              {X(6), 24}},
             c, 0.25f);
    pen.Line(X(4), 21, X(15.5f), 9.5f, 0.6f, Darker(c, 0.4f));
  };
  if (facing == 1 || facing == 2) {
    // In profile just the wing on the right is drawn, which is behind the back of a figure looking
    // left.
    wing(false);
  } else {
    wing(true);
    wing(false);
  }
}

// Clothes between neck and hem, built from the edges l and r so that they follow the narrower
// profile and the broader Large build. Details use the same edges or b.cx, never a fixed x.
void Torso(Pen& pen, const HumanLook& look, const Body& b) {
  float l = b.cx - b.half, r = b.cx + b.half;
  Rgba top = look.top;
  switch (look.garment) {
    case Garment::Robe:
      // The hem widens by 1.8 on each side and drops to y 36.3, low enough to hide the legs and
      // leave just the lower part of the shoes visible.
      pen.Poly({{l + 0.4f, 21}, {r - 0.4f, 21}, {r + 1.8f, 36.3f}, {l - 1.8f, 36.3f}}, top, 0.25f);
      pen.Line(l - 1.6f, 35.7f, r + 1.6f, 35.7f, 0.9f, look.accent);
      pen.Line(l + 0.3f, 27.3f, r - 0.3f, 27.3f, 1.2f, look.accent);
      break;
    case Garment::Dress:
      pen.Poly({{l + 0.8f, 21},
                {r - 0.8f, 21},
                {r - 0.4f, 27},
                {r + 2.6f, 35.4f},
                {l - 2.6f, 35.4f},
                {l + 0.4f, 27}},
               top, 0.25f);
      pen.Line(l + 0.6f, 26.6f, r - 0.6f, 26.6f, 1.0f, look.accent);
      // The apron flag is read in this case alone, so it has no effect with other garments.
      if (look.apron) {
        pen.Poly({{b.cx - 3.8f, 26.8f}, {b.cx + 3.8f, 26.8f}, {b.cx + 4.8f, 34}, {b.cx - 4.8f, 34}},
                 Rgb(0xF6F2E6), 0.1f);
      }
      break;
    case Garment::Bones: {
      Rgba bone = look.skin;
      // The dark chest goes down first so that spine and ribs stand out against it. The four ribs
      // fall at y 22.9, 24.7, 26.5 and 28.3, all inside the chest, which ends at 29.5.
      pen.RoundRect(l + 1.2f, 21, r - 1.2f, 29.5f, 2.0f, Rgb(0x2A2430), 0.1f);
      pen.Line(b.cx, 21, b.cx, 30, 1.3f, bone);
      for (int i = 0; i < 4; ++i) {
        float y = 22.3f + 1.8f * static_cast<float>(i);
        pen.Line(l + 1.8f, y + 0.6f, r - 1.8f, y + 0.6f, 0.9f, bone);
      }
      pen.Ellipse(b.cx, 30, b.half - 1.5f, 1.6f, bone);
      break;
    }
    default: {
      // Tunic, armor, coat and rags share this block of cloth or metal; the branches below add
      // what tells them apart. A new Garment value without its own case would also be drawn this
      // way.
      pen.RoundRect(l, 21, r, 30.8f, 2.4f, top, look.garment == Garment::Armor ? 0.35f : 0.22f);
      if (look.garment == Garment::Rags) {
        pen.Poly({{l, 29},
                  {r, 29},
                  {r + 0.5f, 31.5f},
                  {r - 2, 32.6f},
                  {b.cx + 2, 31},
                  {b.cx, 32.8f},
                  {b.cx - 2, 31},
                  {l + 2, 32.6f},
                  {l - 0.5f, 31.5f}},
                 Darker(top, 0.1f), 0.2f);
      }
      if (look.garment == Garment::Coat) {
        // The coat's skirt runs below the torso block and is notched at the middle: the opening
        // starts at y 30.5 and is 2.2 wide at the hem, where the legs drawn earlier show through.
        pen.Poly({{l - 0.2f, 27},
                  {r + 0.2f, 27},
                  {r + 1.2f, 34.4f},
                  {b.cx + 1.1f, 34.4f},
                  {b.cx, 30.5f},
                  {b.cx - 1.1f, 34.4f},
                  {l - 1.2f, 34.4f}},
                 Darker(top, 0.08f), 0.25f);
      }
      if (look.garment == Garment::Armor) {
        pen.Line(b.cx, 22.5f, b.cx, 28, 0.6f, Lighter(top, 0.5f));
      }
      if (!b.side && look.garment != Garment::Armor) {
        pen.Poly({{b.cx - 1.8f, 21}, {b.cx, 23.4f}, {b.cx + 1.8f, 21}}, look.skin, 0.0f);
      }
      // The belt comes last because it covers the upper edge of the rags' torn hem at y 29 and
      // crosses the coat's skirt.
      pen.Line(l + 0.2f, 28.9f, r - 0.2f, 28.9f, 1.3f, look.accent);
      break;
    }
  }
}

// Draws an arm from the shoulder (sx, sy) to the hand (hx, hy). The sleeve stops 0.8 above the
// hand's centre and the hand is drawn over its end, so the joint does not show. An arm behind the
// body is darkened and gets no shoulder plate.
void Arm(Pen& pen, const HumanLook& look, float sx, float sy, float hx, float hy, bool behind) {
  Rgba sleeve = look.garment == Garment::Bones ? look.skin : look.top;
  if (behind) sleeve = Darker(sleeve, 0.25f);
  float width = look.garment == Garment::Bones ? 1.4f : 3.0f;
  pen.Line(sx, sy, hx, hy - 0.8f, width, sleeve);
  if (look.garment == Garment::Armor && !behind) pen.Ball(sx, sy + 0.6f, 2.6f, 2.1f, Metal(look.top), 0.45f);
  pen.Ball(hx, hy, 1.5f, 1.5f, behind ? Darker(look.skin, 0.2f) : look.skin, 0.25f);
}

void Ears(Pen& pen, const HumanLook& look, bool side) {
  if (look.pointedEars) {
    if (side) {
      pen.Poly({{22.5f, 12.8f}, {29.5f, 9.2f}, {23.2f, 17}}, look.skin, 0.15f);
    } else {
      pen.Poly({{12.4f, 12.6f}, {6.2f, 9.6f}, {12.2f, 17.2f}}, look.skin, 0.15f);
      pen.Poly({{27.6f, 12.6f}, {33.8f, 9.6f}, {27.8f, 17.2f}}, look.skin, 0.15f);
    }
  }
  if (look.fins) {
    pen.Poly({{15.5f, 6.8f}, {20, 0.6f}, {24.5f, 6.8f}}, Darker(look.skin, 0.15f), 0.2f);
    if (!side) {
      pen.Poly({{12, 12}, {8.4f, 10}, {9.4f, 16.5f}, {12, 16}}, Darker(look.skin, 0.15f), 0.2f);
      pen.Poly({{28, 12}, {31.6f, 10}, {30.6f, 16.5f}, {28, 16}}, Darker(look.skin, 0.15f), 0.2f);
    }
  }
}

// The same pair serves every facing. It is drawn over the hair but under the hat, so the bases
// look rooted in the hair and a hat can cover them.
void Horns(Pen& pen, const HumanLook& look) {
  if (!look.horns) return;
  Rgba horn = Rgb(0xE8DCC0);
  pen.Poly({{14.2f, 7.6f}, {10.6f, 1.0f}, {12.2f, 0.6f}, {16.8f, 6.0f}}, horn, 0.3f);
  pen.Poly({{25.8f, 7.6f}, {29.4f, 1.0f}, {27.8f, 0.6f}, {23.2f, 6.0f}}, horn, 0.3f);
}

// Hair drawn behind the head (long styles, the back of the head).
void HairBehind(Pen& pen, const HumanLook& look, int facing) {
  // Hair at the back is a little darker than the front hair, which keeps the two layers apart
  // where they meet. Styles that fall to the default have nothing behind the head.
  Rgba h = Darker(look.hair, 0.12f);
  bool side = facing == 1 || facing == 2;
  switch (look.hairStyle) {
    case HairStyle::Long:
      if (side) {
        pen.Poly({{21, 8}, {28.6f, 12}, {28.8f, 26.5f}, {21.5f, 25.5f}}, h, 0.2f);
      } else {
        pen.RoundRect(11.2f, 9.5f, 28.8f, 26.8f, 4.0f, h, 0.2f);
      }
      break;
    case HairStyle::Bob:
      if (!side) pen.RoundRect(11, 9.5f, 29, 20.5f, 4.0f, h, 0.2f);
      break;
    case HairStyle::Ponytail:
      if (side) {
        pen.Poly({{25.5f, 10}, {31.5f, 13}, {30.5f, 23.5f}, {27.5f, 19}}, h, 0.25f);
      } else if (facing == 3) {
        pen.Poly({{18.5f, 12}, {21.5f, 12}, {22.5f, 24.5f}, {20, 26.5f}, {17.5f, 24.5f}}, h, 0.25f);
      } else {
        pen.Ellipse(28.5f, 12.5f, 2.4f, 4.5f, h);
      }
      break;
    case HairStyle::TwinTails:
      if (!side) {
        pen.Poly({{11.5f, 10}, {8.4f, 12.5f}, {7.6f, 22}, {10, 25}, {12.5f, 16}}, h, 0.25f);
        pen.Poly({{28.5f, 10}, {31.6f, 12.5f}, {32.4f, 22}, {30, 25}, {27.5f, 16}}, h, 0.25f);
      } else {
        pen.Poly({{24.5f, 10}, {29.5f, 12.5f}, {29.8f, 23}, {27, 25}, {25.5f, 16}}, h, 0.25f);
      }
      break;
    default:
      break;
  }
}

// Hair lying over the finished head, with one outline per view. It has to follow Face, because
// fringe and side locks overlap the forehead and cheeks.
void HairFront(Pen& pen, const HumanLook& look, int facing) {
  Rgba h = look.hair;
  bool side = facing == 1 || facing == 2;
  // None still leaves some hair: a tuft at each temple from the front, a patch behind the ear in
  // profile, and a band around the lower back of the head. The band's arc from 10 to 170 degrees
  // passes through the bottom, so the crown stays bare.
  if (look.hairStyle == HairStyle::None) {
    if (!side && facing != 3) {
      pen.Ellipse(11.8f, 13.8f, 1.2f, 2.2f, h);
      pen.Ellipse(28.2f, 13.8f, 1.2f, 2.2f, h);
    } else if (facing == 3) {
      pen.Poly(Arc(20, 13.5f, 8.6f, 7.6f, 10, 170, 10), h, 0.2f);
    } else {
      pen.Ellipse(24.5f, 14.5f, 2.2f, 3.0f, h);
    }
    return;
  }
  bool spiky = look.hairStyle == HairStyle::Spiky;
  if (facing == 3) {
    // The arc starts 20 degrees below the left side at about (11.4, 15.8), goes over the crown and
    // ends at (28.6, 15.8). The three added points then return from right to left along the nape.
    std::vector<Point> back = Arc(20, 12.8f, 9.2f, 8.9f, 160, 380, 16);
    back.push_back({27.2f, 19.2f});
    back.push_back({20, 20.6f});
    back.push_back({12.8f, 19.2f});
    pen.Poly(back, h, 0.25f);
    if (spiky) {
      for (int i = 0; i < 5; ++i) {
        // Five spikes with centres at x 13, 16.5, 20, 23.5 and 27. The i % 2 term puts every
        // second tip one unit lower, so the row looks uneven.
        float x = 13 + 3.5f * static_cast<float>(i);
        pen.Poly({{x - 2, 7}, {x + 0.5f, 1.2f + static_cast<float>(i % 2)}, {x + 2, 7}}, h, 0.2f);
      }
    }
    if (look.hairStyle == HairStyle::Bun) pen.Ball(20, 4.6f, 3.6f, 3.3f, h);
    // The torso has already covered the long hair from HairBehind between the shoulders, so the
    // back view lays it down again on top of the clothes.
    if (look.hairStyle == HairStyle::Long) pen.RoundRect(11.4f, 14, 28.6f, 27, 3.0f, h, 0.25f);
    return;
  }
  if (side) {
    // Runs from the forehead at 195 degrees over the crown to the neck at 420, which is 60 degrees
    // below the horizontal at the back. The added points come forward again along the hairline and
    // keep the face on the left free.
    std::vector<Point> cap = Arc(20.6f, 12.6f, 9.0f, 8.7f, 195, 420, 16);
    cap.push_back({23.6f, 19.2f});
    cap.push_back({22.6f, 14.8f});
    cap.push_back({19.5f, 10.8f});
    cap.push_back({15.5f, 11.4f});
    cap.push_back({12.6f, 13.4f});
    pen.Poly(cap, h, 0.25f);
    if (spiky) {
      pen.Poly({{13, 8}, {9.8f, 6.2f}, {14.5f, 5.5f}}, h, 0.2f);
      pen.Poly({{17, 5}, {16.5f, 0.8f}, {21, 4.2f}}, h, 0.2f);
      pen.Poly({{23, 5}, {26.8f, 1.5f}, {26.4f, 6.4f}}, h, 0.2f);
      pen.Poly({{27.4f, 9}, {31.2f, 8.5f}, {28.4f, 13}}, h, 0.2f);
    }
    if (look.hairStyle == HairStyle::Bun) pen.Ball(23.5f, 5.2f, 3.5f, 3.2f, h);
    if (look.hairStyle == HairStyle::Long)
      pen.Poly({{23.5f, 13}, {28.8f, 14}, {28.6f, 26.5f}, {23.2f, 25}}, h, 0.25f);
    return;
  }
  // The upper edge goes from left to right, so both lists below start at the right temple and
  // zigzag back to the left. Their higher points are the gaps between strands where the forehead
  // shows.
  std::vector<Point> fringe = Arc(20, 12.6f, 9.1f, 8.8f, 180, 360, 16);
  if (spiky) {
    Append(fringe, {{28.6f, 15.8f},
                    {27, 11.6f},
                    {25.2f, 14.2f},
                    {23.4f, 10.6f},
                    {21.2f, 13.6f},
                    {19.4f, 10.4f},
                    {17.2f, 13.6f},
                    {15.2f, 10.8f},
                    {13.6f, 14.4f},
                    {11.4f, 15.8f}});
  } else {
    Append(fringe, {{28.5f, 15.6f},
                    {27.2f, 12},
                    {25, 12.4f},
                    {23, 10.9f},
                    {20.6f, 12.1f},
                    {18.4f, 10.8f},
                    {16, 12.2f},
                    {13.6f, 11.8f},
                    {11.5f, 15.6f}});
  }
  pen.Poly(fringe, h, 0.25f);
  if (spiky) {
    pen.Poly({{12.2f, 9}, {8.4f, 6.8f}, {13.4f, 5.6f}}, h, 0.2f);
    pen.Poly({{16, 5.4f}, {15.2f, 0.8f}, {19.4f, 4.2f}}, h, 0.2f);
    pen.Poly({{21, 4.2f}, {24.4f, 0.6f}, {24.6f, 5.2f}}, h, 0.2f);
    pen.Poly({{26.6f, 5.6f}, {31.4f, 6.4f}, {27.8f, 9.2f}}, h, 0.2f);
  }
  // These locks reach down to y 23.5, past the top of the torso, and therefore hang in front of
  // the shoulders.
  if (look.hairStyle == HairStyle::Long || look.hairStyle == HairStyle::TwinTails) {
    pen.Poly({{11.5f, 12}, {13.8f, 12.6f}, {13.6f, 22.5f}, {10.8f, 23.5f}}, h, 0.25f);
    pen.Poly({{28.5f, 12}, {26.2f, 12.6f}, {26.4f, 22.5f}, {29.2f, 23.5f}}, h, 0.25f);
  }
  if (look.hairStyle == HairStyle::Bob) {
    pen.Poly({{11.4f, 12}, {13.8f, 12.6f}, {14, 19.8f}, {11, 20.2f}}, h, 0.25f);
    pen.Poly({{28.6f, 12}, {26.2f, 12.6f}, {26, 19.8f}, {29, 20.2f}}, h, 0.25f);
  }
  if (look.hairStyle == HairStyle::Bun) pen.Ball(20, 4.4f, 3.6f, 3.3f, h);
}

// Features for the front and profile views; the caller skips it from behind. A skull is tested
// first, then glowing eyes, and both return early, so beard, glasses, patch and the other extras
// appear on ordinary faces only.
void Face(Pen& pen, const HumanLook& look, int facing, bool detailed) {
  bool side = facing == 1 || facing == 2;
  Rgba dark = Rgb(0x2A1A14);
  if (look.skull) {
    if (side) {
      pen.Ellipse(15.6f, 14.4f, 1.9f, 2.1f, Rgb(0x1A1010));
      pen.Ellipse(15.6f, 14.6f, 0.6f, 0.6f, Rgb(0xFF4030));
      pen.Line(12.6f, 19, 16.8f, 19, 0.8f, dark);
    } else {
      pen.Ellipse(16.3f, 14.4f, 2.1f, 2.3f, Rgb(0x1A1010));
      pen.Ellipse(23.7f, 14.4f, 2.1f, 2.3f, Rgb(0x1A1010));
      pen.Ellipse(16.3f, 14.7f, 0.65f, 0.65f, Rgb(0xFF4030));
      pen.Ellipse(23.7f, 14.7f, 0.65f, 0.65f, Rgb(0xFF4030));
      pen.Poly({{20, 16.6f}, {19, 18.2f}, {21, 18.2f}}, Rgb(0x1A1010), 0);
      pen.Line(16.6f, 19.6f, 23.4f, 19.6f, 0.8f, dark);
      for (int i = 0; i < 5; ++i) {
        // Five short strokes at x 17.3 to 22.7, 1.35 apart, cross the mouth line and divide it
        // into teeth.
        float x = 17.3f + 1.35f * static_cast<float>(i);
        pen.Line(x, 18.9f, x, 20.3f, 0.35f, dark);
      }
    }
    return;
  }
  if (look.glowingEyes) {
    // The face sinks into shadow under the hat or hood; only the eyes shine.
    if (side) {
      // The shadow is three quarters opaque, so some of the skin still comes through. The eyes
      // follow it at full strength; drawn before it they would be dimmed.
      pen.Ellipse(16.5f, 15.5f, 5.2f, 5.6f, WithAlpha(Rgb(0x1A1426), 0.75f));
      pen.Ellipse(15.4f, 14.6f, 1.1f, 0.8f, Rgb(0xFFE860));
    } else {
      pen.Ellipse(20, 15.6f, 7.4f, 6.0f, WithAlpha(Rgb(0x1A1426), 0.75f));
      pen.Ellipse(17, 14.8f, 1.2f, 0.85f, Rgb(0xFFE860));
      pen.Ellipse(23, 14.8f, 1.2f, 0.85f, Rgb(0xFFE860));
    }
    return;
  }
  // Eye parts are stacked from large to small: white, iris, pupil, highlight, then the lash line.
  // At small size a single dark oval with a highlight stands in for them, so the feminine flag,
  // which thickens the lash line, shows in detailed drawings only.
  auto eye = [&](float x, float y) {
    if (detailed) {
      pen.Ellipse(x, y, 1.55f, 1.95f, Rgb(0xFFFFFF));
      pen.Ellipse(x, y + 0.15f, 1.2f, 1.65f, look.eyes);
      pen.Ellipse(x, y + 0.3f, 0.65f, 0.95f, Darker(look.eyes, 0.7f));
      pen.Ellipse(x - 0.45f, y - 0.55f, 0.45f, 0.45f, Rgb(0xFFFFFF));
      pen.Line(x - 1.8f, y - 1.7f, x + 1.7f, y - 1.9f, look.feminine ? 0.7f : 0.5f, dark);
    } else {
      pen.Ellipse(x, y, 1.25f, 1.8f, Darker(look.eyes, 0.35f));
      pen.Ellipse(x - 0.4f, y - 0.6f, 0.5f, 0.5f, Rgb(0xFFFFFF));
    }
  };
  if (side) {
    eye(15.4f, 14.6f);
    // The nose is a bump in the skin colour that reaches x 10.8, past the head's edge at about
    // 11.7 on that height, and so breaks the round outline.
    pen.Ellipse(11.8f, 15.9f, 1.0f, 1.1f, look.skin);
    pen.Line(13.2f, 18.6f, 14.8f, 18.6f, 0.6f, Rgb(0x8A3A2A));
    if (detailed) pen.Line(14.2f, 11.6f, 17.4f, 11.4f, 0.6f, Darker(look.hair, 0.3f));
    if (look.blush) pen.Ellipse(16.5f, 17.2f, 1.5f, 0.8f, WithAlpha(Rgb(0xFF8080), 0.45f));
    if (look.beard)
      pen.Poly({{12.2f, 17}, {14, 22.5f}, {19, 23.5f}, {22, 19}, {18.5f, 18.5f}}, look.hair, 0.2f);
    // A beard brings its moustache along, whether or not the mustache flag is set. It is drawn
    // afterwards, so it lies over the beard.
    if (look.mustache || look.beard) pen.Ellipse(13.8f, 17.9f, 1.8f, 0.9f, Darker(look.hair, 0.1f));
    if (look.tusks) pen.Poly({{13.4f, 19.6f}, {13.8f, 17}, {14.6f, 19.6f}}, Rgb(0xFFFFF0), 0);
    if (look.eyePatch) {
      pen.Ellipse(15.4f, 14.6f, 1.9f, 1.9f, Rgb(0x151515));
      pen.Line(15.4f, 13, 26, 10.5f, 0.6f, Rgb(0x151515));
    }
    if (look.glasses) {
      // The first corner is repeated at the end to close the frame, as Lines is given a path and
      // not a filled shape.
      pen.Lines({{13.2f, 13}, {17.6f, 13}, {17.6f, 16.2f}, {13.2f, 16.2f}, {13.2f, 13}}, 0.45f,
                Rgb(0x303030));
      pen.Line(17.6f, 14, 23, 13.5f, 0.45f, Rgb(0x303030));
    }
    return;
  }
  eye(16.4f, 14.6f);
  eye(23.6f, 14.6f);
  if (detailed) {
    Rgba brow = Darker(look.hair, 0.3f);
    pen.Line(14.6f, 11.7f, 18, 11.3f, 0.6f, brow);
    pen.Line(22, 11.3f, 25.4f, 11.7f, 0.6f, brow);
    pen.Ellipse(20, 16.9f, 0.5f, 0.35f, Darker(look.skin, 0.25f));
    pen.Lines({{18.8f, 18.5f}, {20, 19.0f}, {21.2f, 18.5f}}, 0.55f, Rgb(0x8A3A2A));
  } else {
    pen.Line(19.1f, 18.6f, 20.9f, 18.6f, 0.7f, Rgb(0x8A3A2A));
  }
  if (look.blush) {
    pen.Ellipse(14.7f, 17.2f, 1.6f, 0.85f, WithAlpha(Rgb(0xFF8080), 0.45f));
    pen.Ellipse(25.3f, 17.2f, 1.6f, 0.85f, WithAlpha(Rgb(0xFF8080), 0.45f));
  }
  if (look.beard) {
    pen.Poly({{13.4f, 15.4f},
              {14.6f, 20.4f},
              {20, 24.2f},
              {25.4f, 20.4f},
              {26.6f, 15.4f},
              {23.8f, 18.4f},
              {20, 19.6f},
              {16.2f, 18.4f}},
             look.hair, 0.2f);
  }
  if (look.mustache || look.beard) {
    pen.Ellipse(18.5f, 18.1f, 1.8f, 0.85f, Darker(look.hair, 0.1f));
    pen.Ellipse(21.5f, 18.1f, 1.8f, 0.85f, Darker(look.hair, 0.1f));
  }
  if (look.tusks) {
    pen.Poly({{16.9f, 19.8f}, {17.5f, 17.1f}, {18.3f, 19.8f}}, Rgb(0xFFFFF0), 0);
    pen.Poly({{21.7f, 19.8f}, {22.5f, 17.1f}, {23.1f, 19.8f}}, Rgb(0xFFFFF0), 0);
  }
  // From the front the patch covers just the eye at x 23.6. It must come after both eyes, and
  // before the glasses, which are worn over it.
  if (look.eyePatch) {
    pen.Ellipse(23.6f, 14.6f, 2.1f, 2.0f, Rgb(0x151515));
    pen.Line(12, 11.5f, 28, 11, 0.6f, Rgb(0x151515));
  }
  if (look.glasses) {
    pen.Lines({{14.2f, 13}, {18.6f, 13}, {18.6f, 16.2f}, {14.2f, 16.2f}, {14.2f, 13}}, 0.45f, Rgb(0x303030));
    pen.Lines({{21.4f, 13}, {25.8f, 13}, {25.8f, 16.2f}, {21.4f, 16.2f}, {21.4f, 13}}, 0.45f, Rgb(0x303030));
    pen.Line(18.6f, 14, 21.4f, 14, 0.45f, Rgb(0x303030));
  }
}

// Headwear is the topmost layer. Crown and StrawHat take their main colours from here and ignore
// hatColor; SkipperHat uses hatColor for its band alone.
void Hat(Pen& pen, const HumanLook& look, int facing) {
  Rgba c = look.hatColor;
  bool side = facing == 1 || facing == 2;
  // In profile the head is moved 0.4 to the left, toward the face, while most hat parts move 0.6
  // to the right, so the hat sits toward the back of the head.
  float shift = side ? 0.6f : 0.0f;
  switch (look.headwear) {
    case Headwear::WizardHat:
      // The brim goes first; the cone then stands on it, and the band hides the seam between them
      // near y 7.
      pen.Ellipse(20, 7.6f, 12.2f, 2.8f, Darker(c, 0.1f));
      pen.Poly({{13.2f + shift, 7.6f}, {18.5f, 2.2f}, {24.5f, 0.4f}, {23, 3.2f}, {26.8f + shift, 7.6f}}, c,
               0.3f);
      pen.Line(13.6f + shift, 6.8f, 26.4f + shift, 6.8f, 1.1f, look.accent);
      break;
    case Headwear::Cap:
      pen.Poly(Arc(20 + shift, 10, 9.2f, 5.6f, 180, 360, 12), c, 0.25f);
      if (side) {
        pen.Ellipse(11.5f, 10.2f, 3.6f, 1.1f, Darker(c, 0.3f));
      } else if (facing == 0) {
        pen.Ellipse(20, 10.6f, 7.4f, 1.5f, Darker(c, 0.3f));
      }
      break;
    case Headwear::Hood:
    case Headwear::Scarf: {
      // Hood and scarf share one shape: the outer arc followed by an inner edge. From the front
      // and in profile that inner edge leaves the face open, while from behind the outline closes
      // around the whole head down to y 21.
      std::vector<Point> rim = Arc(20 + shift, 13, 10, 9.6f, 180, 360, 14);
      if (facing == 3) {
        rim = Arc(20, 13, 10, 9.6f, 160, 380, 16);
        rim.push_back({26, 21});
        rim.push_back({14, 21});
      } else if (side) {
        Append(rim, {{29, 18}, {26, 21.5f}, {23.5f, 15}, {20, 10.4f}, {15, 10.4f}, {12, 13}});
      } else {
        Append(rim, {{29.6f, 19.5f},
                     {27.6f, 21},
                     {26.6f, 12.6f},
                     {20, 9.6f},
                     {13.4f, 12.6f},
                     {12.4f, 21},
                     {10.4f, 19.5f}});
      }
      pen.Poly(rim, c, 0.3f);
      if (look.headwear == Headwear::Scarf && facing == 0) pen.Ellipse(20, 9.2f, 1.3f, 1.1f, look.accent);
      break;
    }
    case Headwear::Helmet:
      pen.Poly(Arc(20 + shift, 12, 9.6f, 8.2f, 180, 360, 14), Metal(c), 0.35f);
      pen.Line(10.6f + shift, 12, 29.4f + shift, 12, 1.2f, Darker(c, 0.2f));
      if (facing == 0) pen.Line(20, 11.5f, 20, 15.8f, 1.3f, Darker(c, 0.1f));
      pen.Ellipse(20 + shift, 3.8f, 1.4f, 1.8f, look.accent);
      break;
    case Headwear::KnightHelmet:
      // The helmet is larger than the head (9.2 by 9.0 against 8.4 by 8.0) and covers the face
      // already drawn. That is why the glowing eyes are painted again inside the visor slit, this
      // time in red.
      pen.Ball(20 + shift * 0.5f, 13, 9.2f, 9.0f, Metal(c), 0.45f);
      if (facing == 0) {
        pen.RoundRect(13.4f, 13.2f, 26.6f, 15.4f, 0.8f, Rgb(0x101018), 0);
        if (look.glowingEyes) {
          pen.Ellipse(17, 14.3f, 1.2f, 0.6f, Rgb(0xFF3020));
          pen.Ellipse(23, 14.3f, 1.2f, 0.6f, Rgb(0xFF3020));
        }
        pen.Line(20, 15.6f, 20, 20.5f, 0.9f, Darker(c, 0.3f));
      } else if (side) {
        pen.RoundRect(11.2f, 13.2f, 18, 15.4f, 0.8f, Rgb(0x101018), 0);
        if (look.glowingEyes) pen.Ellipse(14.2f, 14.3f, 1.1f, 0.6f, Rgb(0xFF3020));
      }
      pen.Poly({{18.6f, 4.8f}, {20, 0.6f}, {21.4f, 4.8f}}, look.accent, 0.2f);
      break;
    case Headwear::Crown:
      pen.Poly({{13.6f + shift, 8.6f},
                {13.2f + shift, 3},
                {16.4f, 5.8f},
                {20 + shift, 1.6f},
                {23.6f, 5.8f},
                {26.8f + shift, 3},
                {26.4f + shift, 8.6f}},
               Rgb(0xF0C040), 0.35f);
      if (facing != 3) pen.Ellipse(20 + shift, 6.6f, 1.1f, 1.1f, Rgb(0xD02040));
      break;
    case Headwear::Bandana:
      pen.Poly(Arc(20 + shift, 11.4f, 9.3f, 7.2f, 180, 360, 12), c, 0.25f);
      pen.Poly(
          {{10.8f + shift, 10.4f}, {29.2f + shift, 10.4f}, {29.4f + shift, 12.6f}, {10.6f + shift, 12.6f}},
          Darker(c, 0.1f), 0.2f);
      // Right-facing figures arrive here as facing 1, so the knot and its loose end show from the
      // front and from behind, not in profile.
      if (facing != 1) {
        pen.Ellipse(29.6f, 12.6f, 1.4f, 1.2f, c);
        pen.Poly({{29.4f, 12.6f}, {32.6f, 16.4f}, {30.4f, 16.8f}}, c, 0.2f);
      }
      break;
    case Headwear::SkipperHat:
      pen.Ellipse(20 + shift, 6.6f, 9.6f, 3.6f, Rgb(0xF2F2F0));
      pen.Poly({{10.6f + shift, 7.6f}, {29.4f + shift, 7.6f}, {28.6f + shift, 10.2f}, {11.4f + shift, 10.2f}},
               c, 0.2f);
      if (facing == 0) pen.Ellipse(20, 10.8f, 6.4f, 1.3f, Rgb(0x151515));
      if (side) pen.Ellipse(11.2f, 10.6f, 3.0f, 1.0f, Rgb(0x151515));
      if (facing != 3) pen.Ellipse(20 + shift, 8.8f, 1.2f, 0.9f, Rgb(0xF0C040));
      break;
    case Headwear::StrawHat:
      pen.Ellipse(20, 9.0f, 13.2f, 3.4f, Rgb(0xE4C46A));
      pen.Ball(20 + shift, 6.2f, 7.2f, 4.6f, Rgb(0xECD07A), 0.3f);
      pen.Line(12.9f + shift, 7.8f, 27.1f + shift, 7.8f, 1.2f, look.accent);
      break;
    case Headwear::FeatherCap:
      pen.Ellipse(21 + shift, 7.0f, 9.6f, 3.6f, c);
      pen.Lines({{25, 6}, {30, 1.5f}, {32.5f, 0.8f}}, 1.2f, look.accent);
      break;
    case Headwear::Turban:
      pen.Ball(20 + shift, 7.4f, 9.8f, 5.6f, c, 0.3f);
      pen.Line(11.5f + shift, 9, 28.5f + shift, 6, 1.0f, Darker(c, 0.25f));
      if (facing != 3) pen.Ellipse(20 + shift, 8.0f, 1.3f, 1.3f, look.accent);
      break;
    case Headwear::None:
      break;
  }
}

}  // namespace

// Entry point for a whole person, drawn onto whatever the layer already holds. The order of the
// calls below is the depth order, so moving one changes what hides what.
void DrawHuman(Canvas& layer, const HumanLook& look, int facing, int stride, Xf xf, bool detailed) {
  float factor = look.build == Build::Child   ? 0.8f
                 : look.build == Build::Small ? 0.86f
                 : look.build == Build::Large ? 1.1f
                                              : 1.0f;
  // Scaling around a point on the ground keeps the feet in place for every build. For a child the
  // head centre moves from y 13.2 to 37.2 - 0.8 * 24 = 18, while y 37.2 stays where it is.
  Xf body = xf.Around(factor, 20, 37.2f);
  Pen pen(layer, body);
  bool side = facing == 1 || facing == 2;
  // Facing right is the left profile mirrored, so one-sided details such as the eye patch show in
  // both. The call passes xf, not body, because it applies the build factor itself; with body a
  // child would shrink to 0.64. The mirror flag is flipped, not set, so an already mirrored
  // transform turns back.
  if (facing == 2) {
    Xf mirrored = xf;
    mirrored.mirror = !mirrored.mirror;
    DrawHuman(layer, look, 1, stride, mirrored, detailed);
    return;
  }
  float half = look.build == Build::Large ? 7.6f : 6.5f;
  // A profile torso is 1.8 narrower on each side: 4.7 for a normal build and 5.8 for Large.
  Body b{side ? half - 1.8f : half, 20, side};
  float s = static_cast<float>(stride);

  Wings(pen, look, facing);
  if (facing != 3) Cape(pen, look, false);
  HairBehind(pen, look, facing);
  if (side) {
    // The far arm must come before legs and torso so that the body covers it. Stride 1 takes its
    // hand to x 24, while the near hand drawn later goes to 16.4.
    Arm(pen, look, 20.8f, 22.4f, 20.8f + 3.2f * s, 28.8f, true);
  }
  bool robe = look.garment == Garment::Robe || look.garment == Garment::Dress;
  // Long garments hide the legs, so in profile they are drawn standing still, and from the front
  // or back only the shoes are drawn. Those rise by 0.8 in turn, which is enough to suggest
  // walking under the hem.
  if (!robe || side) Legs(pen, look, facing, robe ? 0 : stride);
  if (robe && !side) {
    Rgba shoes = Darker(look.bottom, 0.45f);
    pen.Ellipse(17.3f, 36.3f - (stride > 0 ? 0.8f : 0.0f), 2.1f, 1.2f, shoes);
    pen.Ellipse(22.7f, 36.3f - (stride < 0 ? 0.8f : 0.0f), 2.1f, 1.2f, shoes);
  }
  Torso(pen, look, b);
  if (side) {
    Arm(pen, look, 19.6f, 22.4f, 19.6f - 3.2f * s, 28.8f, false);
  } else {
    float l = 20 - b.half, r = 20 + b.half;
    // The hands move in opposite directions: with stride 1 the left one in the picture sinks to y
    // 29.9 and the right one rises to 28.1.
    Arm(pen, look, l + 0.6f, 22.2f, l - 0.9f, 29.0f + s * 0.9f, false);
    Arm(pen, look, r - 0.6f, 22.2f, r + 0.9f, 29.0f - s * 0.9f, false);
  }
  // From behind, the cape covers torso and arms but comes before the head, so hair and hat fall
  // over its collar.
  if (facing == 3) Cape(pen, look, true);

  // The head.
  float headX = side ? kHeadX - 0.4f : kHeadX;
  Ears(pen, look, side);
  pen.Ball(headX, kHeadY, kHeadRx, kHeadRy, look.skin, 0.22f);
  // A plain ear for the profile. The hair drawn later covers it from about x 22.8 on, leaving the
  // front part visible.
  if (side && look.hairStyle != HairStyle::None && !look.skull)
    pen.Ellipse(22.4f, 15.6f, 1.3f, 1.7f, Darker(look.skin, 0.12f));
  if (facing != 3) Face(pen, look, facing, detailed);
  // A closed helmet or a skull shows no front hair. HairBehind ran without this test, so a long
  // style can still hang out below a helmet.
  if (!look.skull && look.headwear != Headwear::KnightHelmet) HairFront(pen, look, facing);
  Horns(pen, look);
  Hat(pen, look, facing);
}

}  // namespace picture_gen
