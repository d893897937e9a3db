// The three pictures of a character: the sprite sheet, the face portrait and the cut-in.
#include <cmath>

#include "picture_gen/figures.h"

namespace picture_gen {

// Draws a character as a sheet of twelve small poses, as an 80 by 80 portrait and as a 640 by 240
// cut-in. In all three the background goes on one canvas and the figure on a transparent one of
// its own, because the outline is grown from that layer's alpha. A mark is placed by the box of
// pixels the figure covers, so the figure has to be drawn first; the part behind goes on the
// background and the part in front on the figure's layer. The finished layer is outlined, ringed
// in gold for an aura, and composited last.
void DrawCharacter(Canvas& layer, const Character& who, int facing, int stride, Xf xf, bool detailed) {
  if (who.human) {
    DrawHuman(layer, who.look, facing, stride, xf, detailed);
  } else {
    DrawCreature(layer, who, facing, stride, xf, detailed);
  }
}

void DrawWeapon(Canvas& layer, Weapon weapon, Xf xf, Rgba accent) {
  Pen pen(layer, xf);
  Rgba steel = Rgb(0xD8DEE8);
  Rgba wood = Rgb(0x7A4E2A);
  switch (weapon) {
    case Weapon::Sword:
      pen.Line(29.2f, 33, 29.2f, 28.2f, 1.4f, wood);
      pen.Ellipse(29.2f, 33.4f, 0.9f, 0.9f, accent);
      pen.Poly({{28.2f, 27.6f}, {30.2f, 27.6f}, {30, 8.5f}, {29.2f, 6}, {28.4f, 8.5f}}, steel, 0.25f);
      pen.Line(29.2f, 26.5f, 29.2f, 8.5f, 0.35f, Rgb(0xFFFFFF));
      // The guard comes last because it hides the joint: the blade ends at y 27.6 and the grip
      // starts at 28.2.
      pen.Line(26.2f, 27.8f, 32.2f, 27.8f, 1.1f, accent);
      break;
    case Weapon::Bow:
      pen.Lines({{31, 10}, {34.2f, 16}, {35.2f, 23}, {34.2f, 30}, {31, 36}}, 1.3f, wood);
      pen.Line(31, 10, 31, 36, 0.3f, Rgb(0xF0F0F0));
      pen.Line(24.5f, 23, 36.5f, 23, 0.5f, Rgb(0xC8A070));
      pen.Poly({{36.5f, 22.2f}, {38.6f, 23}, {36.5f, 23.8f}}, steel, 0.1f);
      break;
    case Weapon::Staff:
      pen.Line(29.4f, 38, 30.4f, 7, 1.3f, wood);
      pen.Ball(30.6f, 5.6f, 2.4f, 2.4f, accent, 0.45f);
      pen.Ellipse(29.8f, 4.8f, 0.7f, 0.7f, Rgb(0xFFFFFF, 0.8f));
      break;
    case Weapon::Axe:
      pen.Line(29, 36, 29.8f, 9, 1.4f, wood);
      pen.Poly({{29.8f, 9.5f}, {36.4f, 6.4f}, {37.2f, 12.2f}, {36.4f, 17.4f}, {29.8f, 14.6f}}, steel, 0.3f);
      // The second blade shares the edge at x 29.8 with the first and is darker, so the two stay
      // distinct.
      pen.Poly({{29.8f, 10.2f}, {24.8f, 8.4f}, {24.4f, 15.8f}, {29.8f, 14}}, Darker(steel, 0.1f), 0.3f);
      break;
    case Weapon::Spear:
      pen.Line(29.4f, 38, 29.8f, 5, 1.1f, wood);
      pen.Poly({{28.8f, 6}, {29.8f, 0.5f}, {30.8f, 6}}, steel, 0.2f);
      break;
    case Weapon::Dagger:
      pen.Poly({{28.6f, 27.6f}, {30, 27.6f}, {29.6f, 20.5f}, {29.3f, 19.5f}, {28.9f, 20.5f}}, steel, 0.2f);
      pen.Line(27.4f, 27.8f, 31.2f, 27.8f, 0.9f, accent);
      break;
    case Weapon::Book:
      pen.RoundRect(26.4f, 24.6f, 32.4f, 31.6f, 0.6f, accent, 0.25f);
      pen.Line(27, 25.4f, 27, 30.8f, 0.4f, Rgb(0xF8F0D8));
      break;
    case Weapon::None:
      break;
  }
}

Focus PortraitFocus(const Character& who) {
  if (who.human) {
    // A build scales the body around the feet at y 37.2, which moves the head. For a child the
    // centre is 37.2 - 22.2 * 0.8 = 19.44 and the zoom 1 / 0.8 = 1.25, so the head comes out as
    // large as an adult's.
    float factor = who.look.build == Build::Child   ? 0.8f
                   : who.look.build == Build::Small ? 0.86f
                   : who.look.build == Build::Large ? 1.1f
                                                    : 1.0f;
    // The head centre after the body's scaling around its feet.
    return {20, 37.2f - (37.2f - 15.0f) * factor, 1 / factor};
  }
  switch (who.creature) {
    case Creature::Slime:
      return {20, 26, 1.15f};
    case Creature::Rat:
      return {20, 22, 1.2f};
    case Creature::Bat:
      return {20, 18, 1.0f};
    case Creature::Wolf:
      return {20, 19, 1.1f};
    case Creature::Spider:
      return {20, 24, 1.0f};
    case Creature::Wyvern:
      return {20, 18, 0.9f};
    case Creature::Ghost:
      return {20, 18, 1.0f};
    case Creature::Dragon:
      return {20, 16, 0.85f};
    case Creature::Cat:
      return {20, 25, 1.5f};
    case Creature::Golem:
      return {20, 14, 0.95f};
    case Creature::Signpost:
      return {20, 17, 1.1f};
  }
  // Reached only by a creature value that has no case above.
  return {};
}

namespace {

Rgba OutlineColour() {
  return Rgb(0x1C1410, 0.92f);
}

// A leader with an aura is ringed in gold all round its outline.
Canvas AuraRim(Canvas outlined, const Character& who, float radius) {
  // Expects a canvas that already has its dark outline, so that the gold grows outside that line
  // and not between it and the figure.
  if (who.mark != Mark::Aura) return outlined;
  return Outlined(outlined, kMarkGold, radius);
}

// A human does not fly, whatever its creature field holds.
bool Flies(const Character& who) {
  return !who.human && (who.creature == Creature::Bat || who.creature == Creature::Ghost);
}

}  // namespace

Canvas SpriteSheet(const Character& who) {
  Canvas sheet(120, 160);
  // The figures of all twelve cells gather here, while shadows and the marks behind go straight to
  // the sheet and so get no outline.
  Canvas figures(120, 160);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      float x = 40.0f * static_cast<float>(column);
      float y = 40.0f * static_cast<float>(row);
      float rx = Flies(who) ? 5.5f : 8.5f;
      sheet.FillEllipse(x + 20, y + 37.6f, rx, 2.1f, Solid(Rgb(0x000000, 0.28f)));
      // The row is the facing and the column, less one, the stride: -1, 0 and 1, so the middle
      // column has the stride the portrait uses. Row 2, column 1 starts at (40, 80).
      DrawCharacter(figures, who, row, column - 1, Xf{1, x, y, false}, false);
      if (who.mark == Mark::None) continue;
      int left = static_cast<int>(x), top = static_cast<int>(y);
      FigureBox frame{x, y, x + 40, y + 40};
      // Taken after this cell's figure is drawn and before its front mark, which would otherwise
      // widen the box.
      FigureBox figure = CoveredBox(figures, left, top, left + 40, top + 40);
      DrawMarkBehind(sheet, who, figure, 1);
      // Facing left the back is to the right: the banner goes there.
      DrawMarkInFront(figures, figures, who, figure, frame, 1, row == 1);
    }
  }
  // The dark line is grown first and the gold one around it; doing this once for the whole layer
  // outlines the front marks with the figures.
  sheet.Draw(AuraRim(Outlined(figures, OutlineColour(), 0.75f), who, 1.1f), 0, 0);
  return sheet;
}

Canvas Portrait(const Character& who) {
  constexpr int kSize = 80;
  Canvas out(kSize, kSize);
  Rgba theme = who.theme;
  out.Fill(Radial({34, 30}, 62, Lighter(theme, 0.45f), Darker(theme, 0.35f)));
  for (int i = 0; i < 9; ++i) {
    float y = 8.0f + 9.0f * static_cast<float>(i);
    // The stripes start and end beyond the canvas, at x -4 and 84, so that their ends do not show.
    out.StrokeSegment({-4, y + 30}, {84, y - 30}, 3.0f, Solid(Rgb(0xFFFFFF, 0.05f)));
  }
  Focus focus = PortraitFocus(who);
  // The zoom cancels the build's scaling: a child gets 3.3 * 1.25 = 4.125, and its body at 0.8
  // brings the head back to 3.3. The offsets below solve focus * scale + offset = (40, 43).
  float scale = 3.3f * focus.zoom;
  Xf xf{scale, 40 - focus.x * scale, 43 - focus.y * scale, false};
  Canvas figure(kSize, kSize);
  DrawCharacter(figure, who, 0, 0, xf, true);
  if (who.mark != Mark::None) {
    FigureBox figureBox = CoveredBox(figure, 0, 0, kSize, kSize);
    DrawMarkBehind(out, who, figureBox, scale * 0.6f);
    // The box passed here keeps 3 pixels free on each side, the width of the frame drawn later.
    DrawMarkInFront(figure, figure, who, figureBox, FigureBox{3, 3, kSize - 3.0f, kSize - 3.0f}, scale * 0.6f,
                    false);
  }
  out.Draw(AuraRim(Outlined(figure, OutlineColour(), 1.3f), who, 2.4f), 0, 0);
  // A frame, so the portrait reads as a picture in the window and the status panel.
  out.FillRect(0, 0, kSize, 2, Solid(Rgb(0x2A1C12)));
  out.FillRect(0, kSize - 2, kSize, kSize, Solid(Rgb(0x2A1C12)));
  out.FillRect(0, 0, 2, kSize, Solid(Rgb(0x2A1C12)));
  out.FillRect(kSize - 2, 0, kSize, kSize, Solid(Rgb(0x2A1C12)));
  // Light lines along the top and left and dark ones along the bottom and right make the frame
  // look raised.
  out.FillRect(2, 2, kSize - 2, 3, Solid(Rgb(0xE8C878, 0.8f)));
  out.FillRect(2, kSize - 3, kSize - 2, kSize - 2, Solid(Rgb(0x8A6A30, 0.8f)));
  out.FillRect(2, 3, 3, kSize - 3, Solid(Rgb(0xE8C878, 0.8f)));
  out.FillRect(kSize - 3, 3, kSize - 2, kSize - 3, Solid(Rgb(0x8A6A30, 0.8f)));
  return out;
}

Canvas CutIn(const Character& who) {
  constexpr int kWidth = 640, kHeight = 240;
  Canvas out(kWidth, kHeight);
  Rgba theme = who.theme;
  // An enemy stands right of the middle and others left, each with the gradient darkening towards
  // the opposite edge.
  float focusX = who.enemy ? 455.0f : 185.0f;
  float farX = who.enemy ? 0.0f : 640.0f;
  out.Fill(Linear({focusX, 0}, Lighter(theme, 0.25f), {farX, 240}, Darker(theme, 0.7f)));
  // Speed lines out of the figure.
  Rng rng(static_cast<std::uint64_t>(who.base.size()) * 7919u + static_cast<std::uint64_t>(who.base[0]));
  // The seed depends only on the length and first character of base, so a character gets the same
  // lines in every run, and two that agree in both share them.
  for (int i = 0; i < 70; ++i) {
    float angle = rng.Uniform(0, 6.2831853f);
    float inner = rng.Uniform(90, 160);
    float outer = inner + rng.Uniform(120, 420);
    Point a{focusX + std::cos(angle) * inner, 112 + std::sin(angle) * inner * 0.6f};
    Point b{focusX + std::cos(angle) * outer, 112 + std::sin(angle) * outer * 0.6f};
    // Drawn one statement each: the order of a call's arguments is the compiler's choice, and every
    // build must draw the same picture. The alpha comes first, as in the pictures first made.
    float alpha = rng.Uniform(0.08f, 0.25f);
    float width = rng.Uniform(1.0f, 3.5f);
    out.StrokeSegment(a, b, width, Solid(WithAlpha(Lighter(theme, 0.7f), alpha)));
  }
  // Halftone dots fading towards the far side.
  for (int y = 6; y < kHeight; y += 12) {
    for (int x = 6; x < kWidth; x += 12) {
      // The dots grow with the distance from the figure: radius 0.4 at focusX, and about 2.5 at x
      // 630 when focusX is 185.
      float t = std::abs(static_cast<float>(x) - focusX) / 640.0f;
      float r = 0.4f + 3.0f * t;
      // Every other row is shifted by 6, half the spacing, so the dots are staggered.
      out.FillEllipse(static_cast<float>(x) + static_cast<float>((y / 12) % 2) * 6, static_cast<float>(y), r,
                      r, Solid(Rgb(0x000000, 0.16f)));
    }
  }
  Focus focus = PortraitFocus(who);
  float scale = 8.4f * focus.zoom;
  Xf xf{scale, focusX - focus.x * scale, 108 - focus.y * scale, false};
  Canvas figure(kWidth, kHeight);
  // Drawn before the character, so that the body covers the weapon where they overlap, and on the
  // same layer, so that both share one outline and one covered box.
  if (who.weapon != Weapon::None)
    DrawWeapon(figure, who.weapon, xf, who.human ? who.look.accent : who.detail);
  DrawCharacter(figure, who, 0, 0, xf, true);
  if (who.mark != Mark::None) {
    FigureBox figureBox = CoveredBox(figure, 0, 0, kWidth, kHeight);
    DrawMarkBehind(out, who, figureBox, scale * 0.75f);
    // The 8 pixels left free above and below clear the 7 that the bands take.
    DrawMarkInFront(figure, figure, who, figureBox, FigureBox{0, 8, kWidth, kHeight - 8.0f}, scale * 0.75f,
                    false);
  }
  // A large faint echo of the figure behind it.
  Canvas echo(kWidth, kHeight);
  Xf big = xf.Around(1.35f, focus.x, focus.y);
  big.ox += who.enemy ? 70.0f : -70.0f;
  DrawCharacter(echo, who, 0, 0, big, false);
  // An amount of 1 replaces the colour entirely and keeps the alpha, which leaves a flat
  // silhouette. It is composited before the figure and so stays behind it.
  echo.Tint(Lighter(theme, 0.6f), 1.0f);
  out.Draw(echo, 0, 0, 0.22f);
  out.Draw(AuraRim(Outlined(figure, OutlineColour(), 3.0f), who, 5.0f), 0, 0);
  // Bands above and below, so that two cut-ins stacked in the versus screen stay apart.
  out.FillRect(0, 0, kWidth, 5, Solid(Rgb(0x100A08)));
  // Drawn after the figure, so the bands also cover whatever part of it reaches the edge.
  out.FillRect(0, kHeight - 5, kWidth, kHeight, Solid(Rgb(0x100A08)));
  out.FillRect(0, 5, kWidth, 7, Solid(Rgb(0xE8C060, 0.9f)));
  out.FillRect(0, kHeight - 7, kWidth, kHeight - 5, Solid(Rgb(0xE8C060, 0.9f)));
  return out;
}

}  // namespace picture_gen
