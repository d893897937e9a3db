// A grid of pictures drawn in one pass down the target's rows gives the pixels of the same
// pictures drawn one by one, and an opaque draw's row copy gives the pixels of pixman's SRC.
#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/renderer.h"
#include "kit/surface.h"
#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

using kit::DrawCall;
using kit::DrawState;
using kit::PlacedDraw;
using kit::Renderer;
using kit::SourceRect;
using kit::Surface;

// A target smaller than the grid drawn into it, so that cells are cut at all four edges.
constexpr int kTargetWidth = 23;
constexpr int kTargetHeight = 17;
constexpr int kCellWidth = 5;
constexpr int kCellHeight = 4;
constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kGridX = -2;
constexpr int kGridY = -3;

// A colour that differs from pixel to pixel and picture to picture.
std::uint32_t Colour(int seed, int x, int y) {
  auto c = static_cast<std::uint32_t>(seed * 977 + x * 131 + y * 71);
  return ((c * 37) & 0xFF) << 16 | ((c * 59 + 17) & 0xFF) << 8 | ((c * 83 + 101) & 0xFF);
}

// Alpha 0, partial and whole: premultiplying changes the colours of the first two.
std::uint32_t PartAlpha(int x, int y) {
  static constexpr std::uint32_t kAlphas[] = {0x00, 0x40, 0x80, 0xC0, 0xFF};
  return kAlphas[(x + 2 * y) % 5] << 24;
}

// A picture as the cache holds a decoded one: premultiplied pixels, and its straight colours beside
// them where premultiplying changed any.
std::unique_ptr<Surface> Picture(int width, int height, bool alpha, int seed) {
  auto surface = std::make_unique<Surface>(width, height, alpha);
  bool changed = false;
  std::vector<std::uint32_t> straight;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t own = Colour(seed, x, y) | (alpha ? PartAlpha(x, y) : 0xFF000000u);
      std::uint32_t stored = kit::Premultiply(own);
      changed = changed || stored != own;
      straight.push_back(own);
      surface->pixels[static_cast<std::size_t>(y * width + x)] = stored;
    }
  if (changed) surface->straight.assign(straight.begin(), straight.end());
  return surface;
}

// The ground a grid is drawn over: opaque, or of every alpha for a target with alpha.
std::unique_ptr<Surface> Ground(bool alpha) {
  auto ground = Picture(kTargetWidth, kTargetHeight, alpha, 99);
  ground->straight.clear();
  ground->drawTarget = true;
  return ground;
}

std::unique_ptr<Surface> CopyOf(const Surface& surface) {
  auto copy = std::make_unique<Surface>(surface.width, surface.height, surface.alpha);
  copy->pixels = surface.pixels;
  copy->drawTarget = surface.drawTarget;
  return copy;
}

struct Sources {
  std::unique_ptr<Surface> opaque = Picture(kCellWidth, kCellHeight, false, 1);
  std::unique_ptr<Surface> partAlpha = Picture(kCellWidth, kCellHeight, true, 2);
  // Larger than a cell: it reaches into the cells right of it and below, drawn after it.
  std::unique_ptr<Surface> large = Picture(kCellWidth + 2, kCellHeight + 2, true, 3);
  // Its lower right quarter is drawn, as a sub-image of a sheet is.
  std::unique_ptr<Surface> sheet = Picture(2 * kCellWidth, 2 * kCellHeight, false, 4);
};

// The grid's cells in reading order: 0 opaque, 1 part alpha, 2 large, 3 the sheet's quarter,
// -1 none.
constexpr int kLayout[kRows][kColumns] = {
    {0, 1, 2, 0, 1, 3}, {3, -1, 1, 2, 0, 1}, {1, 0, 3, 1, -1, 2}, {2, 1, 0, 0, 3, 1}, {0, 2, 1, 3, 1, 0},
};

std::vector<PlacedDraw> GridDraws(Sources& s, bool transparent) {
  std::vector<PlacedDraw> draws;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      int kind = kLayout[row][column];
      if (kind < 0) continue;
      Surface* from[] = {s.opaque.get(), s.partAlpha.get(), s.large.get(), s.sheet.get()};
      Surface* source = from[kind];
      SourceRect rect{source, 0, 0, source->width, source->height};
      if (kind == 3) rect = {source, kCellWidth, kCellHeight, kCellWidth, kCellHeight};
      DrawCall call{0,
                    0,
                    rect.width,
                    rect.height,
                    kGridX + column * kCellWidth,
                    kGridY + row * kCellHeight,
                    rect.width,
                    rect.height,
                    transparent};
      draws.push_back({rect, call});
    }
  return draws;
}

// How many pixels two surfaces of the same size differ in.
int Differences(const Surface& a, const Surface& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    count += a.pixels[i] != b.pixels[i] ? 1 : 0;
  return count;
}

// Faults caught: a row pass that draws the cells of a row out of order (the large picture's
// overlap comes out wrong), cuts a cell at an edge wrongly, reads a sub-image from the sheet's
// corner, blends an opaque draw, copies a partly clear picture's premultiplied colours where its
// own belong, or leaves the alpha out of an opaque copy into a target with alpha.
TEST(GridDraw, TheRowPassGivesThePixelsOfTheDrawsOneByOne) {
  Sources sources;
  for (bool alphaTarget : {false, true})
    for (bool transparent : {false, true}) {
      SCOPED_TRACE(std::string(alphaTarget ? "target with alpha" : "opaque target") +
                   (transparent ? ", transparent draws" : ", opaque draws"));
      std::unique_ptr<Surface> ground = Ground(alphaTarget);
      std::unique_ptr<Surface> byRows = CopyOf(*ground);
      std::unique_ptr<Surface> oneByOne = CopyOf(*ground);
      std::vector<PlacedDraw> draws = GridDraws(sources, transparent);
      Renderer renderer;
      ASSERT_TRUE(renderer.DrawInRows(*byRows, draws, DrawState{}));
      for (const PlacedDraw& draw : draws)
        renderer.Draw(*oneByOne, draw.source, draw.call, DrawState{});
      EXPECT_EQ(Differences(*byRows, *oneByOne), 0);
      // Both drew: the corner shows pixel (2, 3) of the opaque picture, cut by the edges, and most
      // pixels differ from the ground.
      EXPECT_EQ(byRows->pixels[0], sources.opaque->pixels[static_cast<std::size_t>(3 * kCellWidth + 2)]);
      EXPECT_GT(Differences(*byRows, *ground), kTargetWidth * kTargetHeight / 2);
    }
}

// Faults caught: a pass that draws what it cannot draw the same way (dimmed, added, an alpha draw
// target drawn opaque, whose colours are unpremultiplied on the way) or that draws part of the
// grid before it finds out.
TEST(GridDraw, TheRowPassDrawsNothingWhereADrawNeedsAnotherWay) {
  Sources sources;
  auto drawTarget = Picture(kCellWidth, kCellHeight, true, 5);
  drawTarget->straight.clear();
  drawTarget->drawTarget = true;
  struct Case {
    const char* what;
    DrawState state;
    bool withDrawTarget;
  };
  DrawState dimmed;
  dimmed.green = 128;
  DrawState added;
  added.blendMode = 2;
  const Case cases[] = {
      {"dimmed", dimmed, false},
      {"additive", added, false},
      {"an alpha draw target drawn opaque, last", DrawState{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Surface> ground = Ground(false);
    std::unique_ptr<Surface> target = CopyOf(*ground);
    std::vector<PlacedDraw> draws = GridDraws(sources, false);
    if (c.withDrawTarget)
      draws.push_back({SourceRect{drawTarget.get(), 0, 0, kCellWidth, kCellHeight},
                       DrawCall{0, 0, kCellWidth, kCellHeight, 3, 3, kCellWidth, kCellHeight, false}});
    Renderer renderer;
    EXPECT_FALSE(renderer.DrawInRows(*target, draws, c.state));
    EXPECT_EQ(Differences(*target, *ground), 0);
  }
}

// Faults caught: a row copy that keeps a partly clear pixel's alpha where pixman's SRC from a
// view that ignores alpha writes 0xFF, that copies the premultiplied colours instead of the kept
// straight ones, or that is cut differently at the target's edges.
TEST(GridDraw, AnOpaqueDrawCopiesWhatPixmansSourceOperatorWrites) {
  struct Case {
    const char* what;
    bool alpha;
    bool keepStraight;
  };
  const Case cases[] = {
      {"a picture without alpha", false, false},
      {"a picture with alpha and its straight colours", true, true},
      {"a picture with alpha, premultiplied only", true, false},
  };
  for (const Case& c : cases)
    for (bool alphaTarget : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (alphaTarget ? ", into a target with alpha" : ""));
      auto source = Picture(9, 7, c.alpha, 6);
      if (!c.keepStraight) source->straight.clear();
      std::unique_ptr<Surface> ground = Ground(alphaTarget);
      std::unique_ptr<Surface> copied = CopyOf(*ground);
      std::unique_ptr<Surface> composited = CopyOf(*ground);
      Renderer renderer;
      // Cut at the left and the bottom of the target.
      const int x = -3, y = kTargetHeight - 4;
      renderer.Draw(*copied, SourceRect{source.get(), 0, 0, 9, 7}, DrawCall{0, 0, 9, 7, x, y, 9, 7, false},
                    DrawState{});
      pixman_image_composite32(PIXMAN_OP_SRC, source->Opaque(), nullptr, composited->Native(), 3, 0, 0, 0, 0,
                               y, 6, 4);
      EXPECT_EQ(Differences(*copied, *composited), 0);
      EXPECT_EQ(Differences(*copied, *ground), 6 * 4);
    }
}

// The same through the kit: pictures from files, a sub-image, handles that draw nothing, into an
// off-screen image (the row pass) and into the back buffer (one by one).
class KitGridTest : public KitTest {
 protected:
  void SetUp() override {
    WritePattern(folder, "pict\\opaque.png", kCellWidth, kCellHeight,
                 [](int x, int y) { return 0xFF000000u | Colour(1, x, y); });
    WritePattern(folder, "pict\\tile.jpg", kCellWidth, kCellHeight,
                 [](int x, int y) { return 0xFF000000u | Colour(2, x, y); });
    WritePattern(folder, "pict\\part.png", kCellWidth, kCellHeight,
                 [](int x, int y) { return PartAlpha(x, y) | Colour(3, x, y); });
    WritePattern(folder, "pict\\large.png", kCellWidth + 2, kCellHeight + 2,
                 [](int x, int y) { return PartAlpha(x, y) | Colour(4, x, y); });
    WritePattern(folder, "pict\\ground.png", kTargetWidth, kTargetHeight,
                 [](int x, int y) { return PartAlpha(x, y) | Colour(5, x, y); });
    KitTest::SetUp();
    int sheet = kit->LoadImageFile("pict\\large.png", 0);
    handles = {kit->LoadImageFile("pict\\opaque.png", 0), kit->LoadImageFile("pict\\tile.jpg", 0),
               kit->LoadImageFile("pict\\part.png", 0), sheet, kit->CreateSubImage(2, 2, 4, 3, sheet)};
    ground = kit->LoadImageFile("pict\\ground.png", 0);
    for (int handle : handles)
      ASSERT_GT(handle, 0);
    ASSERT_GT(ground, 0);
  }

  // The grid of handles: the pictures above, and 0, -1 and a handle never issued between them.
  std::vector<int> Grid() const {
    std::vector<int> grid;
    for (int i = 0; i < kColumns * kRows; ++i) {
      int pick = (i * 7 + i / kColumns) % 8;
      grid.push_back(pick < 5    ? handles[static_cast<std::size_t>(pick)]
                     : pick == 5 ? 0
                     : pick == 6 ? -1
                                 : 9999);
    }
    return grid;
  }

  // Every pixel of a target, as the kit reads it back.
  std::vector<std::uint32_t> Pixels(int target) const {
    bool back = target == kBackBuffer;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < (back ? 30 : kTargetHeight); ++y)
      for (int x = 0; x < (back ? 40 : kTargetWidth); ++x)
        pixels.push_back(kit->PixelAt(target, x, y));
    return pixels;
  }

  // The target cleared and the ground drawn over it; its pixels then.
  std::vector<std::uint32_t> Ground(int target) {
    EXPECT_EQ(kit->SetDrawTarget(target), 0);
    kit->ClearDrawTarget();
    kit->DrawImage(0, 0, ground, 1);
    return Pixels(target);
  }

  // The grid over the ground, as one call or cell by cell; the target's pixels after.
  std::vector<std::uint32_t> Paint(int target, bool asGrid, int transparent) {
    Ground(target);
    std::vector<int> grid = Grid();
    if (asGrid) {
      EXPECT_EQ(kit->DrawImageGrid(kGridX, kGridY, kCellWidth, kCellHeight, kColumns, grid, transparent), 0);
    } else {
      for (std::size_t i = 0; i < grid.size(); ++i)
        kit->DrawImage(kGridX + static_cast<int>(i % kColumns) * kCellWidth,
                       kGridY + static_cast<int>(i / kColumns) * kCellHeight, grid[i], transparent);
    }
    return Pixels(target);
  }

  std::vector<int> handles;
  int ground = -1;
};

// Faults caught: a grid call that skips a cell, draws a cell beside its place, reads a sub-image
// from its sheet's corner, takes 0 or -1 or an unknown handle for a picture, or draws into the
// back buffer otherwise than the draws one by one.
TEST_F(KitGridTest, AGridGivesThePixelsOfItsCellsDrawnOneByOne) {
  for (int target : {0, 1, kBackBuffer})
    for (int transparent : {0, 1}) {
      SCOPED_TRACE(std::string(target == kBackBuffer ? "the back buffer"
                               : target == 1         ? "an image with alpha"
                                                     : "an opaque image") +
                   (transparent ? ", transparent" : ", opaque"));
      int image = target == kBackBuffer ? kBackBuffer
                                        : kit->CreateOffscreenImage(kTargetWidth, kTargetHeight, target);
      ASSERT_NE(image, -1);
      std::vector<std::uint32_t> grid = Paint(image, true, transparent);
      EXPECT_EQ(grid, Paint(image, false, transparent));
      // The grid drew: most pixels differ from the ground alone.
      std::vector<std::uint32_t> groundOnly = Ground(image);
      int drawn = 0;
      for (std::size_t i = 0; i < groundOnly.size(); ++i)
        drawn += grid[i] != groundOnly[i] ? 1 : 0;
      EXPECT_GT(drawn, kTargetWidth * kTargetHeight / 3);
      if (image != kBackBuffer) kit->ReleaseImage(image, 0);
    }
}

// Faults caught: a grid whose cell is the target itself drawn (reading what it writes), and a
// grid call that refuses a bad column count without saying so.
TEST_F(KitGridTest, AGridLeavesOutTheTargetItselfAndRefusesNoColumns) {
  int image = kit->CreateOffscreenImage(kTargetWidth, kTargetHeight, 0);
  ASSERT_EQ(kit->SetDrawTarget(image), 0);
  // The image itself, right of a picture drawn into it, would show that picture a second time.
  std::vector<int> grid = {handles[0], image};
  EXPECT_EQ(kit->DrawImageGrid(0, 0, kCellWidth, kCellHeight, 2, grid, 0), 0);
  EXPECT_EQ(kit->PixelAt(image, 0, 0), 0xFF000000u | Colour(1, 0, 0));
  EXPECT_EQ(kit->PixelAt(image, kCellWidth, 0), 0xFF000000u);
  EXPECT_EQ(kit->DrawImageGrid(0, 0, kCellWidth, kCellHeight, 0, grid, 0), -1);
}

// A grid whose pictures each fit their cell is painted into an off-screen image a cell at a time,
// when the cell is read, before the image is drawn over, or at the presents after the frame that
// drew it: the image always shows what the draws one by one would have made of it.
class KitCellGridTest : public KitGridTest {
 protected:
  // The pictures of Grid() but the large one, which reaches beyond its cell.
  std::vector<int> CellGrid() const {
    std::vector<int> grid = Grid();
    for (int& handle : grid)
      if (handle == handles[3]) handle = handles[4];
    return grid;
  }

  // A new image of the target's size with the ground, and the grid drawn over it (as one call or
  // cell by cell).
  int Painted(bool asGrid, const std::vector<int>& grid, int alpha = 0) {
    int image = kit->CreateOffscreenImage(kTargetWidth, kTargetHeight, alpha);
    EXPECT_GT(image, 0);
    Ground(image);
    if (asGrid) {
      EXPECT_EQ(kit->DrawImageGrid(kGridX, kGridY, kCellWidth, kCellHeight, kColumns, grid, 1), 0);
    } else {
      for (std::size_t i = 0; i < grid.size(); ++i)
        kit->DrawImage(kGridX + static_cast<int>(i % kColumns) * kCellWidth,
                       kGridY + static_cast<int>(i / kColumns) * kCellHeight, grid[i], 1);
    }
    return image;
  }

  // The back buffer presented; what the screen shows of its corner of the image's size.
  std::vector<std::uint32_t> ScreenCorner() {
    kit->PresentFrame();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kTargetHeight; ++y)
      for (int x = 0; x < kTargetWidth; ++x)
        pixels.push_back(kit->ScreenPixel(x, y));
    return pixels;
  }

  // The image drawn onto the back buffer at (0, 0); what the screen then shows of it.
  std::vector<std::uint32_t> Shown(int image) {
    kit->SetDrawTarget(kBackBuffer);
    kit->ClearDrawTarget();
    kit->DrawImage(0, 0, image, 0);
    return ScreenCorner();
  }

  // The cells of CellGrid() whose picture reaches into the image.
  int Cells() const {
    std::vector<int> grid = CellGrid();
    int count = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
      int width = 0, height = 0;
      if (std::find(handles.begin(), handles.end(), grid[i]) == handles.end() ||
          !kit->ImageSize(grid[i], width, height))
        continue;
      int x = kGridX + static_cast<int>(i % kColumns) * kCellWidth;
      int y = kGridY + static_cast<int>(i / kColumns) * kCellHeight;
      count += x < kTargetWidth && y < kTargetHeight && x + width > 0 && y + height > 0 ? 1 : 0;
    }
    return count;
  }
};

// Faults caught: a cell painted at another place or not at all when it is read through a part
// of the image, a cell painted twice over a later read, a count of cells left that does not
// fall as cells are read.
TEST_F(KitCellGridTest, EachWayOfReadingTheImageShowsTheCellsDrawnOneByOne) {
  for (int alpha : {0, 1}) {
    SCOPED_TRACE(alpha ? "an image with alpha" : "an opaque image");
    int reference = Painted(false, CellGrid(), alpha);
    const std::vector<std::uint32_t> want = Pixels(reference);
    struct Way {
      const char* what;
      std::function<std::vector<std::uint32_t>(int image)> read;  // what the reading saw
    } const ways[] = {
        {"every pixel read back", [](int) { return std::vector<std::uint32_t>{}; }},
        {"a part drawn onto the screen first, across cells",
         [&](int image) {
           kit->SetDrawTarget(kBackBuffer);
           kit->ClearDrawTarget();
           kit->DrawImageRegion(0, 0, 7, 6, 9, 5, image, 0, 0);
           return ScreenCorner();
         }},
        {"a sub-image of it drawn mirrored first",
         [&](int image) {
           int part = kit->CreateSubImage(4, 5, 11, 7, image);
           kit->SetDrawTarget(kBackBuffer);
           kit->ClearDrawTarget();
           kit->DrawImageRegion(0, 0, 0, 0, 11, 7, part, 0, 1);
           kit->ReleaseImage(part, 0);
           return ScreenCorner();
         }},
        {"one pixel read first",
         [&](int image) { return std::vector<std::uint32_t>{kit->PixelAt(image, 12, 9)}; }},
    };
    for (const Way& way : ways) {
      SCOPED_TRACE(way.what);
      int image = Painted(true, CellGrid(), alpha);
      EXPECT_EQ(kit->UnpaintedImageCells(image), Cells());
      EXPECT_EQ(way.read(image), way.read(reference)) << "what the reading saw";
      int left = kit->UnpaintedImageCells(image);
      EXPECT_GT(left, 0) << "the whole grid was painted for a part of it";
      EXPECT_EQ(Pixels(image), want);
      EXPECT_EQ(kit->UnpaintedImageCells(image), 0);
      EXPECT_EQ(Pixels(image), want) << "read a second time";
      kit->ReleaseImage(image, 0);
    }
    int image = Painted(true, CellGrid(), alpha);
    EXPECT_EQ(Shown(image), Shown(reference)) << "drawn whole onto the screen";
    kit->ReleaseImage(image, 0);
    kit->ReleaseImage(reference, 0);
  }
}

// Faults caught: a draw, a text line, a second grid or a clear landing under cells painted only
// afterwards, a grid that shows a picture as it is drawn into after the grid call.
TEST_F(KitCellGridTest, WhatIsDrawnAfterTheGridLandsOverIt) {
  std::vector<int> second = CellGrid();
  for (std::size_t i = 0; i < second.size(); ++i)
    if (i % 3 != 0) second[i] = 0;
  std::rotate(second.begin(), second.begin() + 1, second.end());
  struct After {
    const char* what;
    std::function<void(int image)> draw;
  } const afters[] = {
      {"a picture over part of it", [&](int) { kit->DrawImage(3, 2, handles[2], 1); }},
      {"a text line", [&](int) { kit->DrawTextLine(1, 1, "Tsumiki", 0xFFFFFF, 0x000000); }},
      {"a second grid, most of its cells left as they are",
       [&](int) { kit->DrawImageGrid(kGridX, kGridY, kCellWidth, kCellHeight, kColumns, second, 1); }},
      {"a clear", [&](int) { kit->ClearDrawTarget(); }},
  };
  for (const After& after : afters) {
    SCOPED_TRACE(after.what);
    int reference = Painted(false, CellGrid());
    after.draw(reference);
    int image = Painted(true, CellGrid());
    after.draw(image);
    EXPECT_EQ(Pixels(image), Pixels(reference));
    kit->ReleaseImage(image, 0);
    kit->ReleaseImage(reference, 0);
  }

  // A cell's picture that is an image drawn into after the grid call.
  int cell = kit->CreateOffscreenImage(kCellWidth, kCellHeight, 0);
  kit->SetDrawTarget(cell);
  kit->DrawImage(0, 0, handles[0], 0);
  std::vector<int> grid(static_cast<std::size_t>(kColumns * kRows), cell);
  int reference = Painted(false, grid);
  int image = Painted(true, grid);
  kit->SetDrawTarget(cell);
  kit->ClearDrawTarget();
  kit->DrawImage(0, 0, handles[1], 0);
  EXPECT_EQ(Pixels(image), Pixels(reference));
}

// Faults caught: cells left unpainted for good when nothing reads the image, the frame that drew
// the grid painting its cells at its own present, a released image's cells painted into the image
// made next of the same size.
TEST_F(KitCellGridTest, CellsNotReadArePaintedOverTheNextEightPresents) {
  int reference = Painted(false, CellGrid());
  const std::vector<std::uint32_t> want = Pixels(reference);
  int image = Painted(true, CellGrid());
  kit->SetDrawTarget(kBackBuffer);
  kit->PresentFrame();
  const int cells = Cells();
  EXPECT_EQ(kit->UnpaintedImageCells(image), cells) << "painted at the present of its own frame";
  int before = cells;
  for (int present = 1; present <= 8; ++present) {
    kit->PresentFrame();
    int left = kit->UnpaintedImageCells(image);
    EXPECT_LT(left, before) << "present " << present;
    EXPECT_GE(left, cells - present * ((cells + 7) / 8)) << "present " << present;
    before = left;
  }
  EXPECT_EQ(kit->UnpaintedImageCells(image), 0);
  EXPECT_EQ(Pixels(image), want);

  // Released before any cell is painted: the next image of its size starts cleared.
  int unread = Painted(true, CellGrid());
  kit->ReleaseImage(unread, 0);
  int next = kit->CreateOffscreenImage(kTargetWidth, kTargetHeight, 0);
  EXPECT_EQ(kit->UnpaintedImageCells(next), 0);
  for (std::uint32_t pixel : Pixels(next))
    ASSERT_EQ(pixel, 0xFF000000u);
  kit->PresentFrame();
  kit->PresentFrame();
  for (std::uint32_t pixel : Pixels(next))
    ASSERT_EQ(pixel, 0xFF000000u) << "a released grid painted into the image made after it";
}

}  // namespace
}  // namespace tsumiki::testing
