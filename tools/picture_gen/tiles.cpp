// The 40 x 40 tiles of the city maps. Ground textures repeat every 40 pixels, so that a street
// or a lawn made of many cells shows no seams; things standing on the ground (trees, wells,
// stalls) sit on the same ground as their neighbours.
#include <cmath>

#include "picture_gen/pictures.h"

namespace picture_gen {
namespace {

// Paints one map cell per tile number. Tile makes a black canvas and hands it to one painter,
// which covers it from back to front: a ground or wall texture first, then the shadow, then the
// object. Painters build on each other, so a change to Grass, Cobbles, Water, Plaster, StoneWall
// or Rock also shows in the tiles that start with it. Random details come from generators with
// fixed seeds, so the order of the draws is part of the picture. The painters write their
// coordinates for a 40-pixel cell as plain numbers; kTile only sizes the canvas.
constexpr int kTile = 40;

// Draws a decoration at (x, y) and at its copies one tile away, so it wraps across edges.
template <typename F>
void Wrapped(F draw, float x, float y) {
  // Nine copies cover each way a shape can cross an edge or a corner. A blade at x = 39 that leans
  // right leaves the tile at 40, and its copy at x = -1 brings the rest in on the left. Random
  // values must be drawn before the call, or the copies would differ and the seam would show.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      draw(x + 40.0f * static_cast<float>(dx), y + 40.0f * static_cast<float>(dy));
}

// The seed drives both the noise and the blades, so tiles that pass their own seed stand on a
// differently grown lawn.
void Grass(Canvas& c, std::uint32_t seed = 11) {
  Rgba base = Rgb(0x5E9E3C);
  c.Fill([&](float x, float y) {
    // The 10 and the 4 multiply to 40, the tile's size, as in the other TileFbm calls here. Keep
    // that product when changing either, since the ground has to repeat every 40 pixels.
    float n = TileFbm(x, y, 10, 4, 3, seed);
    return Mix(Darker(base, 0.18f), Lighter(base, 0.12f), n);
  });
  Rng rng(seed);
  for (int i = 0; i < 46; ++i) {
    // Each value is drawn in its own initialiser, which fixes the order. As arguments of a single
    // call they could be evaluated in either order, and the picture would depend on the compiler.
    // An extra draw here would move all later blades.
    float x = rng.Uniform(0, 40), y = rng.Uniform(0, 40);
    float lean = rng.Uniform(-1.2f, 1.2f);
    Rgba blade = rng.Below(3) == 0 ? Rgb(0x86C25A) : Rgb(0x3E7A2A);
    Wrapped(
        [&](float px, float py) {
          c.StrokeSegment({px, py}, {px + lean, py - 3.2f}, 0.8f, Solid(WithAlpha(blade, 0.8f)));
        },
        x, y);
  }
}

void Cobbles(Canvas& c) {
  c.Fill(Solid(Rgb(0x6E665C)));
  Rng rng(21);
  for (int row = 0; row < 4; ++row) {
    // Odd rows shift by half a stone. Their last one starts at x = 35 and runs past the right edge
    // to 44.3; its wrapped copy starts at -5 and fills the left edge up to 4.3.
    float offset = row % 2 == 0 ? 0.0f : 5.0f;
    for (int column = -1; column < 4; ++column) {
      float x0 = offset + 10.0f * static_cast<float>(column);
      float y0 = 10.0f * static_cast<float>(row);
      Rgba stone = Mix(Rgb(0xA89C88), Rgb(0xC8BCA6), rng.Uniform(0, 1));
      Wrapped(
          [&](float px, float py) {
            c.FillRoundRect(px + 0.9f, py + 0.9f, px + 9.3f, py + 9.3f, 2.6f,
                            Linear({0, py}, Lighter(stone, 0.15f), {0, py + 10}, Darker(stone, 0.18f)));
          },
          x0, y0);
    }
  }
  // Weathers the finished stones, so it has to come last. Each pixel reads back only its own
  // colour, which lets the fill work in place without smearing; the casts drop the fraction to get
  // the pixel's index. A noise of 1 goes half way to the darker colour.
  c.Fill([&](float x, float y) {
    Rgba p = c.At(static_cast<int>(x), static_cast<int>(y));
    float n = TileFbm(x, y, 5, 8, 2, 23);
    return Mix(p, Darker(p, 0.2f), n * 0.5f);
  });
}

void Planks(Canvas& c) {
  Rng rng(31);
  for (int board = 0; board < 5; ++board) {
    float y0 = 8.0f * static_cast<float>(board);
    Rgba wood = Mix(Rgb(0x9A6A3C), Rgb(0xB8844C), rng.Uniform(0, 1));
    c.FillRect(0, y0, 40, y0 + 8, [&](float x, float y) {
      // Squeezing x and stretching y draws the noise out along the board, ten times longer than it
      // is high. Across the tile x * 0.3 runs to 12, which is 2 * 6, so the factor and the two
      // numbers belong together. The seed differs for each board.
      float grain = TileNoise(x * 0.3f, y * 3.0f, 2, 6, 33u + static_cast<std::uint32_t>(board));
      return Mix(Darker(wood, 0.12f), Lighter(wood, 0.1f), grain);
    });
    c.FillRect(0, y0 + 7, 40, y0 + 8, Solid(Rgb(0x4A3018)));
    c.FillRect(0, y0, 40, y0 + 0.8f, Solid(Lighter(wood, 0.25f)));
    // The range keeps the joint and its two nails inside the tile: at 4 the left nail is centred
    // at 2, at 36 the right one at 39. Nothing crosses the side edges, so no wrapping is needed.
    float joint = rng.Uniform(4, 36);
    c.FillRect(joint, y0, joint + 1, y0 + 7, Solid(Rgb(0x4A3018)));
    c.FillEllipse(joint - 2, y0 + 3.5f, 0.7f, 0.7f, Solid(Rgb(0x3A2818)));
    c.FillEllipse(joint + 3, y0 + 3.5f, 0.7f, 0.7f, Solid(Rgb(0x3A2818)));
  }
}

void Water(Canvas& c) {
  c.Fill([&](float x, float y) {
    float n = TileFbm(x, y, 10, 4, 3, 41);
    return Mix(Rgb(0x2A5A9A), Rgb(0x3E80C0), n);
  });
  Rng rng(43);
  for (int i = 0; i < 7; ++i) {
    float x = rng.Uniform(0, 40), y = rng.Uniform(0, 40);
    float w = rng.Uniform(5, 10);
    // A ripple can be up to 10 wide and often crosses the right edge: from x = 36 with w = 8 it
    // ends at 44, and the copy from -4 to 4 completes it.
    Wrapped(
        [&](float px, float py) {
          c.StrokePolyline({{px, py}, {px + w * 0.5f, py - 1.3f}, {px + w, py}}, 1.0f,
                           Solid(Rgb(0xBCE0F8, 0.6f)));
        },
        x, y);
  }
}

// Call it after the ground and before the object, which then hides the near part. The callers put
// cx at 21 to 23, a little right of the tile's middle, so that shadows fall to the same side on
// all their tiles.
void Shadow(Canvas& c, float cx, float cy, float rx, float ry) {
  c.FillEllipse(cx, cy, rx, ry, Solid(Rgb(0x000000, 0.28f)));
}

void Tree(Canvas& c) {
  Grass(c);
  Shadow(c, 22, 34, 14, 5);
  c.FillRect(18, 24, 23, 35, Linear({18, 0}, Rgb(0x7A5030), {23, 0}, Rgb(0x4A3018)));
  Rgba leaf = Rgb(0x3E8A34);
  // The last ball, at (20, 21), overlaps the other three and reaches down to 29.5, hiding the top
  // of the trunk. The crown spans 3.5 to 36.5 across, so it needs no wrapping.
  for (Point p : std::vector<Point>{{13, 18}, {27, 18}, {20, 11}, {20, 21}}) {
    c.FillEllipse(p.x, p.y, 9.5f, 8.5f, Ball(p, 9.5f, 8.5f, leaf, 0.45f));
  }
  Rng rng(51);
  for (int i = 0; i < 14; ++i) {
    float x = rng.Uniform(9, 31), y = rng.Uniform(6, 24);
    c.FillEllipse(x, y, 1.6f, 1.2f, Solid(Rgb(0x7AC05A, 0.55f)));
  }
}

void Pine(Canvas& c) {
  Grass(c, 13);
  Shadow(c, 22, 35, 11, 4);
  c.FillRect(18.5f, 29, 21.5f, 36, Solid(Rgb(0x5A3A20)));
  Rgba needle = Rgb(0x2A6A3A);
  // Three tiers from the top down, each 13 high but only 8.5 below the last, so a tier covers the
  // lowest 4.5 pixels of the one above. The third ends at y = 32 and leaves the trunk visible from
  // there to 36.
  for (int i = 0; i < 3; ++i) {
    float top = 2 + 8.5f * static_cast<float>(i);
    float half = 8.5f + 3.5f * static_cast<float>(i);
    c.FillPolygon({{20, top}, {20 + half, top + 13}, {20 - half, top + 13}},
                  Linear({20 - half, 0}, Lighter(needle, 0.2f), {20 + half, 0}, Darker(needle, 0.35f)));
  }
}

// The beam and the footing run the full width, so that walls placed side by side join into one.
// The window and the door are painted over this.
void Plaster(Canvas& c) {
  c.Fill([&](float x, float y) {
    float n = TileFbm(x, y, 8, 5, 2, 61);
    return Mix(Rgb(0xE2D4B4), Rgb(0xF0E4C8), n);
  });
  c.FillRect(0, 0, 40, 4, Linear({0, 0}, Rgb(0x5A3A24), {0, 4}, Rgb(0x3A2414)));
  c.FillRect(0, 34, 40, 40, Linear({0, 34}, Rgb(0x8A8070), {0, 40}, Rgb(0x5A5248)));
  c.FillRect(0, 34, 40, 35, Solid(Rgb(0x3A3228)));
}

void WallWindow(Canvas& c) {
  Plaster(c);
  c.FillRoundRect(10, 9, 30, 29, 2, Solid(Rgb(0x5A3A24)));
  c.FillRect(12, 11, 28, 27, Linear({12, 11}, Rgb(0x9AD0F0), {28, 27}, Rgb(0x3A6A9A)));
  c.FillRect(19.3f, 11, 20.7f, 27, Solid(Rgb(0x5A3A24)));
  c.FillRect(12, 18.3f, 28, 19.7f, Solid(Rgb(0x5A3A24)));
  c.StrokeSegment({13.5f, 16}, {17, 12.5f}, 1.2f, Solid(Rgb(0xFFFFFF, 0.6f)));
  c.FillRect(9, 28.5f, 31, 31, Solid(Rgb(0x7A5A3A)));
  for (float x : {12.5f, 16.5f, 23.5f, 27.5f})
    c.FillEllipse(x, 28, 2, 1.6f, Solid(Rgb(0xE05A6A)));
}

void WallDoor(Canvas& c) {
  Plaster(c);
  std::vector<Point> arch = {{11, 35}, {11, 14}};
  for (int i = 0; i <= 10; ++i) {
    // The angle runs from pi down to 0, so the curve goes from the left post at x = 11 over the
    // top to the right one at 29. The sine is subtracted because y grows downwards: half way, at i
    // = 5, the point is (20, 8).
    float a = 3.14159265f * (1 - static_cast<float>(i) / 10);
    arch.push_back({20 + 9 * std::cos(a), 14 - 6 * std::sin(a)});
  }
  arch.push_back({29, 35});
  c.FillPolygon(arch, Solid(Rgb(0x4A2A14)));
  std::vector<Point> door = {{13, 35}, {13, 14.5f}};
  for (int i = 0; i <= 10; ++i) {
    float a = 3.14159265f * (1 - static_cast<float>(i) / 10);
    // The same arch with smaller radii, 7 against 9, which leaves a frame 2 pixels wide at the
    // sides.
    door.push_back({20 + 7 * std::cos(a), 14.5f - 4.6f * std::sin(a)});
  }
  door.push_back({27, 35});
  c.FillPolygon(door, Linear({13, 0}, Rgb(0xA8703A), {27, 0}, Rgb(0x6A4220)));
  // The grooves start at 11 to stay within the arch: at x = 16.5 the door's edge is at about 14.5
  // - 4.6 * 0.87 = 10.5.
  for (float x : {16.5f, 20.0f, 23.5f})
    c.StrokeSegment({x, 11}, {x, 35}, 0.6f, Solid(Rgb(0x4A2A14, 0.7f)));
  c.FillEllipse(24.5f, 25, 1.2f, 1.2f, Ball({24.5f, 25}, 1.2f, 1.2f, Rgb(0xE0C050)));
  c.FillRect(10, 35, 30, 40, Linear({0, 35}, Rgb(0xA8A090), {0, 40}, Rgb(0x6A645A)));
}

void Roof(Canvas& c, Rgba colour, std::uint32_t seed) {
  c.Fill(Solid(Darker(colour, 0.45f)));
  Rng rng(seed);
  for (int row = 0; row < 5; ++row) {
    float y0 = 8.0f * static_cast<float>(row);
    float offset = row % 2 == 0 ? 0.0f : 5.0f;
    for (int column = -1; column < 4; ++column) {
      float x0 = offset + 10.0f * static_cast<float>(column);
      Rgba tile = Mix(Darker(colour, 0.08f), Lighter(colour, 0.12f), rng.Uniform(0, 1));
      Wrapped(
          [&](float px, float py) {
            // Each roof tile reaches from 1 above its row to 8.6 below it, so the next row,
            // painted later, covers the lowest 1.6 pixels of this one. That makes the rows overlap
            // like real tiles.
            c.FillRoundRect(px + 0.5f, py - 1, px + 9.5f, py + 8.6f, 3.5f,
                            Linear({0, py}, Lighter(tile, 0.18f), {0, py + 8.6f}, Darker(tile, 0.25f)));
          },
          x0, y0);
    }
  }
}

void StoneWall(Canvas& c) {
  c.Fill(Solid(Rgb(0x4A4844)));
  Rng rng(71);
  for (int row = 0; row < 3; ++row) {
    // The rows are 13, 14 and 13 high and start at 0, 13 and 27, which adds up to exactly 40.
    // Change the heights and the starts together, or a gap or a step appears at the seam.
    float h = row == 1 ? 14.0f : 13.0f;
    float y0 = row == 0 ? 0.0f : row == 1 ? 13.0f : 27.0f;
    float offset = row % 2 == 0 ? 0.0f : 10.0f;
    for (int column = -1; column < 2; ++column) {
      float x0 = offset + 20.0f * static_cast<float>(column);
      Rgba stone = Mix(Rgb(0x8A8680), Rgb(0xA8A49C), rng.Uniform(0, 1));
      Wrapped(
          [&](float px, float py) {
            c.FillRoundRect(px + 0.8f, py + 0.8f, px + 19.2f, py + h - 0.8f, 1.8f,
                            Linear({px, py}, Lighter(stone, 0.15f), {px + 6, py + h}, Darker(stone, 0.22f)));
          },
          x0, y0);
    }
  }
}

void Flowers(Canvas& c) {
  Grass(c, 17);
  c.FillRoundRect(1.5f, 1.5f, 38.5f, 38.5f, 4, [&](float x, float y) {
    return Mix(Rgb(0x5A3A24), Rgb(0x7A5232), TileNoise(x, y, 4, 10, 81));
  });
  Rng rng(83);
  const Rgba petals[] = {Rgb(0xF05A6A), Rgb(0xF8D040), Rgb(0xF8F0F8), Rgb(0xB070E0), Rgb(0xF89A40)};
  for (int i = 0; i < 16; ++i) {
    // The remainder gives the column and the quotient the row: i = 6 is column 2, row 1, centred
    // near (20, 12.5). The random shift of up to 1.5 hides the grid.
    float x = 5 + 7.5f * static_cast<float>(i % 4) + rng.Uniform(-1.5f, 1.5f);
    float y = 5 + 7.5f * static_cast<float>(i / 4) + rng.Uniform(-1.5f, 1.5f);
    c.FillEllipse(x + 1.5f, y + 1.5f, 3, 2, Solid(Rgb(0x3A7A2A)));
    // The bound must match the number of petal colours; the goods of the stall follow the same
    // rule.
    Rgba p = petals[rng.Below(5)];
    for (int k = 0; k < 5; ++k) {
      float a = 6.2831853f * static_cast<float>(k) / 5;
      // All five petals take their shading from one ball of radius 3 around the flower's centre,
      // so they read as a single blossom and not as five beads.
      c.FillEllipse(x + 1.7f * std::cos(a), y + 1.7f * std::sin(a), 1.4f, 1.4f, Ball({x, y}, 3, 3, p, 0.3f));
    }
    c.FillEllipse(x, y, 0.9f, 0.9f, Solid(Rgb(0xF8E060)));
  }
}

void Fence(Canvas& c) {
  Grass(c, 19);
  Rgba wood = Rgb(0xA0703C);
  c.FillRect(0, 15, 40, 18, Linear({0, 15}, Lighter(wood, 0.2f), {0, 18}, Darker(wood, 0.3f)));
  c.FillRect(0, 25, 40, 28, Linear({0, 25}, Lighter(wood, 0.2f), {0, 28}, Darker(wood, 0.3f)));
  c.FillRect(0, 28, 40, 29.5f, Solid(Rgb(0x000000, 0.2f)));
  // The posts stand 20 apart, so the spacing continues into the next fence tile, whose first post
  // comes at 46. The rails run from edge to edge for the same reason and are drawn first, behind
  // the posts.
  for (float x : {6.0f, 26.0f}) {
    c.FillRect(x + 1, 33, x + 6, 35, Solid(Rgb(0x000000, 0.25f)));
    c.FillRoundRect(x, 9, x + 5, 34, 1.2f,
                    Linear({x, 0}, Lighter(wood, 0.15f), {x + 5, 0}, Darker(wood, 0.35f)));
    c.FillPolygon({{x, 10}, {x + 2.5f, 7}, {x + 5, 10}}, Solid(Lighter(wood, 0.1f)));
  }
}

void Well(Canvas& c) {
  Grass(c, 23);
  Shadow(c, 21, 31, 15, 6);
  c.FillEllipse(20, 22, 15, 13, Ball({20, 22}, 15, 13, Rgb(0x9A968C), 0.4f));
  for (int i = 0; i < 12; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 12;
    // The joints run from the rim of the water, radii 10 and 8.6, to the outer edge, radii 15 and
    // 13. The water drawn next uses the same inner radii; keep the two in step.
    c.StrokeSegment({20 + 10 * std::cos(a), 22 + 8.6f * std::sin(a)},
                    {20 + 15 * std::cos(a), 22 + 13 * std::sin(a)}, 0.6f, Solid(Rgb(0x4A4840, 0.8f)));
  }
  c.FillEllipse(20, 22, 10, 8.6f, Radial({20, 24}, 10, Rgb(0x102840), Rgb(0x2A5A80)));
  c.FillEllipse(17, 20, 3, 1.2f, Solid(Rgb(0xFFFFFF, 0.35f)));
  c.FillRect(4, 6, 7, 26, Solid(Rgb(0x6A4424)));
  c.FillRect(33, 6, 36, 26, Solid(Rgb(0x6A4424)));
  c.FillRect(3, 6, 37, 9, Linear({0, 6}, Rgb(0x9A6A3A), {0, 9}, Rgb(0x5A3A20)));
  c.StrokeSegment({20, 8}, {20, 18}, 0.7f, Solid(Rgb(0xD8C8A0)));
  c.FillRoundRect(17.5f, 17, 22.5f, 21, 1, Solid(Rgb(0x7A5030)));
}

void Rock(Canvas& c) {
  Grass(c, 29);
  Shadow(c, 22, 31, 15, 5);
  Rgba stone = Rgb(0x8A8884);
  c.FillPolygon({{6, 30}, {8, 17}, {15, 9}, {26, 8}, {34, 15}, {35, 28}, {28, 33}, {12, 33}},
                Linear({8, 8}, Lighter(stone, 0.3f), {34, 33}, Darker(stone, 0.4f)));
  c.StrokePolyline({{15, 9}, {18, 19}, {14, 28}}, 0.8f, Solid(Rgb(0x4A4844, 0.6f)));
  // Starts at the middle point of the first crack, so that it reads as a branch of it.
  c.StrokePolyline({{18, 19}, {30, 21}}, 0.8f, Solid(Rgb(0x4A4844, 0.6f)));
  c.FillEllipse(22, 13, 5, 2.5f, Solid(Rgb(0xFFFFFF, 0.18f)));
  c.FillEllipse(10, 31, 3, 2, Solid(Rgb(0x4A8A34, 0.8f)));
}

void Fountain(Canvas& c) {
  Cobbles(c);
  Shadow(c, 21, 24, 19, 16);
  c.FillEllipse(20, 20, 19, 18, Ball({20, 20}, 19, 18, Rgb(0xC8C0B0), 0.35f));
  c.FillEllipse(20, 20, 15.5f, 14.5f, Radial({18, 18}, 16, Rgb(0x6AB0E8), Rgb(0x2A609A)));
  for (int i = 0; i < 3; ++i) {
    float r = 6 + 3.5f * static_cast<float>(i);
    std::vector<Point> ring;
    // The 25th point repeats the first, which closes the ring without asking the polyline to do
    // so. The factor 0.93 flattens the rings about as much as the basin, 14.5 to 15.5.
    for (int k = 0; k <= 24; ++k) {
      float a = 6.2831853f * static_cast<float>(k) / 24;
      ring.push_back({20 + r * std::cos(a), 20 + r * 0.93f * std::sin(a)});
    }
    c.StrokePolyline(ring, 0.7f, Solid(Rgb(0xE0F4FF, 0.45f)));
  }
  c.FillEllipse(20, 20, 4.5f, 4.5f, Ball({20, 20}, 4.5f, 4.5f, Rgb(0xD8D0C0), 0.4f));
  c.FillEllipse(20, 19, 2.4f, 2.4f, Radial({20, 19}, 2.4f, Rgb(0xFFFFFF), Rgb(0x8AD0FF, 0.6f)));
  Rng rng(91);
  for (int i = 0; i < 10; ++i) {
    float a = rng.Uniform(0, 6.2831853f);
    // Starting at 5 keeps the drops outside the middle column, whose radius is 4.5, so they land
    // on the water.
    float r = rng.Uniform(5, 9);
    c.FillEllipse(20 + r * std::cos(a), 20 + r * std::sin(a), 0.8f, 0.8f, Solid(Rgb(0xFFFFFF, 0.8f)));
  }
}

void Stall(Canvas& c) {
  Cobbles(c);
  Shadow(c, 22, 33, 18, 5);
  c.FillRect(3, 24, 37, 34, Linear({0, 24}, Rgb(0xA87444), {0, 34}, Rgb(0x6A4422)));
  Rng rng(101);
  const Rgba goods[] = {Rgb(0xE83A2A), Rgb(0xF0A020), Rgb(0x8AC040), Rgb(0xB050C0)};
  for (int i = 0; i < 9; ++i) {
    float x = 6 + 3.5f * static_cast<float>(i);
    Rgba g = goods[rng.Below(4)];
    c.FillEllipse(x, 25.5f, 1.8f, 1.8f, Ball({x, 25.5f}, 1.8f, 1.8f, g, 0.4f));
  }
  for (int i = 0; i < 6; ++i) {
    float x0 = 2 + 6.0f * static_cast<float>(i);
    Rgba stripe = i % 2 == 0 ? Rgb(0xD83A3A) : Rgb(0xF4EEE0);
    // Each stripe widens by 0.4 on both sides towards the bottom, so the awning flares from 2 to
    // 38 at the top to 1.6 to 38.4, and neighbours overlap there without a gap.
    c.FillPolygon({{x0, 3}, {x0 + 6, 3}, {x0 + 6.4f, 21}, {x0 - 0.4f, 21}},
                  Linear({0, 3}, Lighter(stripe, 0.1f), {0, 21}, Darker(stripe, 0.2f)));
  }
  for (int i = 0; i < 6; ++i) {
    // The scallops are 6.4 wide and 6.2 apart, so they overlap slightly and span 1.6 to 39. They
    // alternate with the stripes above, in darker shades, and end at 23.2, just above the goods.
    float x0 = 1.6f + 6.2f * static_cast<float>(i);
    Rgba stripe = i % 2 == 0 ? Rgb(0xB02A2A) : Rgb(0xD8D0C0);
    c.FillEllipse(x0 + 3.2f, 21, 3.2f, 2.2f, Solid(stripe));
  }
}

void Crates(Canvas& c) {
  Cobbles(c);
  Shadow(c, 22, 33, 17, 5);
  Rgba wood = Rgb(0xB07A40);
  c.FillRect(4, 10, 22, 32, Linear({4, 10}, Lighter(wood, 0.1f), {22, 32}, Darker(wood, 0.3f)));
  c.StrokePolyline({{4, 10}, {22, 10}, {22, 32}, {4, 32}}, 1.2f, Solid(Rgb(0x5A3A1A)), true);
  c.StrokeSegment({4, 10}, {22, 32}, 1.4f, Solid(Rgb(0x6A4420)));
  c.StrokeSegment({22, 10}, {4, 32}, 1.4f, Solid(Rgb(0x6A4420)));
  c.FillEllipse(29, 22, 8, 9, Ball({29, 22}, 8, 9, Rgb(0x8A5A2A), 0.4f));
  for (float y : {16.0f, 28.0f})
    c.StrokeSegment({21.5f, y}, {36.5f, y}, 1.3f, Solid(Rgb(0x4A4A4A)));
  c.FillEllipse(29, 21, 5, 5.5f, Solid(Rgb(0x6A4220, 0.6f)));
}

void Hedge(Canvas& c) {
  Grass(c, 37);
  Rgba leaf = Rgb(0x2E7A30);
  // The dark base shows between the leaf balls as depth, and it reaches both sides so that hedge
  // tiles join into a row.
  c.FillRoundRect(0, 4, 40, 38, 3, Solid(Darker(leaf, 0.3f)));
  Rng rng(111);
  for (int i = 0; i < 22; ++i) {
    float x = rng.Uniform(2, 38), y = rng.Uniform(7, 34);
    float r = rng.Uniform(4, 6.5f);
    c.FillEllipse(x, y, r, r * 0.9f, Ball({x, y}, r, r * 0.9f, leaf, 0.45f));
  }
  c.FillRect(0, 36, 40, 38.5f, Solid(Rgb(0x000000, 0.25f)));
}

void Lamp(Canvas& c) {
  Cobbles(c);
  // Drawn before the post, so that the light falls on the cobbles and not on the lamp. Both ends
  // have the same colour and differ only in opacity, so the glow fades out without changing its
  // tint.
  c.FillEllipse(20, 20, 16, 16, Radial({20, 20}, 16, Rgb(0xFFE8A0, 0.35f), Rgb(0xFFE8A0, 0)));
  Shadow(c, 23, 36, 6, 2);
  c.FillRect(18.8f, 12, 21.2f, 36, Linear({18.8f, 0}, Rgb(0x4A4A50), {21.2f, 0}, Rgb(0x1A1A20)));
  c.FillRect(16.5f, 34, 23.5f, 37, Solid(Rgb(0x2A2A30)));
  c.FillPolygon({{14.5f, 5}, {25.5f, 5}, {24, 13}, {16, 13}}, Solid(Rgb(0x2A2A30)));
  c.FillRect(16.5f, 6.5f, 23.5f, 12, Radial({20, 9}, 5, Rgb(0xFFFFE0), Rgb(0xF8B840)));
  c.FillPolygon({{13.5f, 5.5f}, {20, 1.5f}, {26.5f, 5.5f}}, Solid(Rgb(0x3A3A40)));
}

void Boat(Canvas& c) {
  Water(c);
  c.FillEllipse(21, 23, 16, 8, Solid(Rgb(0x000000, 0.25f)));
  std::vector<Point> hull = {{4, 20}, {10, 13}, {30, 13}, {37, 20}, {30, 27}, {10, 27}};
  c.FillPolygon(hull, Linear({0, 13}, Rgb(0xB07A44), {0, 27}, Rgb(0x6A4220)));
  c.FillPolygon({{7, 20}, {11.5f, 15.5f}, {28.5f, 15.5f}, {34, 20}, {28.5f, 24.5f}, {11.5f, 24.5f}},
                Solid(Rgb(0x8A5A2E)));
  for (float x : {15.0f, 25.0f})
    c.FillRect(x - 1.5f, 15.5f, x + 1.5f, 24.5f, Solid(Rgb(0xC08A50)));
  // The outline reuses the hull's points and comes last, so that it stays unbroken over the fill.
  c.StrokePolyline(hull, 0.8f, Solid(Rgb(0x3A2410)), true);
}

void Tower(Canvas& c) {
  Rock(c);
  Shadow(c, 23, 24, 18, 16);
  c.FillEllipse(20, 20, 17, 17, Ball({20, 20}, 17, 17, Rgb(0xF2F0EA), 0.35f));
  c.FillEllipse(20, 20, 12, 12, Ball({20, 20}, 12, 12, Rgb(0xC83A30), 0.4f));
  for (int i = 0; i < 8; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 8;
    c.StrokeSegment({20, 20}, {20 + 12 * std::cos(a), 20 + 12 * std::sin(a)}, 0.6f,
                    Solid(Rgb(0x7A1A14, 0.7f)));
  }
  c.FillEllipse(20, 20, 5, 5, Radial({20, 20}, 5, Rgb(0xFFFFE0), Rgb(0xF8C040)));
  // Adds light instead of covering, and so has to follow the roof and its ribs, which it brightens
  // most at the centre.
  c.FillEllipse(20, 20, 12, 12, Radial({20, 20}, 12, Rgb(0xFFF0A0, 0.3f), Rgb(0xFFF0A0, 0)), Blend::Add);
}

void Grave(Canvas& c) {
  Grass(c, 41);
  Shadow(c, 22, 33, 12, 4);
  Rgba stone = Rgb(0x9A9AA4);
  c.FillPolygon({{10, 33}, {10, 14}, {13, 8}, {20, 5}, {27, 8}, {30, 14}, {30, 33}},
                Linear({10, 5}, Lighter(stone, 0.25f), {30, 33}, Darker(stone, 0.35f)));
  c.StrokeSegment({20, 11}, {20, 25}, 1.8f, Solid(Rgb(0x4A4A54)));
  c.StrokeSegment({15, 16}, {25, 16}, 1.8f, Solid(Rgb(0x4A4A54)));
  // The plinth comes after the stone and covers its foot, which ends at 33.
  c.FillRect(8, 32, 32, 36, Solid(Rgb(0x6A6A70)));
  c.FillEllipse(12, 36, 2, 1.4f, Solid(Rgb(0xF0F0F8)));
  c.FillEllipse(28, 36, 2, 1.4f, Solid(Rgb(0xF8D040)));
}

// A round gate tower seen from above, on the town wall: battlements round a stone floor and a
// pennant in the river town's blue.
void GateTower(Canvas& c) {
  StoneWall(c);
  Shadow(c, 23, 24, 19, 18);
  Rgba stone = Rgb(0xB0A898);
  c.FillEllipse(20, 20, 18.5f, 18.5f, Ball({20, 20}, 18.5f, 18.5f, stone, 0.35f));
  c.FillEllipse(20, 20, 12.5f, 12.5f, Solid(Darker(stone, 0.35f)));
  for (int i = 0; i < 10; ++i) {
    // The half step puts the battlements at 18, 54, 90 degrees and so on; the one for i = 7 sits
    // at 270, straight up, where the pole ends.
    float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / 10;
    float x = 20 + 15.5f * std::cos(a), y = 20 + 15.5f * std::sin(a);
    c.FillEllipse(x, y, 3.2f, 3.2f, Ball({x, y}, 3.2f, 3.2f, Lighter(stone, 0.1f), 0.4f));
  }
  // The floor is 2 pixels smaller in radius than the dark disc below it, and the ring left over
  // looks like the shaded inside of the wall.
  c.FillEllipse(20, 20, 10.5f, 10.5f, [&](float x, float y) {
    float n = TileFbm(x, y, 4, 10, 2, 131);
    return Mix(Rgb(0x8A8276), Rgb(0x9E968A), n);
  });
  c.FillEllipse(20.6f, 20.6f, 1.6f, 1.6f, Solid(Rgb(0x000000, 0.3f)));
  c.StrokeSegment({20, 20}, {20, 7}, 1.2f, Solid(Rgb(0x4A3A2A)));
  c.FillPolygon({{20.4f, 7}, {33, 9.5f}, {20.4f, 12.5f}},
                Linear({20, 7}, Rgb(0x4A8AE0), {33, 12}, Rgb(0x2A5AA8)));
  c.FillEllipse(20, 6.6f, 1.3f, 1.3f, Solid(Rgb(0xE8D8A0)));
}

}  // namespace

// The cases 0 to 24 have to agree with kTileKinds, and a tile's number is also its file name, so
// new kinds belong at the end. Any other number returns a plain black tile.
Canvas Tile(int number) {
  Canvas c(kTile, kTile, Rgb(0x000000));
  switch (number) {
    case 0:
      Grass(c);
      break;
    case 1:
      Cobbles(c);
      break;
    case 2:
      Planks(c);
      break;
    case 3:
      Water(c);
      break;
    case 4:
      Tree(c);
      break;
    case 5:
      Pine(c);
      break;
    case 6:
      WallWindow(c);
      break;
    case 7:
      WallDoor(c);
      break;
    case 8:
      // The three roofs differ in colour and in seed, so their shades are not spread alike.
      Roof(c, Rgb(0xC04A34), 121);
      break;
    case 9:
      Roof(c, Rgb(0x4A6A9A), 123);
      break;
    case 10:
      StoneWall(c);
      break;
    case 11:
      Flowers(c);
      break;
    case 12:
      Fence(c);
      break;
    case 13:
      Well(c);
      break;
    case 14:
      Rock(c);
      break;
    case 15:
      Fountain(c);
      break;
    case 16:
      Stall(c);
      break;
    case 17:
      Crates(c);
      break;
    case 18:
      Hedge(c);
      break;
    case 19:
      Roof(c, Rgb(0x3A8A70), 125);
      break;
    case 20:
      Lamp(c);
      break;
    case 21:
      Boat(c);
      break;
    case 22:
      Tower(c);
      break;
    case 23:
      Grave(c);
      break;
    case 24:
      GateTower(c);
      break;
    default:
      break;
  }
  return c;
}

}  // namespace picture_gen
