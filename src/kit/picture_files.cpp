// Pictures written from memory: the content tools' PNG and JPEG output, and screenshots.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "kit/kit.h"

namespace tsumiki {
namespace {

// An SDL surface over the caller's pixels (0xAARRGGBB rows), or nothing when the sizes disagree.
SDL_Surface* WrapPixels(int width, int height, const std::vector<std::uint32_t>& pixels) {
  if (width <= 0 || height <= 0) return nullptr;
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return nullptr;
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), width, height, 32,
                                            width * 4, SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint32_t>& pixels) {
  SDL_Surface* surface = WrapPixels(width, height, pixels);
  if (!surface) return false;
  bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

bool WriteJpeg(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint32_t>& pixels, int quality) {
  SDL_Surface* surface = WrapPixels(width, height, pixels);
  if (!surface) return false;
  bool ok = IMG_SaveJPG(surface, file.c_str(), quality) == 0;
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace tsumiki
