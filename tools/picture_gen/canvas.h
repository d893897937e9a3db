// A small software canvas for drawing the sample game's pictures: anti-aliased shapes with
// gradient paints, outlines grown from a layer's alpha, and deterministic noise for textures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace picture_gen {

// Straight (not premultiplied) colour, each channel 0 to 1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Point {
  float x = 0, y = 0;
};

Rgba Rgb(std::uint32_t rrggbb, float alpha = 1);
Rgba Mix(Rgba from, Rgba to, float t);
Rgba Lighter(Rgba c, float amount);  // towards white
Rgba Darker(Rgba c, float amount);   // towards black
Rgba WithAlpha(Rgba c, float alpha);
float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

// What a shape is filled with, asked for at each pixel centre.
using Paint = std::function<Rgba(float x, float y)>;
Paint Solid(Rgba c);
Paint Linear(Point from, Rgba fromColor, Point to, Rgba toColor);
Paint Radial(Point center, float radius, Rgba inner, Rgba outer);
// A ball lit from the upper left: light in the middle-left, shade towards the lower right.
Paint Ball(Point center, float rx, float ry, Rgba base, float strength = 0.35f);

enum class Blend { Over, Add };

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba At(int x, int y) const;  // straight colour
  void Set(int x, int y, Rgba c);

  // Puts colour c over pixel (x, y) with the given coverage.
  void Plot(int x, int y, Rgba c, float coverage, Blend blend = Blend::Over);
  void Fill(const Paint& paint);
  void FillRect(float x0, float y0, float x1, float y1, const Paint& paint, Blend blend = Blend::Over);
  void FillEllipse(float cx, float cy, float rx, float ry, const Paint& paint, Blend blend = Blend::Over);
  // Even-odd fill with exact horizontal coverage and four sub-rows per pixel.
  void FillPolygon(const std::vector<Point>& points, const Paint& paint, Blend blend = Blend::Over);
  void StrokeSegment(Point a, Point b, float width, const Paint& paint, Blend blend = Blend::Over);
  void StrokePolyline(const std::vector<Point>& points, float width, const Paint& paint, bool closed = false,
                      Blend blend = Blend::Over);
  // Rounded rectangle (corner radius r).
  void FillRoundRect(float x0, float y0, float x1, float y1, float r, const Paint& paint,
                     Blend blend = Blend::Over);

  // Composites another canvas with its top-left at (x, y), scaled to w x h (bilinear).
  void Draw(const Canvas& source, float x, float y, float w, float h, float opacity = 1,
            Blend blend = Blend::Over);
  void Draw(const Canvas& source, int x, int y, float opacity = 1, Blend blend = Blend::Over);

  // Multiplies every pixel's colour by (1 - amount) towards c (keeps alpha).
  void Tint(Rgba c, float amount);

  // 0xAARRGGBB, straight alpha, rows from the top.
  std::vector<std::uint32_t> ToArgb() const;

 private:
  int width_;
  int height_;
  std::vector<Rgba> pixels_;  // premultiplied
};

// A dark line around everything the layer covers: the layer is put over its own alpha grown by
// radius pixels and painted in colour.
Canvas Outlined(const Canvas& layer, Rgba colour, float radius);

// Deterministic random numbers (splitmix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint32_t Next();
  float Uniform(float low, float high);
  int Below(int n);

 private:
  std::uint64_t state_;
};

// Value noise in 0 to 1 that repeats every `period` lattice cells of `cellSize` pixels, so that a
// tile of period x cellSize pixels joins its neighbours without a seam.
float TileNoise(float x, float y, float cellSize, int period, std::uint32_t seed);
// Several octaves of TileNoise, each at half the cell size and twice the period.
float TileFbm(float x, float y, float cellSize, int period, int octaves, std::uint32_t seed);
float Hash01(int x, int y, std::uint32_t seed);

}  // namespace picture_gen
