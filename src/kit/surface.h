// Pixel storage shared by the renderer, the picture cache and the back ends.
#pragma once

#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tsumiki::kit {

// Allocates like std::allocator but leaves the elements of a sized vector uninitialised: a
// decoded picture writes each of its pixels once, so clearing them first would write them twice,
// and the pages of a large one would all be made resident before any row was decoded.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <typename U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using PixelVector = std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>>;

// Asks a Surface to leave its pixels unwritten, for a decoder that writes every one of them.
struct Unfilled {};

// Premultiplied ARGB, 32 bits a pixel, rows packed. A picture without alpha keeps every alpha byte
// at 0xFF, so it can be composited as a8r8g8b8 and take pixman's fast paths.
struct Surface {
  Surface(int surfaceWidth, int surfaceHeight, bool withAlpha);
  // Pixels not written yet: each row must be written before it is read.
  Surface(int surfaceWidth, int surfaceHeight, bool withAlpha, Unfilled);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int width;
  int height;
  bool alpha;
  PixelVector pixels;
  // A decoded picture's own colours, 0xAARRGGBB straight, kept beside pixels when premultiplying
  // changed any of them (a partly or wholly clear pixel): a draw with transparency 0 shows these.
  // Empty otherwise; set once, before the surface is first drawn.
  PixelVector straight;
  // An off-screen image: its pixels are what was composited into it, and it has no other colours.
  // Drawn opaque, a partly clear pixel shows its colour unpremultiplied, and a wholly clear one
  // shows black, the colour that compositing leaves under alpha 0.
  bool drawTarget = false;

  // Views over the pixels, made on first use by the game thread (pixman images are not shared
  // between threads): as stored, and with alpha ignored for opaque draws of an alpha picture
  // (over the straight colours where they are kept). Opaque is not for an alpha draw target.
  pixman_image_t* Native();
  pixman_image_t* Opaque();
  // Trades pixels, with the views over them, with a surface of the same size and kind: a frame
  // handed on without copying it.
  void ExchangePixels(Surface& other);

 private:
  pixman_image_t* native_ = nullptr;
  pixman_image_t* opaque_ = nullptr;
};

// A pixman image over a rectangle of pixels rows stride pixels apart, sharing them; opaque ignores
// their alpha.
pixman_image_t* CreateView(std::uint32_t* pixels, int stride, int x, int y, int width, int height,
                           bool opaque);

// 0xAARRGGBB straight alpha from a stored pixel.
std::uint32_t Unpremultiply(std::uint32_t premultiplied);
// A stored pixel from 0xAARRGGBB straight alpha.
std::uint32_t Premultiply(std::uint32_t straight);

}  // namespace tsumiki::kit
