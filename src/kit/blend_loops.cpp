/*
 * Combines rows of 32-bit pixels, alpha in the top byte, by blending over, copying opaque, adding
 * or tinting. The public functions take a whole row and process it in groups of eight or four with
 * vector instructions, leaving the last few pixels to a scalar helper that does the same
 * arithmetic. Where an AVX2 version exists, HasAvx2 chooses it at run time; the other loops use
 * SSE2 if the build has it. DrawRunRows sits on top, advancing a list of draws by one target row
 * per call and going through BlendOver or CopyShort for each. Colours are expected premultiplied
 * by alpha.
 */
#include "kit/blend_loops.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Marks builds that may contain AVX2 functions. Those carry their own target attribute, so the
// rest of the file still runs on a processor without AVX2. SSE2 is tested separately through
// __SSE2__, since a 32-bit x86 build can lack it.
#define TSUMIKI_X86 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tsumiki::kit {
namespace {

// x * y / 255 rounded as pixman rounds, for x and y in 0..255.
inline std::uint32_t MultiplyChannel(std::uint32_t x, std::uint32_t y) {
  // Adding 128 makes the division round to nearest. For 200 * 128, t is 25728, t >> 8 is 100, and
  // 25828 >> 8 gives 100 (exactly 100.39). At the top, 255 * 255 comes back as 255.
  std::uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Each byte is added on its own, so a carry cannot run into the next channel: 200 + 100 becomes
// 255 and leaves its neighbour alone.
inline std::uint32_t AddOne(std::uint32_t d, std::uint32_t s) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t sum = ((d >> shift) & 0xFF) + ((s >> shift) & 0xFF);
    out |= (sum > 255 ? 255u : sum) << shift;
  }
  return out;
}

// Nothing is clamped here. With tints in 0..255 and no colour above its alpha, a tinted channel is
// at most a and the kept part of the target at most 255 - a, so a sum cannot pass 255 and spill
// into the next byte. Example: alpha and red 128, tint 128, target red 255 gives 64 + 127 = 191.
inline std::uint32_t TintOne(std::uint32_t d, std::uint32_t s, std::uint32_t red, std::uint32_t green,
                             std::uint32_t blue, bool blend) {
  std::uint32_t a = blend ? s >> 24 : 255;
  std::uint32_t r = MultiplyChannel((s >> 16) & 0xFF, red);
  std::uint32_t g = MultiplyChannel((s >> 8) & 0xFF, green);
  std::uint32_t b = MultiplyChannel(s & 0xFF, blue);
  if (blend) {
    std::uint32_t keep = 255 - a;
    a += MultiplyChannel(d >> 24, keep);
    r += MultiplyChannel((d >> 16) & 0xFF, keep);
    g += MultiplyChannel((d >> 8) & 0xFF, keep);
    b += MultiplyChannel(d & 0xFF, keep);
  }
  return a << 24 | r << 16 | g << 8 | b;
}

#if defined(__SSE2__)
// x / 255 rounded, for 16-bit products of two bytes: ((x + 128) * 257) >> 16.
inline __m128i Divide255(__m128i x) {
  // The largest input, 255 * 255 + 128 = 65153, still fits an unsigned 16-bit lane. The result
  // equals MultiplyChannel's for such products, so a pixel looks the same whether it falls in a
  // vector group or in the scalar tail.
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// The alpha lane of each of two 16-bit-widened pixels, copied to all four of its lanes.
inline __m128i SpreadAlpha(__m128i pixels) {
  __m128i low = _mm_shufflelo_epi16(pixels, _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_shufflehi_epi16(low, _MM_SHUFFLE(3, 3, 3, 3));
}
#endif

inline std::uint32_t OverOne(std::uint32_t d, std::uint32_t s) {
  std::uint32_t keep = 255 - (s >> 24);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    // A colour larger than its alpha can push the sum over 255, so it is clamped, as the
    // saturating add in BlendOverAvx2 does. Alpha 128 with a channel of 200 over 255 gives 200 +
    // 127, stored as 255.
    std::uint32_t sum = ((s >> shift) & 0xFF) + MultiplyChannel((d >> shift) & 0xFF, keep);
    out |= (sum > 255 ? 255u : sum) << shift;
  }
  return out;
}

#if defined(TSUMIKI_X86)
// Eight pixels at a time; groups wholly clear or wholly opaque (most of a sprite) skip the blend.
__attribute__((target("avx2"))) void BlendOverAvx2(std::uint32_t* dst, const std::uint32_t* src, int count) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i half = _mm256_set1_epi16(128);
  const __m256i by257 = _mm256_set1_epi16(257);
  const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // The alpha byte of each 16-bit-widened pixel, to all four of its lanes (within each 128-bit half).
  const __m256i spread = _mm256_setr_epi8(6, -1, 6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1, 6, -1,
                                          6, -1, 6, -1, 6, -1, 14, -1, 14, -1, 14, -1, 14, -1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    __m256i alpha = _mm256_and_si256(s, alphaBits);
    __m256i* at = reinterpret_cast<__m256i*>(dst + i);
    // A mask of -1 means all 32 bytes compared equal. With alpha 255 nothing of the target is
    // kept, so the source is stored as it is without reading the target.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaBits)) == -1) {
      _mm256_storeu_si256(at, s);
      continue;
    }
    // A premultiplied pixel of alpha 0 has zero colour too, so blending it would write back what
    // is already there.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue;
    __m256i d = _mm256_loadu_si256(at);
    // Unpacking works within each 128-bit half: the low part holds pixels 0, 1, 4, 5 and the high
    // part 2, 3, 6, 7. The pack at the end works by halves as well and so restores the order; the
    // two must stay paired.
    __m256i sLow = _mm256_unpacklo_epi8(s, zero), sHigh = _mm256_unpackhi_epi8(s, zero);
    __m256i keepLow = _mm256_sub_epi16(full, _mm256_shuffle_epi8(sLow, spread));
    __m256i keepHigh = _mm256_sub_epi16(full, _mm256_shuffle_epi8(sHigh, spread));
    __m256i dLow = _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), keepLow);
    __m256i dHigh = _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), keepHigh);
    dLow = _mm256_mulhi_epu16(_mm256_add_epi16(dLow, half), by257);
    dHigh = _mm256_mulhi_epu16(_mm256_add_epi16(dHigh, half), by257);
    _mm256_storeu_si256(at, _mm256_adds_epu8(_mm256_packus_epi16(dLow, dHigh), s));
  }
  for (; i < count; ++i)
    dst[i] = OverOne(dst[i], src[i]);
}

// The processor is asked once and the answer kept. The AVX2 functions may be entered only after
// this returned true, since their instructions fault on a processor without them.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// What memcpy does, for rows as short as a tile's, each pixel's alpha or'd with `alpha` (0 or
// 0xFF000000): whole 32-byte blocks, then the last 32 bytes again, overlapping (the same values
// written twice). Inlined into each caller, whose target decides the moves the blocks take.
[[gnu::always_inline]] inline void CopyShort(std::uint32_t* to, const std::uint32_t* from, int count,
                                             std::uint32_t alpha) {
  // The overlapping last block below starts at count - 8, which for a shorter row would lie before
  // its beginning.
  if (count < 8) {
    for (int i = 0; i < count; ++i)
      to[i] = from[i] | alpha;
    return;
  }
  using Block = std::uint32_t __attribute__((vector_size(32)));
  // The fixed-size memcpy calls allow pixel pointers that are not aligned to 32 bytes.
  auto copy = [to, from, alpha](int i) {
    Block block;
    __builtin_memcpy(&block, from + i, 32);
    block |= alpha;
    __builtin_memcpy(to + i, &block, 32);
  };
  int i = 0;
  for (; i + 8 <= count; i += 8)
    copy(i);
  // For count 12 the loop copies pixels 0 to 7, then this copies 4 to 11. For 40 the blocks come
  // out even and nothing is left.
  if (i < count) copy(count - 8);
}

// Inlined into both an AVX2 wrapper and the plain path, so the copies are compiled once for each.
// Runs are drawn in list order, so where two overlap the later one ends on top. ignoreAlpha
// matters only when blend is not set.
[[gnu::always_inline]] inline void DrawRunRowsBody(std::span<PixelRun> runs) {
  for (PixelRun& run : runs) {
    if (run.blend)
      BlendOver(run.to, run.from, run.width);
    else if (run.ignoreAlpha)
      CopyShort(run.to, run.from, run.width, 0xFF000000u);
    else
      CopyShort(run.to, run.from, run.width, 0);
    // Counted down before moving on, so the pointers never step beyond the last row. A run must
    // come in with at least 1 row left: at 0 the count would turn negative and the run would go
    // on. The strides count pixels, not bytes.
    if (--run.rowsLeft == 0) continue;
    run.to += run.toStride;
    run.from += run.fromStride;
  }
}

#if defined(TSUMIKI_X86)
__attribute__((target("avx2"))) void DrawRunRowsAvx2(std::span<PixelRun> runs) {
  DrawRunRowsBody(runs);
}

__attribute__((target("avx2"))) void CopyOpaqueAvx2(std::uint32_t* dst, const std::uint32_t* src, int count) {
  CopyShort(dst, src, count, 0xFF000000u);
}
#endif

}  // namespace

void DrawRunRows(std::span<PixelRun> runs) {
#if defined(TSUMIKI_X86)
  if (HasAvx2()) {
    DrawRunRowsAvx2(runs);
    return;
  }
#endif
  DrawRunRowsBody(runs);
}

bool BlendOverIsFast() {
#if defined(TSUMIKI_X86)
  return HasAvx2();
#else
  return false;
#endif
}

void BlendOver(std::uint32_t* dst, const std::uint32_t* src, int count) {
#if defined(TSUMIKI_X86)
  if (HasAvx2()) {
    BlendOverAvx2(dst, src, count);
    return;
  }
#endif
  for (int i = 0; i < count; ++i)
    dst[i] = OverOne(dst[i], src[i]);
}

void Gather(std::uint32_t* out, const std::uint32_t* sourceRow, const int* columns, int count,
            std::uint32_t forceAlpha) {
  // The column indices are not checked, so each must lie within the source row. They may repeat:
  // 0, 0, 1, 1 draws two pixels at double width. A forceAlpha of 0 keeps the source alpha.
  for (int i = 0; i < count; ++i)
    out[i] = sourceRow[columns[i]] | forceAlpha;
}

void CopyOpaque(std::uint32_t* dst, const std::uint32_t* src, int count) {
#if defined(TSUMIKI_X86)
  if (HasAvx2()) {
    CopyOpaqueAvx2(dst, src, count);
    return;
  }
#endif
  CopyShort(dst, src, count, 0xFF000000u);
}

// Alpha is added like the colours, with no weighting by the source's alpha.
void AddSaturated(std::uint32_t* dst, const std::uint32_t* src, int count) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    __m128i* at = reinterpret_cast<__m128i*>(dst + i);
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), s));
  }
#endif
  for (; i < count; ++i)
    dst[i] = AddOne(dst[i], src[i]);
}

void DrawTinted(std::uint32_t* dst, const std::uint32_t* src, int count, int red, int green, int blue,
                bool blend) {
  auto r = static_cast<std::uint32_t>(red), g = static_cast<std::uint32_t>(green),
       b = static_cast<std::uint32_t>(blue);
  int i = 0;
#if defined(__SSE2__)
  // Memory order of a pixel is blue, green, red, alpha.
  __m128i tint = _mm_set_epi16(255, static_cast<short>(r), static_cast<short>(g), static_cast<short>(b), 255,
                               static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
  __m128i zero = _mm_setzero_si128();
  __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  __m128i full = _mm_set1_epi16(255);
  for (; i + 4 <= count; i += 4) {
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Sprites are mostly clear ground and opaque figure: four clear pixels leave the target as it
    // is, four opaque ones need no blend.
    int alphaBits = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque));
    bool allOpaque = alphaBits == 0xFFFF;
    if (blend && !allOpaque && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), zero)) == 0xFFFF)
      continue;
    // Alpha is filled in before the multiplication; the tint's alpha lane is 255, so it comes out
    // as 255 and the pixel is written opaque.
    if (!blend) s = _mm_or_si128(s, opaque);
    __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
    __m128i tLow = Divide255(_mm_mullo_epi16(sLow, tint)), tHigh = Divide255(_mm_mullo_epi16(sHigh, tint));
    __m128i* at = reinterpret_cast<__m128i*>(dst + i);
    // Four opaque pixels keep nothing of the target, so their tinted colours are stored directly
    // even when blending.
    if (blend && !allOpaque) {
      __m128i d = _mm_loadu_si128(at);
      __m128i keepLow = _mm_sub_epi16(full, SpreadAlpha(sLow)),
              keepHigh = _mm_sub_epi16(full, SpreadAlpha(sHigh));
      tLow = _mm_add_epi16(tLow, Divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keepLow)));
      tHigh = _mm_add_epi16(tHigh, Divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keepHigh)));
    }
    _mm_storeu_si128(at, _mm_packus_epi16(tLow, tHigh));
  }
#endif
  for (; i < count; ++i)
    dst[i] = TintOne(dst[i], src[i], r, g, b, blend);
}

}  // namespace tsumiki::kit
