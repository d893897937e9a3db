// Capital letters as strokes on a 4 x 6 grid, for the titles drawn into pictures.
#include <map>

#include "picture_gen/pictures.h"

namespace picture_gen {
namespace {

using Stroke = std::vector<Point>;

// The y axis runs down, with 0 at the top of a letter and 6 at its foot. The table is built on the
// first call, which the language makes safe across threads, and is only read afterwards. Dots are
// strokes 0.1 long, so their visible size comes from the stroke weight. Lower-case letters, digits
// and the space have no entry.
const std::map<char, std::vector<Stroke>>& Glyphs() {
  static const std::map<char, std::vector<Stroke>> glyphs = {
      {'A', {{{0, 6}, {2, 0}, {4, 6}}, {{0.8f, 3.8f}, {3.2f, 3.8f}}}},
      {'B',
       {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}}},
      {'C', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}}}},
      {'D', {{{0, 0}, {0, 6}, {2.5f, 6}, {4, 4.5f}, {4, 1.5f}, {2.5f, 0}, {0, 0}}}},
      {'E', {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}}},
      {'F', {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}}},
      {'G', {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 3.5f}, {2.2f, 3.5f}}}},
      {'H', {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}}},
      {'I', {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}}},
      {'J', {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
      {'K', {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3.5f}}, {{1.3f, 2.6f}, {4, 6}}}},
      {'L', {{{0, 0}, {0, 6}, {4, 6}}}},
      {'M', {{{0, 6}, {0, 0}, {2, 3.5f}, {4, 0}, {4, 6}}}},
      {'N', {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}}},
      {'O', {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}}},
      {'P', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.2f}, {3, 3.2f}, {0, 3.2f}}}},
      {'Q',
       {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
        {{2.6f, 4.6f}, {4.2f, 6.4f}}}},
      {'R', {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2.2f}, {3, 3.2f}, {0, 3.2f}}, {{2, 3.2f}, {4, 6}}}},
      {'S',
       {{{4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}}},
      {'T', {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}}},
      {'U', {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}}},
      {'V', {{{0, 0}, {2, 6}, {4, 0}}}},
      {'W', {{{0, 0}, {1, 6}, {2, 2.5f}, {3, 6}, {4, 0}}}},
      {'X', {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}}},
      {'Y', {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}}},
      {'Z', {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}}},
      {'!', {{{2, 0}, {2, 4.2f}}, {{2, 5.8f}, {2, 5.9f}}}},
      {'-', {{{0.8f, 3}, {3.2f, 3}}}},
      {'.', {{{2, 5.8f}, {2, 5.9f}}}},
  };
  return glyphs;
}

// In grid units: 4 for the letter's cell and 1.6 for the gap after it.
float Advance(char c) {
  return c == ' ' ? 3.0f : 5.6f;
}

}  // namespace

// Uses the same advances as DrawLetters, so the two must change together. Stroke weight is not
// counted.
float LettersWidth(const std::string& text, float height) {
  float unit = height / 6;
  float width = 0;
  for (char c : text)
    width += Advance(c) * unit;
  // The last letter's gap is taken off: two letters at height 12 have a unit of 2 and give 22.4 -
  // 3.2 = 19.2. Empty text has no gap to remove and would come out negative.
  return text.empty() ? 0 : width - 1.6f * unit;
}

// (x, y) is the top left of the first letter's cell. The weight is passed on as given and does not
// scale with the height.
void DrawLetters(Canvas& canvas, const std::string& text, float x, float y, float height, float weight,
                 const Paint& paint) {
  float unit = height / 6;
  float pen = x;
  for (char c : text) {
    auto found = Glyphs().find(c);
    // A character without a glyph draws nothing but still moves the pen, which keeps the drawn
    // text in step with LettersWidth.
    if (found != Glyphs().end()) {
      for (const Stroke& stroke : found->second) {
        std::vector<Point> points;
        // With height 12 and the pen at 10, the tip of A at (2, 0) lands at x = 14, on the line y.
        for (const Point& p : stroke)
          points.push_back({pen + p.x * unit, y + p.y * unit});
        canvas.StrokePolyline(points, weight, paint);
      }
    }
    pen += Advance(c) * unit;
  }
}

}  // namespace picture_gen
