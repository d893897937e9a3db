// The animated sheets of the battle: one effect per skill, the marks of a hit, a raise, a lowering
// and a fall, the sparks of the versus screen, the rain of a loss and the light of a win.
#include <cmath>

#include "picture_gen/pictures.h"

namespace picture_gen {
namespace {

// Draws the battle's animations frame by frame, each frame on a transparent canvas of its own that
// is then copied into a sheet. EffectSheet passes an effect number and a frame index to
// EffectFrame, which picks the drawing function; sparks, rain and win light have sheet functions
// of their own. Nothing is remembered between effect frames: a position follows from the frame
// index, turned into t from 0 to 1, and from random numbers with fixed seeds. The order of the
// random draws is therefore part of the picture, and one draw added or moved changes those after
// it.
constexpr float kPi = 3.14159265f;
// With seven frames t takes the steps 0, 1/6 and so on up to 1. Several effects also switch at
// fixed frames such as f < 3 or f >= 3, which do not follow this constant.
constexpr int kFrames = 7;
// The middle of a 120 by 120 frame, used for x and y alike.
constexpr float kCentre = 60;

struct Palette {
  Rgba core, glow, dark;
};

// The numeric value goes into the particle seed of the arrows, so reordering the elements changes
// their pictures.
enum class Element { Poison, Fire, Ice, Decay, Thunder };

Palette Colours(Element e) {
  switch (e) {
    case Element::Poison:
      return {Rgb(0xD8FF90), Rgb(0x70E040), Rgb(0x2A7A20)};
    case Element::Fire:
      return {Rgb(0xFFF0A0), Rgb(0xFF8A20), Rgb(0xC02A10)};
    case Element::Ice:
      return {Rgb(0xFFFFFF), Rgb(0x90E0FF), Rgb(0x3080D0)};
    case Element::Decay:
      return {Rgb(0xE0B0FF), Rgb(0x9A40D0), Rgb(0x3A1450)};
    case Element::Thunder:
      return {Rgb(0xFFFFFF), Rgb(0xFFF060), Rgb(0x6080FF)};
  }
  return {};
}

// The colour fades to alpha 0 at the radius, so the disc has no visible edge, and adding makes
// overlapping glows brighter.
void Glow(Canvas& c, float x, float y, float r, Rgba colour, float strength) {
  c.FillEllipse(x, y, r, r, Radial({x, y}, r, WithAlpha(colour, strength), WithAlpha(colour, 0)), Blend::Add);
}

// A cross of two strokes whose thickness follows the size, with a halo reaching a fifth beyond its
// arms.
void Spark(Canvas& c, float x, float y, float size, Rgba colour) {
  c.StrokeSegment({x - size, y}, {x + size, y}, size * 0.35f, Solid(colour), Blend::Add);
  c.StrokeSegment({x, y - size}, {x, y + size}, size * 0.35f, Solid(colour), Blend::Add);
  Glow(c, x, y, size * 1.2f, colour, 0.6f);
}

// Element particles around a point, for the arrows and the swords.
void Particles(Canvas& c, Element e, float x, float y, float spread, float t, std::uint32_t seed) {
  Palette p = Colours(e);
  // A caller that passes the same seed in each frame gets the same twelve particles moving
  // outwards; one that adds the frame index gets a new scatter each time.
  Rng rng(seed);
  for (int i = 0; i < 12; ++i) {
    float a = rng.Uniform(0, 2 * kPi);
    // The cloud opens from 0.3 of the spread to all of it. With spread 26 and t 0.5 the limit is
    // 26 * 0.65 = 16.9, and each particle lies at 0.4 to 1 times that.
    float d = spread * (0.3f + 0.7f * t) * rng.Uniform(0.4f, 1.0f);
    float px = x + std::cos(a) * d;
    // Only fire drifts upwards, by 14 pixels at the end; y grows downwards.
    float py = y + std::sin(a) * d - (e == Element::Fire ? 14 * t : 0);
    // Falls from 1 to 0.2 and not to 0, so particles are still visible in the last frame.
    float fade = 1 - t * 0.8f;
    switch (e) {
      case Element::Poison:
        c.FillEllipse(px, py, 3.2f * fade + 1, 3.2f * fade + 1,
                      Ball({px, py}, 4, 4, WithAlpha(p.glow, 0.85f * fade)));
        c.FillEllipse(px - 1, py - 1, 1, 1, Solid(WithAlpha(p.core, fade)));
        break;
      case Element::Fire:
        c.FillPolygon({{px - 3, py + 3}, {px, py - 7 * fade - 2}, {px + 3, py + 3}},
                      Solid(WithAlpha(p.glow, 0.9f * fade)), Blend::Add);
        Glow(c, px, py, 6, p.core, 0.5f * fade);
        break;
      case Element::Ice:
        c.FillPolygon({{px, py - 5}, {px + 2, py}, {px, py + 5}, {px - 2, py}},
                      Solid(WithAlpha(p.core, 0.9f * fade)));
        Glow(c, px, py, 5, p.glow, 0.5f * fade);
        break;
      case Element::Decay:
        // Painted over the frame rather than added, because adding light cannot darken anything.
        c.FillEllipse(px, py, 5 * fade + 2, 4 * fade + 2, Solid(WithAlpha(p.dark, 0.6f * fade)));
        Glow(c, px, py, 5, p.glow, 0.4f * fade);
        break;
      case Element::Thunder:
        Spark(c, px, py, 3 * fade + 1, WithAlpha(p.core, fade));
        break;
    }
  }
}

void Bolt(Canvas& c, Point from, Point to, float width, Rgba colour, std::uint32_t seed) {
  Rng rng(seed);
  std::vector<Point> path{from};
  // Only the five inner points are shaken, so the bolt starts and ends exactly where the caller
  // asks. The braces below evaluate from left to right, which fixes the order of the two draws.
  for (int i = 1; i < 6; ++i) {
    float t = static_cast<float>(i) / 6;
    path.push_back({from.x + (to.x - from.x) * t + rng.Uniform(-8, 8),
                    from.y + (to.y - from.y) * t + rng.Uniform(-3, 3)});
  }
  path.push_back(to);
  // The wide faint stroke goes first as a halo, with the thin white one over it.
  c.StrokePolyline(path, width * 2.6f, Solid(WithAlpha(colour, 0.35f)), false, Blend::Add);
  c.StrokePolyline(path, width, Solid(Rgb(0xFFFFFF)), false, Blend::Add);
}

void ArrowFrame(Canvas& c, Element e, int f) {
  Palette p = Colours(e);
  float t = static_cast<float>(f) / (kFrames - 1);
  // Frames 0 to 2 show the bow with its glow growing through radius 24, 32 and 40; the later
  // frames show the arrow in flight.
  if (f < 3) {
    float r = 10 + 8 * static_cast<float>(f);
    Glow(c, kCentre, 72, r + 14, p.glow, 0.55f);
    c.StrokePolyline({{40, 84}, {kCentre, 58}, {80, 84}}, 2.4f, Solid(Rgb(0xA0703C)));
    c.StrokeSegment({kCentre, 92}, {kCentre, 50}, 1.6f, Solid(Rgb(0xE8E0D0)));
    c.FillPolygon({{kCentre - 4, 52}, {kCentre, 42}, {kCentre + 4, 52}}, Solid(p.core));
    Particles(c, e, kCentre, 72, 26, t, 301u + static_cast<std::uint32_t>(e));
    return;
  }
  // The tip climbs 14 pixels a frame: 40, 26, 12 and finally -2, where it leaves the top of the
  // frame.
  float head = 40 - 14 * static_cast<float>(f - 3);
  // The trail narrows towards the tip and fades out at its lower end, y 100.
  c.FillPolygon({{kCentre - 6, 100}, {kCentre, head}, {kCentre + 6, 100}},
                Linear({0, head}, WithAlpha(p.core, 0.9f), {0, 100}, WithAlpha(p.glow, 0)), Blend::Add);
  c.FillPolygon({{kCentre - 5, head + 8}, {kCentre, head - 4}, {kCentre + 5, head + 8}}, Solid(p.core));
  // The frame index in the seed gives the lightning a new shape in every frame, so it flickers.
  if (e == Element::Thunder)
    Bolt(c, {kCentre, 110}, {kCentre, head}, 2.0f, p.glow, 311u + static_cast<std::uint32_t>(f));
  Particles(c, e, kCentre, head + 30, 30, t, 317u + static_cast<std::uint32_t>(f));
  Glow(c, kCentre, 80, 30 * (1 - t) + 8, p.glow, 0.4f);
}

void SlashFrame(Canvas& c, Element e, int f) {
  Palette p = Colours(e);
  float t = static_cast<float>(f) / (kFrames - 1);
  // The arc opens by quarters and is complete from frame 3 on: 0.25, 0.5, 0.75, 1.
  float sweep = std::min(1.0f, static_cast<float>(f + 1) / 4);
  // With y downwards, -150 degrees is the upper left. The full sweep of 230 degrees runs over the
  // top and the right side to 80 degrees, near the bottom.
  float start = -150 * kPi / 180;
  float end = start + sweep * 230 * kPi / 180;
  // Frames 4, 5 and 6 get 0.75, 0.5 and 0.25.
  float fade = f < 4 ? 1.0f : 1 - static_cast<float>(f - 3) / 4;
  std::vector<Point> outer, inner;
  for (int i = 0; i <= 24; ++i) {
    float a = start + (end - start) * static_cast<float>(i) / 24;
    // Zero at both ends and 1 in the middle, which gives the blade its crescent: up to 14 pixels
    // wide and pointed at the tips.
    float w = std::sin(kPi * static_cast<float>(i) / 24);
    outer.push_back({kCentre + std::cos(a) * 44, kCentre + std::sin(a) * 40});
    inner.push_back({kCentre + std::cos(a) * (44 - 14 * w), kCentre + std::sin(a) * (40 - 12 * w)});
  }
  std::vector<Point> blade = outer;
  // The inner edge is added backwards so that the outline goes once around the blade; in forward
  // order its sides would cross and the even-odd fill would leave gaps.
  blade.insert(blade.end(), inner.rbegin(), inner.rend());
  c.FillPolygon(blade, Solid(WithAlpha(p.glow, 0.75f * fade)), Blend::Add);
  c.StrokePolyline(outer, 2.5f, Solid(WithAlpha(p.core, fade)), false, Blend::Add);
  Point tip = outer.back();
  Spark(c, tip.x, tip.y, 7 * fade + 2, WithAlpha(p.core, fade));
  // Even frames only, so the lightning blinks.
  if (e == Element::Thunder && f % 2 == 0)
    Bolt(c, {kCentre, 20}, tip, 1.6f, p.glow, 331u + static_cast<std::uint32_t>(f));
  Particles(c, e, tip.x, tip.y, 22, t, 337u + static_cast<std::uint32_t>(f));
}

void BindFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  Rgba violet = Rgb(0xB080FF);
  // The ring grows from 22 to 52 and has its full size from frame 4 on, since t * 1.6 passes 1
  // there.
  float r = 22 + 30 * std::min(1.0f, t * 1.6f);
  float spin = t * kPi;
  for (float rr : {r, r * 0.72f}) {
    std::vector<Point> ring;
    for (int i = 0; i <= 48; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 48;
      // The factor 0.55 flattens the circle so that it seems to lie on the ground, and 18 moves it
      // down to the feet.
      ring.push_back({kCentre + rr * std::cos(a), kCentre + rr * 0.55f * std::sin(a) + 18});
    }
    c.StrokePolyline(ring, 2.0f, Solid(WithAlpha(violet, 0.9f - 0.5f * t)), true, Blend::Add);
  }
  for (int i = 0; i < 8; ++i) {
    float a = spin + 2 * kPi * static_cast<float>(i) / 8;
    // At 0.86 of the radius the lights run midway between the two rings, which are at 1 and 0.72.
    Point q{kCentre + r * 0.86f * std::cos(a), kCentre + r * 0.86f * 0.55f * std::sin(a) + 18};
    c.FillRect(q.x - 2, q.y - 2, q.x + 2, q.y + 2, Solid(Rgb(0xFFFFFF, 0.9f)), Blend::Add);
  }
  // Chains winding up around the target.
  for (int link = 0; link < 9; ++link) {
    float s = static_cast<float>(link) / 9;
    // The links appear from the bottom upwards: one in frame 0, seven in frame 3, all nine from
    // frame 5. Since s only grows, the first link that is not due ends the loop.
    if (s > t * 1.4f) break;
    float a = spin * 2 + s * 4 * kPi;
    Point q{kCentre + 20 * std::cos(a), 88 - 70 * s};
    c.FillEllipse(q.x, q.y, 4.5f, 3, Solid(Rgb(0xC8C8D8, 0.9f)));
    // The smaller dark ellipse makes the hole of the link.
    c.FillEllipse(q.x, q.y, 2.5f, 1.3f, Solid(Rgb(0x202030, 0.9f)));
  }
  Glow(c, kCentre, 70, 40, violet, 0.35f);
}

void QuakeFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  // A constant seed and an equal number of draws in every frame keep the cracks and stones the
  // same; only t moves them.
  Rng rng(341);
  for (int i = 0; i < 6; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 6 + rng.Uniform(-0.3f, 0.3f);
    std::vector<Point> crack{{kCentre, 80}};
    // The cracks reach their full length of 58 at t = 2/3, frame 4. Their points shake by the same
    // amounts each time, so they lengthen without jumping.
    float len = 20 + 38 * std::min(1.0f, t * 1.5f);
    for (int k = 1; k <= 4; ++k) {
      float d = len * static_cast<float>(k) / 4;
      crack.push_back({kCentre + std::cos(a) * d + rng.Uniform(-3, 3),
                       80 + std::sin(a) * d * 0.45f + rng.Uniform(-2, 2)});
    }
    c.StrokePolyline(crack, 3.0f, Solid(Rgb(0x2A1A0C, 0.9f)));
    c.StrokePolyline(crack, 1.0f, Solid(Rgb(0xFF9040, 0.8f)), false, Blend::Add);
  }
  for (int i = 0; i < 7; ++i) {
    float x = rng.Uniform(20, 100);
    // Each stone starts 0.05 later than the one before. The clamp ends the half sine at zero, so
    // by the last frame all seven are back at y 86.
    float rise = std::sin(kPi * Clamp01(t * 1.3f - static_cast<float>(i) * 0.05f)) * rng.Uniform(20, 40);
    float y = 86 - rise;
    float s = rng.Uniform(4, 8);
    c.FillPolygon(
        {{x - s, y + s * 0.6f}, {x - s * 0.4f, y - s}, {x + s, y - s * 0.3f}, {x + s * 0.6f, y + s}},
        Linear({x, y - s}, Rgb(0xB08A60), {x, y + s}, Rgb(0x5A4028)));
  }
  for (int i = 0; i < 5; ++i) {
    float x = 20 + 20.0f * static_cast<float>(i);
    // The dust spreads and rises slightly while it thins, from alpha 0.35 to 0.14.
    c.FillEllipse(x, 96 - 6 * t, 12 + 10 * t, 6 + 4 * t, Solid(Rgb(0xC0A888, 0.35f * (1 - t * 0.6f))));
  }
}

void ExplosionFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  // The square root makes the blast quick at first: the radius is 14, then about 32 one frame
  // later, and 58 at the end.
  float r = 14 + 44 * std::sqrt(t);
  float fade = 1 - t * 0.7f;
  c.FillEllipse(
      kCentre, kCentre, r, r,
      Radial({kCentre, kCentre}, r, WithAlpha(Rgb(0xFFF8C0), fade), WithAlpha(Rgb(0xE03010), 0.2f * fade)),
      Blend::Add);
  std::vector<Point> ring;
  for (int i = 0; i <= 40; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 40;
    // The shock wave runs 6 pixels ahead of the fireball, so in the last frame its radius of 64
    // lies partly outside the frame.
    ring.push_back({kCentre + (r + 6) * std::cos(a), kCentre + (r + 6) * std::sin(a)});
  }
  c.StrokePolyline(ring, 3.0f * fade + 1, Solid(WithAlpha(Rgb(0xFFC060), fade)), true, Blend::Add);
  Rng rng(351);
  for (int i = 0; i < 14; ++i) {
    float a = rng.Uniform(0, 2 * kPi);
    float d = r * rng.Uniform(0.8f, 1.25f);
    c.FillEllipse(kCentre + std::cos(a) * d, kCentre + std::sin(a) * d, 3, 3,
                  Solid(WithAlpha(Rgb(0x4A2A1A), fade)));
  }
  // Smoke starts in the middle of the effect and thickens with t, painted over the light to dim
  // it.
  if (f >= 3) {
    c.FillEllipse(kCentre, kCentre - 6 * t, r * 0.7f, r * 0.55f, Solid(Rgb(0x3A3030, 0.45f * t)));
  }
}

void SplitFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  Rgba gold = Rgb(0xFFD860);
  for (int i = 0; i < 8; ++i) {
    float x = 18 + 12.0f * static_cast<float>(i);
    // The remainder of i by 3 gives neighbouring columns different phases, so they do not rise and
    // sink together.
    float h = 30 + 50 * std::sin(kPi * Clamp01(t + static_cast<float>(i % 3) * 0.1f));
    c.FillRect(x - 2, 100 - h, x + 2, 100,
               Linear({0, 100 - h}, WithAlpha(gold, 0), {0, 100}, WithAlpha(gold, 0.7f)), Blend::Add);
  }
  for (int i = 0; i < 3; ++i) {
    // Each arrow starts 0.15 after the one to its left and ends lower: the first reaches y 26, the
    // third only 44.
    float y = 86 - 60 * Clamp01(t - static_cast<float>(i) * 0.15f);
    float x = 36 + 24.0f * static_cast<float>(i);
    c.FillPolygon({{x - 6, y + 4},
                   {x, y - 6},
                   {x + 6, y + 4},
                   {x + 2.5f, y + 4},
                   {x + 2.5f, y + 12},
                   {x - 2.5f, y + 12},
                   {x - 2.5f, y + 4}},
                  Solid(WithAlpha(Rgb(0xFFB040), 0.9f)));
  }
  Glow(c, kCentre, 70, 46, gold, 0.4f * (1 - t * 0.5f));
  Rng rng(361);
  for (int i = 0; i < 8; ++i) {
    // One draw a statement, so that every compiler draws them in this order (y first).
    float y = rng.Uniform(15, 100) - 20 * t;
    float x = rng.Uniform(15, 105);
    Spark(c, x, y, 3, Rgb(0xFFF0C0));
  }
}

void AxeFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  // Two full turns over the effect, which is 120 degrees from one frame to the next.
  float spin = t * 4 * kPi;
  std::vector<Point> ring;
  for (int i = 0; i <= 48; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 48;
    ring.push_back({kCentre + 42 * std::cos(a), kCentre + 30 * std::sin(a) + 10});
  }
  c.StrokePolyline(ring, 10, Solid(Rgb(0xC8D8F0, 0.35f * (1 - t * 0.5f))), true, Blend::Add);
  for (int k = 0; k < 2; ++k) {
    float a = spin + kPi * static_cast<float>(k);
    Point hub{kCentre + 42 * std::cos(a), kCentre + 30 * std::sin(a) + 10};
    // The direction of travel along the circle, a quarter turn ahead of the angle. The head is
    // built from it and its perpendicular: at angle 0 the long edge of 20 lies 4 pixels outside
    // the hub and the short one of 12 lies 9 pixels inside.
    Point dir{std::cos(a + kPi / 2), std::sin(a + kPi / 2)};
    c.StrokeSegment({kCentre, kCentre + 10}, hub, 3, Solid(Rgb(0x7A4E2A)));
    c.FillPolygon({{hub.x - dir.x * 10 + dir.y * 4, hub.y - dir.y * 10 - dir.x * 4},
                   {hub.x + dir.x * 10 + dir.y * 4, hub.y + dir.y * 10 - dir.x * 4},
                   {hub.x + dir.x * 6 - dir.y * 9, hub.y + dir.y * 6 + dir.x * 9},
                   {hub.x - dir.x * 6 - dir.y * 9, hub.y - dir.y * 6 + dir.x * 9}},
                  Solid(Rgb(0xE0E8F0)));
    Spark(c, hub.x, hub.y, 5, Rgb(0xFFFFFF));
  }
}

void HealFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  Rgba green = Rgb(0x90FFB0);
  float w = 16 + 10 * std::sin(kPi * t);
  c.FillRect(
      kCentre - w, 0, kCentre + w, 110,
      [&](float x, float) {
        // Distance from the middle of the beam, 0 at the centre and 1 at either side, where the
        // alpha reaches 0; the height plays no part.
        float d = std::abs(x - kCentre) / w;
        return WithAlpha(green, 0.55f * (1 - d * d) * (1 - t * 0.4f));
      },
      Blend::Add);
  Rng rng(371);
  for (int i = 0; i < 10; ++i) {
    float x = kCentre + rng.Uniform(-34, 34);
    // The sparks rise 70 pixels and wrap after 90, so one that passes the top starts again below.
    // A draw of 60 at t 0.5 gives 95, which wraps to 5, hence y 95.
    float y = 100 - std::fmod(rng.Uniform(0, 80) + 70 * t, 90.0f);
    Spark(c, x, y, 3.5f, Rgb(0xE0FFE8));
  }
  for (int i = 0; i < 2; ++i) {
    // Two plus signs, one on each side, the right one 10 pixels higher.
    float x = kCentre + (i == 0 ? -24.0f : 24.0f);
    float y = 80 - 40 * t - 10.0f * static_cast<float>(i);
    c.FillRect(x - 6, y - 2, x + 6, y + 2, Solid(Rgb(0xFFFFFF, 0.9f)));
    c.FillRect(x - 2, y - 6, x + 2, y + 6, Solid(Rgb(0xFFFFFF, 0.9f)));
  }
}

void HitFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  float r = 16 + 34 * t;
  // Everything in this effect is multiplied by it, so the last frame is empty.
  float fade = 1 - t;
  std::vector<Point> star;
  for (int i = 0; i < 16; ++i) {
    float a = 2 * kPi * static_cast<float>(i) / 16 + 0.2f;
    // Long and short radii take turns, which makes sixteen points a star of eight spikes.
    float rr = i % 2 == 0 ? r : r * 0.45f;
    star.push_back({kCentre + rr * std::cos(a), kCentre + rr * std::sin(a)});
  }
  c.FillPolygon(
      star,
      Radial({kCentre, kCentre}, r, WithAlpha(Rgb(0xFFFFD0), fade), WithAlpha(Rgb(0xFF3010), 0.6f * fade)),
      Blend::Add);
  c.StrokeSegment({20, 30 + 10 * t}, {100, 90 - 10 * t}, 5 * fade + 1, Solid(WithAlpha(Rgb(0xFFFFFF), fade)),
                  Blend::Add);
  c.StrokeSegment({30, 96}, {92, 26}, 3 * fade + 1, Solid(WithAlpha(Rgb(0xFFD0A0), fade)), Blend::Add);
}

void ArrowsFrame(Canvas& c, int f, bool up) {
  float t = static_cast<float>(f) / (kFrames - 1);
  Rgba colour = up ? Rgb(0x70FF90) : Rgb(0x9A70FF);
  for (int i = 0; i < 3; ++i) {
    float x = 34 + 26.0f * static_cast<float>(i);
    // The arrows start one after another, 0.12 apart; the first covers its 50 pixels by t = 5/6
    // and the third gets 48 by the end.
    float travel = 50 * Clamp01(t * 1.2f - static_cast<float>(i) * 0.12f);
    float y = up ? 88 - travel : 30 + travel;
    // The sign turns one arrow shape to point up or down, so both effects share the same polygon.
    float dir = up ? -1.0f : 1.0f;
    c.FillPolygon({{x - 9, y},
                   {x, y + dir * 11},
                   {x + 9, y},
                   {x + 4, y},
                   {x + 4, y - dir * 10},
                   {x - 4, y - dir * 10},
                   {x - 4, y}},
                  Solid(WithAlpha(colour, 0.9f * (1 - t * 0.5f))));
    Glow(c, x, y, 16, colour, 0.35f);
  }
  if (!up) {
    std::vector<Point> swirl;
    for (int i = 0; i <= 40; ++i) {
      // Three turns of a spiral that opens from the centre to radius 40; t * 3 rotates the whole
      // of it.
      float a = 6 * kPi * static_cast<float>(i) / 40 + t * 3;
      float r = 40 * static_cast<float>(i) / 40;
      swirl.push_back({kCentre + r * std::cos(a), kCentre + r * 0.5f * std::sin(a) + 20});
    }
    c.StrokePolyline(swirl, 1.5f, Solid(Rgb(0xC0A0FF, 0.6f)), false, Blend::Add);
  } else {
    Rng rng(381);
    for (int i = 0; i < 6; ++i) {
      // y is drawn before x, in statements of their own, and swapping them would move every spark.
      float y = rng.Uniform(20, 100) - 30 * t;
      float x = rng.Uniform(20, 100);
      Spark(c, x, y, 3, Rgb(0xFFF8B0));
    }
  }
}

void FallFrame(Canvas& c, int f) {
  float t = static_cast<float>(f) / (kFrames - 1);
  Rng rng(391);
  for (int i = 0; i < 9; ++i) {
    float a = rng.Uniform(0, 2 * kPi);
    // The puffs move apart from 8 pixels to at most 42, and the terms below flatten the cloud and
    // let it rise by 20.
    float d = 8 + 34 * t * rng.Uniform(0.6f, 1.0f);
    float x = kCentre + std::cos(a) * d;
    float y = 70 + std::sin(a) * d * 0.6f - 20 * t;
    float r = 10 + 10 * t;
    c.FillEllipse(x, y, r, r * 0.8f, Ball({x, y}, r, r * 0.8f, Rgb(0x9A9AA4, 0.75f * (1 - t * 0.7f)), 0.3f));
  }
  for (int i = 0; i < 4; ++i) {
    // Four stars a quarter turn apart circle once during the effect, so the last frame has them
    // where the first did.
    float a = t * 2 * kPi + static_cast<float>(i) * kPi / 2;
    float x = kCentre + 24 * std::cos(a);
    float y = 36 + 8 * std::sin(a);
    c.FillPolygon({{x, y - 5},
                   {x + 1.5f, y - 1.5f},
                   {x + 5, y},
                   {x + 1.5f, y + 1.5f},
                   {x, y + 5},
                   {x - 1.5f, y + 1.5f},
                   {x - 5, y},
                   {x - 1.5f, y - 1.5f}},
                  Solid(Rgb(0xFFF080, 1 - t * 0.5f)));
  }
}

// The numbers must agree with EffectNumbers. The arrows at 30 to 34 and the slashes at 40 to 44
// list the elements in the same order.
void EffectFrame(Canvas& c, int number, int f) {
  switch (number) {
    case 2:
      HitFrame(c, f);
      break;
    case 20:
      ArrowsFrame(c, f, true);
      break;
    case 21:
      ArrowsFrame(c, f, false);
      break;
    case 22:
      FallFrame(c, f);
      break;
    case 30:
      ArrowFrame(c, Element::Poison, f);
      break;
    case 31:
      ArrowFrame(c, Element::Fire, f);
      break;
    case 32:
      ArrowFrame(c, Element::Ice, f);
      break;
    case 33:
      ArrowFrame(c, Element::Decay, f);
      break;
    case 34:
      ArrowFrame(c, Element::Thunder, f);
      break;
    case 40:
      SlashFrame(c, Element::Poison, f);
      break;
    case 41:
      SlashFrame(c, Element::Fire, f);
      break;
    case 42:
      SlashFrame(c, Element::Ice, f);
      break;
    case 43:
      SlashFrame(c, Element::Decay, f);
      break;
    case 44:
      SlashFrame(c, Element::Thunder, f);
      break;
    case 50:
      BindFrame(c, f);
      break;
    case 51:
      QuakeFrame(c, f);
      break;
    case 52:
      ExplosionFrame(c, f);
      break;
    case 53:
      SplitFrame(c, f);
      break;
    case 54:
      AxeFrame(c, f);
      break;
    case 55:
      HealFrame(c, f);
      break;
    // A number with no case leaves the frame empty, and its sheet comes out fully transparent.
    default:
      break;
  }
}

}  // namespace

// Has to be extended together with the switch in EffectFrame: a number listed only here yields a
// blank sheet, and a case added only there is not reported to callers.
std::vector<int> EffectNumbers() {
  return {2, 20, 21, 22, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44, 50, 51, 52, 53, 54, 55};
}

Canvas EffectSheet(int number) {
  Canvas sheet(120 * kFrames, 120);
  for (int f = 0; f < kFrames; ++f) {
    // A canvas for each frame cuts off what reaches beyond 120 pixels, which would otherwise spill
    // into the neighbouring frame.
    Canvas frame(120, 120);
    EffectFrame(frame, number, f);
    sheet.Draw(frame, 120 * f, 0);
  }
  return sheet;
}

Canvas SparksSheet() {
  constexpr int kSparkFrames = 11;
  Canvas sheet(640, 480 * kSparkFrames);
  Rng rng(401);
  struct Mote {
    float angle, speed, length;
  };
  // Drawn once before the frames, so that each mote keeps its angle, speed and length and flies on
  // smoothly.
  std::vector<Mote> motes;
  for (int i = 0; i < 90; ++i)
    motes.push_back({rng.Uniform(0, 2 * kPi), rng.Uniform(20, 70), rng.Uniform(8, 30)});
  for (int f = 0; f < kSparkFrames; ++f) {
    Canvas c(640, 480);
    float t = static_cast<float>(f) / (kSparkFrames - 1);
    float pulse = 0.6f + 0.4f * std::abs(std::sin(static_cast<float>(f) * 1.3f));
    // The seam between the two cut-ins crackles.
    Rng bolt(411u + static_cast<std::uint32_t>(f));
    // Seventeen points from x 0 to 640. The seed changes with the frame, so the line jumps instead
    // of moving.
    std::vector<Point> seam;
    for (int i = 0; i <= 16; ++i) {
      float x = 40.0f * static_cast<float>(i);
      seam.push_back({x, 240 + bolt.Uniform(-10, 10)});
    }
    c.StrokePolyline(seam, 16, Solid(Rgb(0xFF6020, 0.35f * pulse)), false, Blend::Add);
    c.StrokePolyline(seam, 5, Solid(Rgb(0xFFE080, 0.9f * pulse)), false, Blend::Add);
    c.StrokePolyline(seam, 2, Solid(Rgb(0xFFFFFF)), false, Blend::Add);
    for (const Mote& m : motes) {
      // The added 1 puts the motes in motion from the first frame. A slow one may still have its
      // tail across the centre then: 20 * 0.9 - 30 = -12.
      float d = m.speed * (static_cast<float>(f) + 1) * 0.9f;
      Point head{320 + std::cos(m.angle) * d * 1.5f, 240 + std::sin(m.angle) * d * 0.8f};
      Point tail{320 + std::cos(m.angle) * (d - m.length) * 1.5f,
                 240 + std::sin(m.angle) * (d - m.length) * 0.8f};
      c.StrokeSegment(tail, head, 2.2f, Linear(tail, Rgb(0xFF8020, 0), head, Rgb(0xFFF0A0, 1 - t * 0.7f)),
                      Blend::Add);
    }
    // The central light shrinks to half its size and its alpha reaches 0 in the last frame.
    c.FillEllipse(320, 240, 120 - 60 * t, 90 - 45 * t,
                  Radial({320, 240}, 120 - 60 * t, Rgb(0xFFF8E0, 0.85f * (1 - t)), Rgb(0xFF9040, 0)),
                  Blend::Add);
    // A single flash over the whole screen opens the sequence.
    if (f == 0) c.FillRect(0, 0, 640, 480, Solid(Rgb(0xFFFFFF, 0.55f)), Blend::Add);
    sheet.Draw(c, 0, 480 * f);
  }
  return sheet;
}

Canvas RainSheet() {
  constexpr int kRainFrames = 10;
  Canvas sheet(640, 480 * kRainFrames);
  Rng rng(421);
  struct Drop {
    float x, y, length;
  };
  // x goes up to 760 because a drop moves 120 pixels to the left while it falls 480; without the
  // extra width the lower right would stay dry.
  std::vector<Drop> drops;
  for (int i = 0; i < 220; ++i)
    drops.push_back({rng.Uniform(0, 760), rng.Uniform(0, 480), rng.Uniform(18, 42)});
  for (int f = 0; f < kRainFrames; ++f) {
    Canvas c(640, 480);
    for (const Drop& d : drops) {
      // Wrapping over the screen height plus the drop's length lets it enter from above the top
      // edge and leave wholly below. With y 100, length 20 and frame 9, 532 wraps to 32, and y is
      // 12.
      float y = std::fmod(d.y + 48.0f * static_cast<float>(f), 480.0f + d.length) - d.length;
      // The drop drifts a quarter pixel left for each pixel down, the same slant as its stroke, so
      // it moves along its own line.
      float x = d.x - (y + d.length) * 0.25f;
      c.StrokeSegment({x, y}, {x - d.length * 0.25f, y + d.length}, 1.3f,
                      Linear({x, y}, Rgb(0x8AA8D8, 0), {x, y + d.length}, Rgb(0xA8C8F0, 0.8f)), Blend::Add);
    }
    for (int i = 0; i < 14; ++i) {
      // Taken from the generator that made the drops, so the splashes land elsewhere in each frame
      // and depend on the frames being drawn in order.
      float x = rng.Uniform(0, 640);
      float r = 6 + 10 * std::fmod(static_cast<float>(f + i) * 0.37f, 1.0f);
      c.FillEllipse(x, 470, r, r * 0.3f, Solid(Rgb(0x8AA8D8, 0.25f)), Blend::Add);
    }
    c.FillRect(0, 380, 640, 480, Linear({0, 380}, Rgb(0x405070, 0), {0, 480}, Rgb(0x405070, 0.5f)),
               Blend::Add);
    sheet.Draw(c, 0, 480 * f);
  }
  return sheet;
}

Canvas WinSheet() {
  constexpr int kWinFrames = 30;
  Canvas sheet(240 * kWinFrames, 240);
  Rng rng(431);
  struct Bit {
    float x, y, speed, size;
    Rgba colour;
  };
  const Rgba confetti[] = {Rgb(0xFF6060), Rgb(0x60D0FF), Rgb(0xFFE060), Rgb(0x80FF80), Rgb(0xFF90E0)};
  // The pieces start at up to 240 pixels above the frame, so they come into view one after
  // another.
  std::vector<Bit> bits;
  for (int i = 0; i < 40; ++i)
    bits.push_back(
        {rng.Uniform(0, 240), rng.Uniform(-240, 0), rng.Uniform(5, 9), rng.Uniform(2, 4), confetti[i % 5]});
  for (int f = 0; f < kWinFrames; ++f) {
    Canvas c(240, 240);
    float t = static_cast<float>(f) / (kWinFrames - 1);
    // Six degrees a frame, in radians.
    float turn = static_cast<float>(f) * 2.0f * kPi / 180.0f * 3;
    for (int i = 0; i < 14; ++i) {
      float a = turn + 2 * kPi * static_cast<float>(i) / 14;
      // Each ray is 0.12 radians wide, about 7 degrees of the nearly 26 between neighbours. Its
      // colour fades out at radius 170, just past the corners of the frame.
      float b = a + 0.12f;
      c.FillPolygon({{120, 120},
                     {120 + 200 * std::cos(a), 120 + 200 * std::sin(a)},
                     {120 + 200 * std::cos(b), 120 + 200 * std::sin(b)}},
                    Radial({120, 120}, 170, Rgb(0xFFD870, 0.5f), Rgb(0xFF9020, 0)), Blend::Add);
    }
    // The ring grows from 20 to 200 and is full from frame 14 on, by then outside the frame, whose
    // corners are about 170 from the centre.
    float ring = 20 + 180 * Clamp01(t * 2.2f);
    std::vector<Point> circle;
    for (int i = 0; i <= 48; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 48;
      circle.push_back({120 + ring * std::cos(a), 120 + ring * std::sin(a)});
    }
    c.StrokePolyline(circle, 6 * (1 - Clamp01(t * 2.2f)) + 0.5f, Solid(Rgb(0xFFF4C0, 0.8f)), true,
                     Blend::Add);
    for (const Bit& b : bits) {
      // A piece falls 15 to 27 pixels a frame, depending on its speed.
      float y = b.y + b.speed * static_cast<float>(f) * 3;
      if (y < -5 || y > 245) continue;
      float x = b.x + 6 * std::sin(y * 0.05f);
      c.FillRect(x - b.size, y - b.size * 0.5f, x + b.size, y + b.size * 0.5f,
                 Solid(WithAlpha(b.colour, 0.9f)));
    }
    // Seeded anew in each frame, so the twelve stars keep their places and only their size
    // changes.
    Rng twinkle(441);
    for (int i = 0; i < 12; ++i) {
      float x = twinkle.Uniform(10, 230), y = twinkle.Uniform(10, 230);
      // The index shifts the phase so that the stars do not blink together; in the negative half
      // of the wave a star is not drawn.
      float phase = std::sin(static_cast<float>(f) * 0.6f + static_cast<float>(i));
      if (phase > 0) Spark(c, x, y, 5 * phase, Rgb(0xFFFFE0));
    }
    Glow(c, 120, 120, 70, Rgb(0xFFE8A0), 0.35f);
    sheet.Draw(c, 240 * f, 0);
  }
  return sheet;
}

}  // namespace picture_gen
