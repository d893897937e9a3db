// The marks of the enemies' leaders: a crown on the head, a banner on a pole at the back, or an
// aura around the figure. All three are drawn in one saturated gold (kMarkGold) that no other
// figure of a battle wears, so that the leader stands out on the board, in the status panel's
// face and in the cut-ins at a glance.
#include <algorithm>
#include <cmath>

#include "picture_gen/figures.h"

namespace picture_gen {
namespace {

const Rgba kGoldLight = Rgb(0xFFEE66);
const Rgba kGoldShade = Rgb(0xD89A00);
const Rgba kGemRed = Rgb(0xE0203A);
const Rgba kGemBlue = Rgb(0x2A6AF0);
const Rgba kBannerRed = Rgb(0xB01828);

// The horizontal middle of what the layer covers in the rows y0 to y1 of the box.
float MiddleOfRows(const Canvas& layer, const FigureBox& box, float y0, float y1) {
  int left = -1, right = -1;
  for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
    for (int x = static_cast<int>(box.x0); x <= static_cast<int>(box.x1); ++x) {
      if (x < 0 || y < 0 || x >= layer.Width() || y >= layer.Height() || layer.At(x, y).a < 0.5f) continue;
      if (left < 0 || x < left) left = x;
      right = std::max(right, x);
    }
  if (left < 0) return (box.x0 + box.x1) / 2;
  return (static_cast<float>(left + right) + 1) / 2;
}

void Crown(Canvas& over, const Canvas& figure, const FigureBox& box, const FigureBox& frame, float s) {
  float width = 12.5f * s, height = 7.0f * s;
  float cx = MiddleOfRows(figure, box, box.y0, box.y0 + 4 * s);
  cx = std::clamp(cx, frame.x0 + width / 2 + 0.5f, frame.x1 - width / 2 - 0.5f);
  // It sits on the head, its band over the top of it, and never leaves the picture.
  // The tips' balls reach 1.6 units above the top: they stay inside the frame too.
  float bottom = std::max(box.y0 + 2.8f * s, frame.y0 + 1.8f * s + height);
  float top = bottom - height;
  float l = cx - width / 2, r = cx + width / 2, band = bottom - 2.4f * s;
  std::vector<Point> outline = {{l, bottom},
                                {l - 0.4f * s, top + 0.8f * s},
                                {l + width * 0.22f, band - 1.2f * s},
                                {l + width * 0.3f, top + 0.2f * s},
                                {cx - width * 0.1f, band - 1.6f * s},
                                {cx, top - 0.6f * s},
                                {cx + width * 0.1f, band - 1.6f * s},
                                {r - width * 0.3f, top + 0.2f * s},
                                {r - width * 0.22f, band - 1.2f * s},
                                {r + 0.4f * s, top + 0.8f * s},
                                {r, bottom}};
  over.FillPolygon(outline, Linear({cx, top}, kGoldLight, {cx, bottom}, kMarkGold));
  over.FillRect(l, band, r, bottom, Linear({cx, band}, kMarkGold, {cx, bottom}, kGoldShade));
  over.StrokeSegment({l + 0.6f * s, band + 0.5f * s}, {r - 0.6f * s, band + 0.5f * s}, 0.5f * s,
                     Solid(WithAlpha(kGoldLight, 0.9f)));
  for (float x : {l, cx - width * 0.02f, r}) {
    float tip = x == l || x == r ? top + 0.8f * s : top - 0.6f * s;
    over.FillEllipse(x, tip, 1.0f * s, 1.0f * s, Solid(kGoldLight));
  }
  float gemY = band + 1.2f * s;
  over.FillEllipse(cx, gemY, 1.3f * s, 1.0f * s, Solid(kGemRed));
  over.FillEllipse(l + width * 0.2f, gemY, 0.8f * s, 0.7f * s, Solid(kGemBlue));
  over.FillEllipse(r - width * 0.2f, gemY, 0.8f * s, 0.7f * s, Solid(kGemBlue));
}

// A tall flag on a pole fixed at the back, rising above the head (a war banner).
void Banner(Canvas& over, const FigureBox& box, const FigureBox& frame, float s, bool mirror) {
  float flagWidth = 8.5f * s, flagHeight = 12.0f * s;
  float top = std::max(frame.y0 + 1.8f * s, box.y0 - 4.0f * s);  // the finial's ball inside the frame
  float pole = mirror ? box.x1 - 2.5f * s : box.x0 + 2.5f * s;
  pole = std::clamp(pole, frame.x0 + flagWidth + 1.2f * s, frame.x1 - flagWidth - 1.2f * s);
  float side = mirror ? 1.0f : -1.0f;  // the flag flies away from the figure
  float bottom = std::min(box.y1 - 6.0f * s, top + 26.0f * s);
  over.StrokeSegment({pole, top}, {pole, bottom}, 1.3f * s,
                     Linear({pole - s, 0}, kGoldLight, {pole + s, 0}, kGoldShade));
  over.FillEllipse(pole, top - 0.2f * s, 1.4f * s, 1.4f * s, Solid(kGoldLight));
  float fx0 = pole + side * 0.6f * s, fx1 = pole + side * flagWidth;
  float y0 = top + 1.0f * s, y1 = y0 + flagHeight;
  std::vector<Point> flag = {{fx0, y0}, {fx1, y0}, {fx1, y1}, {(fx0 + fx1) / 2, y1 - 2.0f * s}, {fx0, y1}};
  over.FillPolygon(flag, Solid(kMarkGold));
  float inset = 1.0f * s;
  std::vector<Point> cloth = {{fx0 + side * inset * 0.5f, y0 + inset},
                              {fx1 - side * inset, y0 + inset},
                              {fx1 - side * inset, y1 - inset},
                              {(fx0 + fx1) / 2, y1 - 2.0f * s - inset},
                              {fx0 + side * inset * 0.5f, y1 - inset}};
  over.FillPolygon(cloth, Linear({0, y0}, Lighter(kBannerRed, 0.15f), {0, y1}, Darker(kBannerRed, 0.3f)));
  over.FillEllipse((fx0 + fx1) / 2, y0 + flagHeight * 0.38f, 2.0f * s, 2.0f * s, Solid(kMarkGold));
}

// Sparkles and a ring of light at the feet, over a soft glow behind the whole figure.
void AuraBehind(Canvas& under, const FigureBox& box, float s) {
  float cx = (box.x0 + box.x1) / 2, cy = (box.y0 + box.y1) / 2;
  float rx = (box.x1 - box.x0) / 2 + 4.0f * s, ry = (box.y1 - box.y0) / 2 + 3.0f * s;
  under.FillEllipse(
      cx, cy, rx, ry,
      Radial({cx, cy}, std::max(rx, ry), WithAlpha(kGoldLight, 0.75f), WithAlpha(kMarkGold, 0.0f)));
  under.StrokePolyline(
      [&] {
        std::vector<Point> ring;
        for (int i = 0; i <= 32; ++i) {
          float a = 6.2831853f * static_cast<float>(i) / 32;
          ring.push_back({cx + std::cos(a) * (rx - 0.5f * s), box.y1 - 1.2f * s + std::sin(a) * 2.6f * s});
        }
        return ring;
      }(),
      1.4f * s, Solid(kMarkGold), true);
}

void Sparkle(Canvas& over, float x, float y, float size) {
  over.FillPolygon({{x, y - size},
                    {x + size * 0.28f, y - size * 0.28f},
                    {x + size, y},
                    {x + size * 0.28f, y + size * 0.28f},
                    {x, y + size},
                    {x - size * 0.28f, y + size * 0.28f},
                    {x - size, y},
                    {x - size * 0.28f, y - size * 0.28f}},
                   Solid(kMarkGold));
  over.FillEllipse(x, y, size * 0.3f, size * 0.3f, Solid(kGoldLight));
}

void AuraInFront(Canvas& over, const FigureBox& box, const FigureBox& frame, float s) {
  float width = box.x1 - box.x0;
  float left = std::max(frame.x0 + 2.2f * s, box.x0 - 1.5f * s);
  float right = std::min(frame.x1 - 2.2f * s, box.x1 + 1.5f * s);
  float top = std::max(frame.y0 + 2.2f * s, box.y0 + 1.0f * s);
  Sparkle(over, left, top + 2.0f * s, 2.2f * s);
  Sparkle(over, right, top + 6.0f * s, 1.8f * s);
  Sparkle(over, left + width * 0.15f, box.y1 - 6.0f * s, 1.6f * s);
  Sparkle(over, right - width * 0.1f, box.y1 - 2.5f * s, 2.0f * s);
}

}  // namespace

FigureBox CoveredBox(const Canvas& layer, int x0, int y0, int x1, int y1) {
  FigureBox box;
  bool any = false;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      if (layer.At(x, y).a < 0.5f) continue;
      if (!any) {
        box = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(x) + 1,
               static_cast<float>(y) + 1};
        any = true;
      }
      box.x0 = std::min(box.x0, static_cast<float>(x));
      box.x1 = std::max(box.x1, static_cast<float>(x) + 1);
      box.y0 = std::min(box.y0, static_cast<float>(y));
      box.y1 = std::max(box.y1, static_cast<float>(y) + 1);
    }
  if (!any)
    box = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
  return box;
}

void DrawMarkBehind(Canvas& under, const Character& who, const FigureBox& figure, float scale) {
  if (who.mark == Mark::Aura) AuraBehind(under, figure, scale);
}

void DrawMarkInFront(Canvas& over, const Canvas& figureLayer, const Character& who, const FigureBox& figure,
                     const FigureBox& frame, float scale, bool mirror) {
  switch (who.mark) {
    case Mark::Crown:
      Crown(over, figureLayer, figure, frame, scale);
      break;
    case Mark::Banner:
      Banner(over, figure, frame, scale, mirror);
      break;
    case Mark::Aura:
      AuraInFront(over, figure, frame, scale);
      break;
    case Mark::None:
      break;
  }
}

}  // namespace picture_gen
