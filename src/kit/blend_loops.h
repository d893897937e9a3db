// Hand-written loops for the draws where pixman has no fast path and the game draws every frame.
// Each is measured against pixman and memcpy in bench/kit.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tsumiki::kit {

// out[i] = sourceRow[columns[i]] | forceAlpha: one row of a nearest-pixel scaled draw.
void Gather(std::uint32_t* out, const std::uint32_t* sourceRow, const int* columns, int count,
            std::uint32_t forceAlpha);

// dst[i] = src[i] with alpha 0xFF: an opaque draw of a picture with alpha, as pixman's SRC from a
// view that ignores the alpha writes it.
void CopyOpaque(std::uint32_t* dst, const std::uint32_t* src, int count);

// One draw's part in a pass down a target's rows: where its next row is written and read.
struct PixelRun {
  std::uint32_t* to;
  const std::uint32_t* from;
  std::size_t toStride;
  std::size_t fromStride;
  int width;
  int rowsLeft;      // this row included
  bool blend;        // BlendOver; else a copy
  bool ignoreAlpha;  // a copy as CopyOpaque makes it
};

// Draws the next row of every run, in their order, and moves each on to its next row (none past
// its last). Plain copies are made inline 32 bytes at a time, with AVX2 where the processor has
// it: a row of a 40-pixel tile is too short for a call to memcpy to pay (the grid of a city's map
// took 1.5 x as long through memcpy).
void DrawRunRows(std::span<PixelRun> runs);

// dst[i] += src[i], each byte saturating at 255. With Gather, a scaled additive draw adds each
// gathered row to the rows it covers straight away; pixman's scaled add takes a general path, and
// gathering the whole picture first then adding it cost 2.5 x memcpy.
void AddSaturated(std::uint32_t* dst, const std::uint32_t* src, int count);

// Premultiplied src with red, green and blue scaled by tint/255 and alpha kept: blended over dst
// when blend is set, else written opaque. pixman needs a component-alpha pass into a scratch
// picture and a second pass to blend it (11 x memcpy for the game's dimmed 40 x 40 sprite).
void DrawTinted(std::uint32_t* dst, const std::uint32_t* src, int count, int red, int green, int blue,
                bool blend);

// Premultiplied src over dst: dst = src + dst * (255 - src alpha) / 255, each channel. pixman's
// SSE2 path took 5 x memcpy for a 640 x 480 picture of partial alpha; this loop, on AVX2 where the
// processor has it, 2 x.
void BlendOver(std::uint32_t* dst, const std::uint32_t* src, int count);
// Whether BlendOver beats pixman on this processor (else the renderer leaves the blend to pixman).
bool BlendOverIsFast();

}  // namespace tsumiki::kit
