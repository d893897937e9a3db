// The all-clear picture: the party on a hill above the two towns at dawn.
#include <cmath>

#include "picture_gen/figures.h"
#include "picture_gen/pictures.h"

namespace picture_gen {
namespace {

// The first match wins, and the pointer refers to an element of Cast() itself, so it lasts only as
// long as that list. With no match the result is null, which the caller has to check.
const Character* Find(const std::string& base) {
  for (const Character& c : Cast())
    if (c.base == base) return &c;
  return nullptr;
}

// Adds a house and a random gap until x passes end. Only the left edge is tested, so the last
// house may reach beyond end. A fixed seed gives the same row on each run.
void Skyline(Canvas& c, float baseY, Rgba colour, std::uint32_t seed, bool harbour) {
  Rng rng(seed);
  float x = harbour ? 330.0f : 0.0f;
  float end = harbour ? 640.0f : 300.0f;
  while (x < end) {
    float w = rng.Uniform(18, 34);
    float h = rng.Uniform(14, 34);
    c.FillRect(x, baseY - h, x + w, baseY + 2, Solid(colour));
    c.FillPolygon({{x - 3, baseY - h}, {x + w / 2, baseY - h - rng.Uniform(8, 16)}, {x + w + 3, baseY - h}},
                  Solid(colour));
    if (rng.Below(2) == 0)
      c.FillRect(x + w * 0.3f, baseY - h * 0.6f, x + w * 0.45f, baseY - h * 0.4f, Solid(Rgb(0xFFD880, 0.8f)));
    x += w + rng.Uniform(2, 8);
  }
  if (!harbour) {
    c.FillRect(120, baseY - 70, 132, baseY, Solid(colour));
    c.FillPolygon({{116, baseY - 70}, {126, baseY - 96}, {136, baseY - 70}}, Solid(colour));
  } else {
    c.FillRect(600, baseY - 64, 614, baseY, Solid(colour));
    c.FillEllipse(607, baseY - 68, 9, 6, Solid(colour));
    // The paint is a circle of radius 30 in an ellipse with a half-height of 10, so straight above
    // the lamp the glow stops while its alpha is still 0.6 * (1 - 10/30) = 0.4.
    c.FillEllipse(607, baseY - 68, 30, 10,
                  Radial({607, baseY - 68}, 30, Rgb(0xFFF0A0, 0.6f), Rgb(0xFFF0A0, 0)), Blend::Add);
  }
}

}  // namespace

Canvas AllClear(const TextRenderer& text) {
  Canvas c(640, 480);
  c.Fill(Linear({0, 0}, Rgb(0x101838), {0, 330}, Rgb(0xF09060)));
  Rng rng(501);
  for (int i = 0; i < 90; ++i) {
    float x = rng.Uniform(0, 640), y = rng.Uniform(0, 200);
    float r = rng.Uniform(0.5f, 1.6f);
    // Stars fade towards the horizon: at y = 200 the first factor is 1 - 200/220, about 0.09.
    c.FillEllipse(x, y, r, r, Solid(Rgb(0xFFFFFF, Clamp01(1 - y / 220) * rng.Uniform(0.4f, 1.0f))));
  }
  // Glow and sun come before the hills, which hide their lower part: the disc starts at y = 282
  // and the ridge at x = 320 lies near 298, so about 16 pixels show.
  c.FillEllipse(320, 330, 220, 150, Radial({320, 330}, 220, Rgb(0xFFE0A0, 0.9f), Rgb(0xFF9060, 0)),
                Blend::Add);
  c.FillEllipse(320, 330, 48, 48, Radial({320, 330}, 48, Rgb(0xFFFFF0), Rgb(0xFFD070)));
  // Far hills, the two towns, the sea glinting under the harbour.
  c.FillPolygon(
      {{0, 330}, {90, 300}, {200, 318}, {330, 296}, {460, 314}, {560, 298}, {640, 312}, {640, 360}, {0, 360}},
      Solid(Rgb(0x6A4A7A)));
  Skyline(c, 336, Rgb(0x3A2A4A), 503, false);
  Skyline(c, 336, Rgb(0x3A2A4A), 505, true);
  c.FillRect(330, 336, 640, 372, Linear({0, 336}, Rgb(0xF0A070), {0, 372}, Rgb(0x6A5A8A)));
  for (int i = 0; i < 30; ++i) {
    float x = rng.Uniform(340, 640), y = rng.Uniform(340, 370);
    c.StrokeSegment({x, y}, {x + rng.Uniform(6, 18), y}, 1.2f, Solid(Rgb(0xFFE8C0, 0.7f)));
  }
  c.FillRect(0, 336, 330, 372, Linear({0, 336}, Rgb(0x7A6A50), {0, 372}, Rgb(0x4A5A3A)));
  // The hill with the party on it.
  c.FillPolygon({{0, 400}, {120, 372}, {320, 362}, {520, 372}, {640, 396}, {640, 480}, {0, 480}},
                Linear({0, 362}, Rgb(0x4A7A3A), {0, 480}, Rgb(0x1E3A1E)));
  // The figures get a layer of their own so that Outlined can draw its dark line around them.
  // Their shadows go straight to c and stay without one.
  Canvas party(640, 480);
  const char* members[] = {"gald", "mina", "ziz", "sera", "luka"};
  for (int i = 0; i < 5; ++i) {
    const Character* who = Find(members[i]);
    if (!who) continue;
    float scale = i == 2 ? 2.6f : 2.3f;
    // A figure has its middle at x = 20 and its feet at y = 37.6 in its own units, hence the
    // offsets. For i = 0 the middle lands at 320 - 164 = 156 and the feet at 418 + 8 = 426.
    float x = 320 + 82.0f * static_cast<float>(i - 2) - 20 * scale;
    float feet = 418 + std::abs(static_cast<float>(i - 2)) * 4;
    c.FillEllipse(x + 20 * scale, feet, 9 * scale, 2.2f * scale, Solid(Rgb(0x000000, 0.3f)));
    DrawCharacter(party, *who, 0, 0, Xf{scale, x, feet - 37.6f * scale, false}, true);
  }
  c.Draw(Outlined(party, Rgb(0x1C1410), 1.6f), 0, 0);
  // The title.
  const std::string title = "ALL CLEAR!";
  float height = 62;
  float x = 320 - LettersWidth(title, height) / 2;
  DrawLetters(c, title, x + 3, 42, height, 16, Solid(Rgb(0x2A1408, 0.8f)));
  DrawLetters(c, title, x, 38, height, 12, Linear({0, 38}, Rgb(0xFFF4B0), {0, 38 + height}, Rgb(0xE09020)));
  DrawLetters(c, title, x, 38, height, 3, Solid(Rgb(0xFFFFFF, 0.5f)));
  const std::string thanks = "THANK YOU FOR PLAYING";
  DrawLetters(c, thanks, 320 - LettersWidth(thanks, 18) / 2, 124, 18, 3.2f, Solid(Rgb(0xFFF0D8)));
  Canvas line = text("十八の戦いをすべて制した！", 24, Rgb(0xFFFFFF), Rgb(0x6A3010));
  c.Draw(line, static_cast<int>(320 - line.Width() / 2), 160);
  c.FillRect(0, 446, 640, 480, Solid(Rgb(0x100C14, 0.75f)));
  Canvas keys = text("Enter：記録を消して町へ　　Space：記録を残して町へ", 16, Rgb(0xF0E8D8), Rgb(0x000000));
  c.Draw(keys, static_cast<int>(320 - keys.Width() / 2), 454);
  return c;
}

}  // namespace picture_gen
