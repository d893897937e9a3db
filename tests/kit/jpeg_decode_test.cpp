// JPEGs decoded by the kit against SDL_image's decode of the same bytes, pixel for pixel: the kit
// reads colour JPEGs with libjpeg itself and leaves the other kinds to SDL_image, and either way a
// picture must look as SDL_image shows it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "kit/pictures.h"

namespace tsumiki::testing {
namespace {

// Each test builds its JPEGs in memory, so no picture files are needed: Encode turns a row of
// settings and the Sample pattern into a file's bytes. The same bytes then go to SdlPixels, which
// gives the reference, and to kit::DecodePicture, and the two results must be equal word for word.
// One test walks a table of sampling, colour space and progressive variants. The other damages a
// single good encoding in three ways and also checks which of them are refused.
struct Encoding {
  const char* what;
  int width;
  int height;
  int components;      // 1 grey, 3 colour, 4 CMYK
  J_COLOR_SPACE kept;  // the colour space written into the file
  // With the others at 1 x 1, 2 x 2 here gives 4:2:0, 2 x 1 gives 4:2:2 and 1 x 1 gives 4:4:4.
  int hSampling;       // of the first component (the others 1 x 1)
  int vSampling;
  bool progressive;
  // Counted in rows of MCUs, not pixels; 0 writes no restart markers.
  int restartRows;
  int quality;
};

// A pattern with edges and gradients in every component, so that sampling and rounding show.
unsigned char Sample(int x, int y, int c) {
  // The mask wraps large sums, which makes the edges: x 10, y 0, c 0 gives 310 + 90 = 400, kept as
  // 144.
  return static_cast<unsigned char>((x * (31 + 17 * c) + y * (13 + 29 * c) + ((x / 3 + y / 5) % 2) * 90) &
                                    0xFF);
}

std::string Encode(const Encoding& e) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates this buffer and may replace it as it grows, so out and size are final only
  // after jpeg_finish_compress.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(e.width);
  info.image_height = static_cast<JDIMENSION>(e.height);
  info.input_components = e.components;
  info.in_color_space = e.components == 1 ? JCS_GRAYSCALE : e.components == 3 ? JCS_RGB : JCS_CMYK;
  // The defaults depend on in_color_space, so that must be set first.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, e.kept);
  jpeg_set_quality(&info, e.quality, TRUE);
  // jpeg_set_colorspace fills in the sampling factors itself, so these must come after it or they
  // would be overwritten.
  info.comp_info[0].h_samp_factor = e.hSampling;
  info.comp_info[0].v_samp_factor = e.vSampling;
  for (int c = 1; c < info.num_components; ++c)
    info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  info.restart_in_rows = e.restartRows;
  // The scan script is built from the component count and colour space, so both must be settled by
  // now.
  if (e.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(e.width * e.components));
  while (info.next_scanline < info.image_height) {
    int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < e.width; ++x)
      for (int c = 0; c < e.components; ++c)
        row[static_cast<std::size_t>(x * e.components + c)] = Sample(x, y, c);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // Copied before the free below, as jpeg_destroy_compress does not release the output buffer.
  std::string bytes(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// SDL_image's pixels as 0xAARRGGBB words, opaque.
std::vector<std::uint32_t> SdlPixels(const std::string& bytes, int& width, int& height) {
  // The 1 makes SDL_image close the stream, even when decoding fails.
  SDL_Surface* decoded =
      IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, "JPG");
  // On failure the result is empty and width and height keep the caller's values.
  if (!decoded) return {};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!argb) return {};
  width = argb->w;
  height = argb->h;
  std::vector<std::uint32_t> pixels;
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    // Pitch is in bytes and may include padding, so the row is found through a byte pointer before
    // it is read as words.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                             static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x)
      pixels.push_back(row[x] | 0xFF000000u);
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return pixels;
}

TEST(JpegDecode, EveryKindGivesSdlImagesPixels) {
  const Encoding encodings[] = {
      {"colour 4:2:0, a map tile", 40, 40, 3, JCS_YCbCr, 2, 2, false, 0, 90},
      {"colour 4:2:0, odd sizes", 17, 9, 3, JCS_YCbCr, 2, 2, false, 0, 75},
      {"colour 4:2:2", 33, 20, 3, JCS_YCbCr, 2, 1, false, 0, 85},
      {"colour 4:4:4, best quality", 24, 31, 3, JCS_YCbCr, 1, 1, false, 0, 100},
      {"colour, progressive", 45, 38, 3, JCS_YCbCr, 2, 2, true, 0, 80},
      {"colour, restart markers every row", 50, 41, 3, JCS_YCbCr, 2, 2, false, 1, 90},
      {"colour, wide", 640, 16, 3, JCS_YCbCr, 2, 2, false, 0, 60},
      {"RGB kept without YCbCr", 20, 20, 3, JCS_RGB, 1, 1, false, 0, 90},
      {"grey", 30, 22, 1, JCS_GRAYSCALE, 1, 1, false, 0, 90},
      {"CMYK", 18, 14, 4, JCS_CMYK, 1, 1, false, 0, 90},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.what);
    std::string bytes = Encode(e);
    int width = 0, height = 0;
    std::vector<std::uint32_t> expected = SdlPixels(bytes, width, height);
    // A failed reference decode leaves width at 0 and stops here, before expected[0] is used.
    ASSERT_EQ(width, e.width);
    ASSERT_EQ(height, e.height);
    std::string error;
    std::shared_ptr<kit::Surface> surface = kit::DecodePicture(bytes, error);
    ASSERT_TRUE(surface) << error;
    ASSERT_EQ(surface->width, e.width);
    ASSERT_EQ(surface->height, e.height);
    EXPECT_FALSE(surface->alpha);
    std::vector<std::uint32_t> got(surface->pixels.begin(), surface->pixels.end());
    ASSERT_EQ(got.size(), expected.size());
    // Differences are counted so that a bad picture gives one failure, not one per pixel.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
      differing += got[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "first pixel " << std::hex << got[0] << " against " << expected[0];
  }
}

// Damaged colour JPEGs come out as SDL_image has them: the same pixels where libjpeg makes up for
// the damage, refused where it gives up.
TEST(JpegDecode, DamagedColourJpegsComeOutAsSdlImageHasThem) {
  std::string good = Encode({"", 40, 40, 3, JCS_YCbCr, 2, 2, false, 0, 90});
  struct Case {
    const char* what;
    std::string bytes;
    bool decodes;
  } cases[] = {
      {"scan bytes overwritten", good, true},
      {"a table marker in the middle of the scan", good, false},
      {"the end cut off, its marker kept", good.substr(0, good.size() / 2) + "\xFF\xD9", true},
  };
  // Overwrites 60 bytes; the encoding must be longer than 400 bytes, or the unsigned subtraction
  // would wrap.
  for (std::size_t i = good.size() - 400; i < good.size() - 340; ++i)
    cases[0].bytes[i] = static_cast<char>(0xA5 ^ i);
  // FF C4 is the define-Huffman-table marker, so the scan data after it is read as a table.
  cases[1].bytes[good.size() / 2] = '\xFF';
  cases[1].bytes[good.size() / 2 + 1] = '\xC4';
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int width = 0, height = 0;
    std::vector<std::uint32_t> expected = SdlPixels(c.bytes, width, height);
    std::string error;
    std::shared_ptr<kit::Surface> surface = kit::DecodePicture(c.bytes, error);
    // Checks the reference too, so a case cannot pass merely because both decoders changed
    // together.
    EXPECT_EQ(!expected.empty(), c.decodes);
    ASSERT_EQ(surface != nullptr, c.decodes) << error;
    if (!surface) {
      EXPECT_NE(error.find("cannot be decoded"), std::string::npos) << error;
      continue;
    }
    // With both ends given, std::equal returns false on differing lengths instead of reading past
    // the shorter one.
    EXPECT_TRUE(std::equal(surface->pixels.begin(), surface->pixels.end(), expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace tsumiki::testing
