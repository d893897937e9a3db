// The software renderer: every draw of the kit, composited by pixman into a surface.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "kit/surface.h"

namespace tsumiki::kit {

// The drawing state the game sets: brightness and blend mode.
struct DrawState {
  int red = 255;
  int green = 255;
  int blue = 255;
  int blendMode = 0;  // 0 plain, 1 alpha blend by blendParameter, 2 additive
  int blendParameter = 255;
};

// A rectangle of a surface that a handle draws from (a whole picture or a sub-image).
struct SourceRect {
  Surface* surface = nullptr;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// One draw: the part (sourceX, sourceY, sourceWidth, sourceHeight) of source, relative to its
// rectangle, into (destX, destY, destWidth, destHeight) of target. A negative destination size
// mirrors on that axis; a size that differs from the source's scales, nearest pixel.
struct DrawCall {
  int sourceX = 0;
  int sourceY = 0;
  int sourceWidth = 0;
  int sourceHeight = 0;
  int destX = 0;
  int destY = 0;
  int destWidth = 0;
  int destHeight = 0;
  bool transparent = true;
};

// One draw of several made together: what it draws from, and how.
struct PlacedDraw {
  SourceRect source;
  DrawCall call;
};

// A run of covered pixels in one row of a rendered text line, right exclusive.
struct Span {
  int row;
  int left;
  int right;
};

struct DrawPlan;

class Renderer {
 public:
  void Draw(Surface& target, const SourceRect& source, const DrawCall& call, const DrawState& state);
  // Unscaled draws in the plain mode at full brightness, drawn as Draw draws them one after
  // another, in one pass down the target: each row of it gets the pixels of every draw that
  // covers it, in their order, while the row is in the cache. (A pixel of such a draw depends on
  // its own source pixel and the target pixel under it alone, so the order within a row is all
  // that counts.) Opaque draws are copied and transparent ones blended. False, with nothing
  // drawn, when one of them needs another way of drawing: the caller draws them one by one.
  bool DrawInRows(Surface& target, std::span<const PlacedDraw> draws, const DrawState& state);
  // Whether DrawInRows takes every unscaled draw of the picture in that state, wherever it lands.
  static bool GoesInRows(const Surface& from, bool transparent, const DrawState& state);
  // Paints color (0x00RRGGBB) through an 8-bit coverage mask placed at (x, y).
  void DrawMask(Surface& target, pixman_image_t* mask, int x, int y, int width, int height,
                std::uint32_t color, const DrawState& state);
  // Paints color (0x00RRGGBB, scaled by the brightness) over runs of fully covered pixels: a
  // crisp text line, plain blend mode only.
  void FillSpans(Surface& target, const std::vector<Span>& spans, int x, int y, std::uint32_t color,
                 const DrawState& state);
  static void Clear(Surface& target);
  // Clears the rectangle (x, y, width, height), which lies inside the target.
  static void ClearRect(Surface& target, int x, int y, int width, int height);

 private:
  // Draw's steps: staging the source rows, and one function for each of its ways of drawing.
  void PlanColumns(const DrawPlan& plan);
  const std::uint32_t* SourceRow(const DrawPlan& plan, int r) const;
  void AddScaledRows(Surface& target, const DrawPlan& plan);
  void StageUnpremultiplied(DrawPlan& plan);
  void StageScaled(DrawPlan& plan);
  void BlendOverRows(Surface& target, const DrawPlan& plan);
  void CopyRows(Surface& target, const DrawPlan& plan);
  void TintRows(Surface& target, const DrawPlan& plan, const DrawState& state);
  void CompositeAdditive(Surface& target, const DrawPlan& plan, const DrawState& state,
                         pixman_image_t* image);
  void CompositeBright(Surface& target, const DrawPlan& plan, const DrawState& state, pixman_image_t* image);
  void CompositeDimmed(Surface& target, const DrawPlan& plan, const DrawState& state);

  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> stretched_;
  std::vector<std::uint32_t> gathered_;
  std::vector<int> columns_;
};

}  // namespace tsumiki::kit
