/*
 * Owns a picture's pixel buffer and lends it to pixman through views that share the memory instead
 * of copying it. Views are built on first request and cached until the surface dies, so neither
 * vector may reallocate once its view exists. The two conversions at the end move single pixels
 * between stored premultiplied form and straight colour.
 */
#include "kit/surface.h"

#include <array>
#include <cstddef>
#include <utility>

namespace tsumiki::kit {

Surface::Surface(int surfaceWidth, int surfaceHeight, bool withAlpha)
    : width(surfaceWidth),
      height(surfaceHeight),
      alpha(withAlpha),
      pixels(static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight),
             withAlpha ? 0u : 0xFF000000u) {}

Surface::Surface(int surfaceWidth, int surfaceHeight, bool withAlpha, Unfilled)
    : width(surfaceWidth),
      height(surfaceHeight),
      alpha(withAlpha),
      pixels(static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight)) {}

Surface::~Surface() {
  // Opaque returns native_ for a picture without alpha and leaves opaque_ null, so no view is
  // released twice.
  if (native_) pixman_image_unref(native_);
  if (opaque_) pixman_image_unref(opaque_);
}

pixman_image_t* Surface::Native() {
  if (!native_) native_ = CreateView(pixels.data(), width, 0, 0, width, height, false);
  return native_;
}

pixman_image_t* Surface::Opaque() {
  if (!alpha) return Native();
  if (!opaque_) {
    // Chosen once: straight colours filled in after this view exists would not be shown.
    std::uint32_t* colors = straight.empty() ? pixels.data() : straight.data();
    opaque_ = CreateView(colors, width, 0, 0, width, height, true);
  }
  return opaque_;
}

void Surface::ExchangePixels(Surface& other) {
  // Swapping vectors keeps each buffer at its address, so the views stay valid as long as they
  // travel with their pixels.
  pixels.swap(other.pixels);
  straight.swap(other.straight);
  std::swap(native_, other.native_);
  std::swap(opaque_, other.opaque_);
}

pixman_image_t* CreateView(std::uint32_t* pixels, int stride, int x, int y, int width, int height,
                           bool opaque) {
  std::uint32_t* start =
      pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x);
  // Pixman takes the stride in bytes, hence four per pixel.
  return pixman_image_create_bits_no_clear(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, width, height, start,
                                           stride * 4);
}

namespace {

// 2^32 / a rounded up: (n * kReciprocal[a]) >> 32 is n / a exactly for every n below 2^16 (checked
// for each alpha and channel). The multiplication instead of a division took an opaque draw of a
// 640 x 480 alpha off-screen image of partial alpha from 1.8 to 1.3 ms (bench/kit.cpp, OpaqueLayer).
constexpr std::array<std::uint64_t, 256> kReciprocal = [] {
  std::array<std::uint64_t, 256> table{};
  for (std::size_t a = 1; a < table.size(); ++a)
    table[a] = ((std::uint64_t{1} << 32) + a - 1) / a;
  return table;
}();

}  // namespace

std::uint32_t Unpremultiply(std::uint32_t p) {
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  if (a == 255) return p;
  std::uint64_t reciprocal = kReciprocal[a];
  auto channel = [a, reciprocal](std::uint32_t c) {
    // Adding a / 2 rounds to nearest: c = 64 at a = 128 gives 16384 / 128 = 128. A channel above
    // its alpha would pass 255, so it is capped.
    auto v = static_cast<std::uint32_t>((std::uint64_t{c * 255 + a / 2} * reciprocal) >> 32);
    return v > 255 ? 255u : v;
  };
  return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

std::uint32_t Premultiply(std::uint32_t s) {
  std::uint32_t a = s >> 24;
  if (a == 255) return s;
  auto channel = [a](std::uint32_t c) {
    // Rounded division by 255 without dividing: c = 200, a = 128 gives t = 25728, then (25728 +
    // 100) >> 8 = 100. Alpha 0 yields 0.
    std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
  };
  return (a << 24) | (channel((s >> 16) & 0xFF) << 16) | (channel((s >> 8) & 0xFF) << 8) | channel(s & 0xFF);
}

}  // namespace tsumiki::kit
