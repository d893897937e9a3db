/*
 * Turns one line of text into a grid of coverage bytes, using HarfBuzz to shape it and FreeType to
 * draw its glyphs, with the measurements and rounding of SDL_ttf. Open builds the face, the two
 * shapers and the style settings once. Render and Width then both go through Layout, which shapes
 * the text, fetches each glyph's box and picture from a cache and records where each glyph goes.
 * Render alone copies those pictures into the caller's buffer. Both calls rewrite the same shaping
 * buffer, glyph cache and placement list, so one object serves one call at a time.
 */
#include "kit/glyph_lines.h"

// The web build lays out its lines with SDL_ttf alone.
#ifndef __EMSCRIPTEN__

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace tsumiki::kit {
namespace {

// The slant of an italic glyph, 16.16: about 12 degrees, as SDL_ttf shears it.
constexpr FT_Long kItalicShear = 0x0366A;
// Glyph pictures kept per face before they are all let go (a line needs only its own).
constexpr std::size_t kMaxGlyphBytes = 8u << 20;
// SDL_ttf's rows are padded to its copy loops' alignment; a line whose padded surface would pass
// 2 GB is refused, as it refuses it.
#if defined(__SSE2__)
constexpr std::int64_t kRowAlignment = 16;
#else
constexpr std::int64_t kRowAlignment = 8;
#endif

// 26.6 fixed point to whole pixels, rounding down and up.
int Floor26(FT_Long value) {
  // Masking off the low six bits first makes the division exact, so negatives round down too: -1
  // becomes -64 and gives -1, where -1 / 64 would give 0.
  return static_cast<int>((value & -64) / 64);
}
int Ceil26(FT_Long value) {
  // 64 stays 1 (127 rounds down to 1), while 65 becomes 2.
  return Floor26(value + 63);
}

// One glyph: the box SDL_ttf measures lines with, and its picture (rows of `width` bytes).
struct Glyph {
  // The box only decides how large the line is; the picture fields below decide where pixels land.
  // The two may differ, since the box is taken before shearing and stroking.
  int boxLeft = 0;
  int boxTop = 0;
  int boxWidth = 0;
  int boxRows = 0;
  // Offset from the pen position to the picture's first pixel; top counts upwards from the
  // baseline.
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> pixels;
};

// HarfBuzz asks FreeType for each glyph's hinted advance at every shaping, which loads and hints
// the glyph; a sub-font answers from what the face said the first time, the same numbers.
struct AdvanceCache {
  // Borrowed: Impl owns this font and releases it.
  hb_font_t* parent = nullptr;
  // Kept for the life of the face, even when the pictures are let go. The numbers stay true
  // because the size is set once, in Open, before anything is shaped.
  std::unordered_map<hb_codepoint_t, hb_position_t> advances;
};

hb_position_t CachedAdvance(hb_font_t*, void* data, hb_codepoint_t glyph, void*) {
  auto* cache = static_cast<AdvanceCache*>(data);
  auto it = cache->advances.find(glyph);
  if (it != cache->advances.end()) return it->second;
  // It has to ask the parent: the sub-font would answer by calling this function again, without
  // end.
  hb_position_t advance = hb_font_get_glyph_h_advance(cache->parent, glyph);
  cache->advances.emplace(glyph, advance);
  return advance;
}

// One row of a FreeType bitmap as bytes of coverage: 0 or 1 for a monochrome line, 0 to 255
// otherwise, converted from each pixel mode as SDL_ttf converts it.
void ConvertRow(const FT_Bitmap& from, const unsigned char* in, std::uint8_t* out, bool mono) {
  unsigned int width = from.width;
  // Unpacks pixels stored several to a byte, leftmost in the highest bits: value reads the top of
  // c, and the shift brings up the next pixel. A monochrome row of 10 pixels takes one whole byte,
  // then 2 pixels of a second.
  auto bits = [&](int perByte, auto value) {
    unsigned int whole = width / static_cast<unsigned int>(perByte);
    unsigned int rest = width % static_cast<unsigned int>(perByte);
    auto unpack = [&](unsigned int count) {
      // When the width fills its bytes exactly, no further byte is read, as it could lie beyond
      // the row.
      if (!count) return;
      unsigned char c = *in++;
      for (unsigned int k = 0; k < count; ++k) {
        *out++ = value(c);
        c = static_cast<unsigned char>(c << (8 / perByte));
      }
    };
    while (whole--)
      unpack(static_cast<unsigned int>(perByte));
    unpack(rest);
  };
  switch (from.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
      bits(8, [&](unsigned char c) -> std::uint8_t { return (c & 0x80) ? (mono ? 1 : 255) : 0; });
      break;
    case FT_PIXEL_MODE_GRAY2:
      bits(4, [&](unsigned char c) -> std::uint8_t {
        int level = (c & 0xA0) >> 6;
        if (mono) return level >= 2 ? 1 : 0;
        return level ? static_cast<std::uint8_t>(256 * level / 3 - 1) : 0;
      });
      break;
    case FT_PIXEL_MODE_GRAY4:
      bits(2, [&](unsigned char c) -> std::uint8_t {
        int level = (c & 0xF0) >> 4;
        if (mono) return level >= 8 ? 1 : 0;
        // Level 15 gives 256 - 1 = 255 and level 8 gives 136 - 1 = 135; level 0 is kept apart
        // because the subtraction would wrap it to 255.
        return level ? static_cast<std::uint8_t>(256 * level / 15 - 1) : 0;
      });
      break;
    default:
      if (mono) {
        for (unsigned int k = 0; k < width; ++k)
          out[k] = in[k] >= 0x80 ? 1 : 0;
      } else {
        std::memcpy(out, in, width);
      }
      break;
  }
}

}  // namespace

struct GlyphLines::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;
  hb_font_t* cachedShaper = nullptr;
  hb_font_funcs_t* cachedFuncs = nullptr;
  hb_buffer_t* buffer = nullptr;
  AdvanceCache advanceCache;

  int ascent = 0;
  int height = 0;
  int overhang = 0;  // a bold glyph's extra width
  int outline = 0;
  bool bold = false;
  bool italic = false;
  bool mono = false;

  // Placed entries point into this map. Adding glyphs leaves those pointers good, as an
  // unordered_map never moves its elements; clearing it does not.
  std::unordered_map<unsigned int, Glyph> glyphs;
  std::size_t glyphBytes = 0;

  struct Placed {
    const Glyph* glyph;
    FT_Long x;  // 26.6, from the line's origin
    FT_Long y;
  };
  // Describes the latest Layout only, and is read by Render directly after it.
  std::vector<Placed> placed;

  // The HarfBuzz fonts go before the face they read from, and the face before its library. Each
  // handle is tested because Open may give up halfway and leave the rest null.
  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
    if (cachedShaper) hb_font_destroy(cachedShaper);
    if (cachedFuncs) hb_font_funcs_destroy(cachedFuncs);
    if (shaper) hb_font_destroy(shaper);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // The glyph's box and picture, loaded once; nothing when FreeType fails on it.
  const Glyph* GlyphOf(unsigned int index) {
    auto it = glyphs.find(index);
    if (it != glyphs.end()) return &it->second;
    Glyph glyph;
    // A failure is not remembered, so the glyph is tried again the next time it is asked for.
    if (!Load(index, glyph)) return nullptr;
    // The struct's own size is counted too, so that glyphs without pixels, such as spaces, also
    // use up the budget.
    glyphBytes += glyph.pixels.size() + sizeof(Glyph);
    return &glyphs.emplace(index, std::move(glyph)).first->second;
  }

  bool Load(unsigned int index, Glyph& glyph) {
    // The same hinting target as Open gives the shaper, so that advances and pictures agree.
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
    if (!mono) flags |= FT_LOAD_COLOR;
    if (FT_Load_Glyph(face, index, flags)) return false;
    FT_GlyphSlot slot = face->glyph;
    bool outlineFormat = slot->format == FT_GLYPH_FORMAT_OUTLINE;

    glyph.boxLeft = slot->bitmap_left;
    glyph.boxTop = slot->bitmap_top;
    glyph.boxRows = static_cast<int>(slot->bitmap.rows);
    glyph.boxWidth = static_cast<int>(slot->bitmap.width);
    if (!glyph.boxLeft && !glyph.boxTop && !glyph.boxRows && !glyph.boxWidth) {
      // An outline is not rasterised yet: its box from the metrics.
      const FT_Glyph_Metrics& metrics = slot->metrics;
      // Both edges round outwards: a bearing of -10 and a width of 700 (26.6) give minX -1 and
      // maxX 11, a box 12 pixels wide.
      int minX = Floor26(metrics.horiBearingX);
      int maxX = Ceil26(metrics.horiBearingX + metrics.width);
      int maxY = Floor26(metrics.horiBearingY);
      // Measured from the already rounded top, so the row count is exactly the height rounded up.
      int minY = maxY - Ceil26(metrics.height);
      glyph.boxLeft = minX;
      glyph.boxTop = maxY;
      glyph.boxRows = maxY - minY;
      glyph.boxWidth = maxX - minX;
    }
    if (bold) glyph.boxWidth += overhang;
    // The widening follows the height of the line, not of the glyph: at a height of 20 each
    // outline glyph gains 4 pixels.
    if (italic && outlineFormat) glyph.boxWidth += static_cast<int>((kItalicShear * height) >> 16);

    FT_Render_Mode mode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (italic && outlineFormat) {
      // x moves by about 0.21 of y and y stays, so points on the baseline keep their place. It
      // must happen before the outline is stroked or rendered.
      FT_Matrix shear{1 << 16, kItalicShear, 0, 1 << 16};
      FT_Outline_Transform(&slot->outline, &shear);
    }
    FT_Glyph stroked = nullptr;
    const FT_Bitmap* bitmap = nullptr;
    if ((outline > 0 && outlineFormat) || slot->format == FT_GLYPH_FORMAT_BITMAP) {
      if (FT_Get_Glyph(slot, &stroked)) return false;
      if (outline > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library, &stroker)) {
          FT_Done_Glyph(stroked);
          return false;
        }
        // The radius is in 26.6 units: an outline of 2 pixels is 128.
        FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        FT_Glyph_Stroke(&stroked, stroker, 1);
        FT_Stroker_Done(stroker);
      }
      // On success the bitmap replaces the glyph in `stroked` and the old one is freed; on failure
      // the old one is still ours to free.
      if (FT_Glyph_To_Bitmap(&stroked, mode, nullptr, 1)) {
        FT_Done_Glyph(stroked);
        return false;
      }
      auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(stroked);
      bitmap = &bitmapGlyph->bitmap;
      glyph.left = bitmapGlyph->left;
      glyph.top = bitmapGlyph->top;
    } else {
      if (FT_Render_Glyph(slot, mode)) return false;
      bitmap = &slot->bitmap;
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
    }
    glyph.width = static_cast<int>(bitmap->width);
    // A blank glyph has no rows to convert. In bold its width still becomes the overhang, but with
    // 0 rows the pixel array stays empty.
    glyph.rows = glyph.width == 0 ? 0 : static_cast<int>(bitmap->rows);
    if (bold) glyph.width += overhang;
    // Zero filled because ConvertRow writes only the bitmap's own width; the columns added for
    // bold must be empty before the smear.
    glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows), 0);
    for (int row = 0; row < glyph.rows; ++row)
      ConvertRow(*bitmap, bitmap->buffer + static_cast<std::ptrdiff_t>(row) * bitmap->pitch,
                 glyph.pixels.data() + static_cast<std::ptrdiff_t>(row) * glyph.width, mono);
    if (bold) {
      // Smeared right by a pixel at a time, as many times as the overhang, adding and clamping.
      for (int row = 0; row < glyph.rows; ++row) {
        std::uint8_t* pixel = glyph.pixels.data() + static_cast<std::ptrdiff_t>(row) * glyph.width;
        for (int pass = 0; pass < overhang; ++pass) {
          // From right to left, so each pixel adds its neighbour's value from before this pass.
          // One pass turns 100 200 0 into 100 255 200; from left to right the coverage would run
          // on along the whole row.
          for (int col = glyph.width - 1; col > 0; --col) {
            if (mono)
              pixel[col] = static_cast<std::uint8_t>(pixel[col] | pixel[col - 1]);
            else
              pixel[col] = static_cast<std::uint8_t>(std::min(255, pixel[col] + pixel[col - 1]));
          }
        }
      }
    }
    // Only now, since `bitmap` may point into this glyph until its rows are copied.
    if (stroked) FT_Done_Glyph(stroked);
    return true;
  }

  struct Box {
    int width = 0;
    int height = 0;
    // Where the line's origin falls inside the box, once overhanging glyphs and the outline have
    // their room.
    int xStart = 0;
    int yStart = 0;
  };

  // Shapes the line and places its glyphs; false where SDL_ttf fails.
  bool Layout(std::string_view utf8, Box& box) {
    // The cache is emptied only here, before any glyph of the new line is placed. Doing it in the
    // loop below would leave `placed` with dangling pointers, so a single line may exceed the
    // limit.
    if (glyphBytes > kMaxGlyphBytes) {
      glyphs.clear();
      glyphBytes = 0;
    }
    // The text stops at a NUL, as a C string does.
    std::size_t length = std::min(utf8.size(), utf8.find('\0'));
    // Clearing also resets direction and script, so both are set again for each line.
    hb_buffer_clear_contents(buffer);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(length), 0, static_cast<int>(length));
    hb_shape(cachedShaper, buffer, nullptr, 0);
    unsigned int count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    placed.clear();
    FT_Long x = 0, y = 0;
    // Starting from the origin and the full line height, the box is never lower than the line,
    // even for empty text.
    int minX = 0, maxX = 0, minY = 0, maxY = height;
    for (unsigned int g = 0; g < count; ++g) {
      const Glyph* glyph = GlyphOf(infos[g].codepoint);
      // One glyph that cannot be loaded fails the whole line.
      if (!glyph) return false;
      FT_Long posX = x + positions[g].x_offset;
      // HarfBuzz offsets count upwards and rows downwards, hence the subtraction; the ascent moves
      // the baseline below the top of the line. With an ascent of 15 and a boxTop of 12, the glyph
      // starts at row 3.
      FT_Long posY = y + static_cast<FT_Long>(ascent) * 64 - positions[g].y_offset;
      x += positions[g].x_advance;
      y += positions[g].y_advance;
      placed.push_back(Placed{glyph, posX, posY});
      int left = Floor26(posX) + glyph->boxLeft;
      int top = Floor26(posY) - glyph->boxTop;
      minX = std::min(minX, left);
      maxX = std::max(maxX, left + glyph->boxWidth);
      minY = std::min(minY, top);
      maxY = std::max(maxY, top + glyph->boxRows);
    }
    // The pen's final position counts as well, so trailing spaces, which have no ink, still widen
    // the line.
    maxX = std::max(maxX, Floor26(x));
    // A first glyph reaching 2 pixels left of the origin, with an outline of 1, puts the origin at
    // column 3.
    box.xStart = (minX < 0 ? -minX : 0) + outline;
    box.yStart = (minY < 0 ? -minY : 0) + outline;
    box.width = maxX - minX;
    // An empty line stays at width 0 whatever the outline, which is how Render recognises it.
    if (box.width != 0) box.width += 2 * outline;
    box.height = maxY - minY + 2 * outline;
    return true;
  }
};

GlyphLines::GlyphLines(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlyphLines::~GlyphLines() = default;

std::unique_ptr<GlyphLines> GlyphLines::Open(const std::string& bytes, int size, int style, int outline,
                                             bool antialiased) {
  auto d = std::make_unique<Impl>();
  if (FT_Init_FreeType(&d->library)) return nullptr;
  // FreeType reads from this memory for as long as the face lives and makes no copy: `bytes` must
  // outlive the returned object, unmoved and unchanged.
  if (FT_New_Memory_Face(d->library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                         static_cast<FT_Long>(bytes.size()), 0, &d->face))
    return nullptr;
  FT_Face face = d->face;
  // The character map SDL_ttf picks: full Unicode first, then any other Unicode one.
  FT_CharMap chosen = nullptr;
  for (int i = 0; i < face->num_charmaps && !chosen; ++i)
    if (face->charmaps[i]->platform_id == 3 && face->charmaps[i]->encoding_id == 10)
      chosen = face->charmaps[i];
  for (int i = 0; i < face->num_charmaps && !chosen; ++i) {
    FT_CharMap map = face->charmaps[i];
    if ((map->platform_id == 3 && (map->encoding_id == 1 || map->encoding_id == 0)) ||
        (map->platform_id == 2 && map->encoding_id == 1) || map->platform_id == 0)
      chosen = map;
  }
  // When no map matches, the one FreeType selected on opening the face stays in use.
  if (chosen) FT_Set_Charmap(face, chosen);
  if (!FT_IS_SCALABLE(face) || FT_HAS_COLOR(face)) return nullptr;

  d->shaper = hb_ft_font_create(face, nullptr);
  if (!d->shaper) return nullptr;
  hb_ft_font_set_load_flags(d->shaper, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL);
  // With no resolution given FreeType assumes 72 dpi, so a point is a pixel. The metrics read
  // below depend on this call.
  if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0)) return nullptr;
  FT_Fixed scale = face->size->metrics.y_scale;
  d->ascent = Ceil26(FT_MulFix(face->ascender, scale));
  // The descender is normally negative, so subtracting it adds the part below the baseline. The
  // sum is rounded once, not each part by itself.
  d->height = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
  // A tenth of the size in whole pixels: 24 gives 2, and below 10 it is 0, which leaves bold
  // without effect.
  d->overhang = face->size->metrics.y_ppem / 10;
  // The shaper was made before the size was set and must take it over now, before the sub-font
  // copies its scale.
  hb_ft_font_changed(d->shaper);

  // A face that is bold or italic of itself is not made so again.
  d->bold = (style & kBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  d->italic = (style & kItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  d->outline = std::max(0, outline);
  d->mono = !antialiased;

  d->advanceCache.parent = d->shaper;
  d->cachedShaper = hb_font_create_sub_font(d->shaper);
  d->cachedFuncs = hb_font_funcs_create();
  // Only the horizontal advance is replaced; everything else the sub-font is asked passes to its
  // parent.
  hb_font_funcs_set_glyph_h_advance_func(d->cachedFuncs, CachedAdvance, nullptr, nullptr);
  hb_font_funcs_make_immutable(d->cachedFuncs);
  // HarfBuzz keeps this address. It stays valid because Impl lives on the heap and only the
  // pointer to it is moved.
  hb_font_set_funcs(d->cachedShaper, d->cachedFuncs, &d->advanceCache, nullptr);
  d->buffer = hb_buffer_create();
  if (!hb_buffer_allocation_successful(d->buffer)) return nullptr;
  return std::unique_ptr<GlyphLines>(new GlyphLines(std::move(d)));
}

bool GlyphLines::Render(std::string_view utf8, LineCoverage& out) {
  Impl& d = *impl_;
  Impl::Box box;
  // Every failure, a line of no width included, returns before `out` is touched.
  if (!d.Layout(utf8, box) || box.width == 0) return false;
  // The row size SDL_ttf's surface would have, used only for the size check below. With an
  // alignment of 16 and a width of 100 it is 128 bytes for a monochrome line and 464 otherwise, at
  // 4 bytes a pixel.
  std::int64_t pitch = d.mono
                           ? (box.width + 2 * (kRowAlignment - 1)) & ~(kRowAlignment - 1)
                           : ((box.width + kRowAlignment - 1) * 4 + kRowAlignment - 1) & ~(kRowAlignment - 1);
  std::int64_t surfaceBytes =
      box.height * pitch + static_cast<std::int64_t>(sizeof(void*)) + kRowAlignment - 1;
  if (surfaceBytes < 0 || surfaceBytes > std::numeric_limits<std::int32_t>::max()) return false;

  out.width = box.width;
  out.height = box.height;
  // Rounded up to whole 4-byte words: a width of 101 gives a stride of 104.
  out.stride = (box.width + 3) / 4 * 4;
  out.words.assign(static_cast<std::size_t>(out.stride / 4) * static_cast<std::size_t>(box.height), 0);
  for (const Impl::Placed& at : d.placed) {
    const Glyph& glyph = *at.glyph;
    int left = box.xStart + Floor26(at.x) + glyph.left;
    int top = box.yStart + Floor26(at.y) - glyph.top;
    // Clipped to the line; what overlaps is combined with a bitwise or, as SDL_ttf does.
    int fromX = std::max(0, -left), toX = std::min(glyph.width, box.width - left);
    // The box comes from metrics and the picture from the renderer, so a picture can pass the
    // edge, and unclipped it would write outside the buffer. A top of -2 skips its first two rows;
    // a picture wholly outside gives an empty range.
    int fromY = std::max(0, -top), toY = std::min(glyph.rows, box.height - top);
    for (int row = fromY; row < toY; ++row) {
      const std::uint8_t* in = glyph.pixels.data() + static_cast<std::ptrdiff_t>(row) * glyph.width;
      std::uint8_t* to = out.Row(top + row);
      if (d.mono) {
        for (int col = fromX; col < toX; ++col)
          if (in[col]) to[left + col] = 0xFF;
      } else {
        for (int col = fromX; col < toX; ++col)
          to[left + col] = static_cast<std::uint8_t>(to[left + col] | in[col]);
      }
    }
  }
  return true;
}

// Runs the same Layout as Render, so the outline is included and the glyphs it loads are cached
// for drawing. Unlike Render it succeeds on empty text, with a width of 0; on failure `width` is
// left alone.
bool GlyphLines::Width(std::string_view utf8, int& width) {
  Impl::Box box;
  if (!impl_->Layout(utf8, box)) return false;
  width = box.width;
  return true;
}

}  // namespace tsumiki::kit

#endif  // __EMSCRIPTEN__
