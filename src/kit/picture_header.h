// What a picture file says of itself before any of it is decoded: its format, by the magic bytes
// whatever its name, and its width and height, by its header. A file of a few bytes can claim any
// size, so the size is checked here, before a decoder allocates a pixel of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tsumiki::kit {

// At most 4096 x 4096 pixels in all (16.7 million, 64 MB decoded): a screen is 640 x 480, and the
// largest pictures of a game are its effect strips, such as 640 x 5280 or 7200 x 240. A side may be
// longer than 4096 for such a strip, but not past what the compositor's 16-bit coordinates reach.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{4096} * 4096;
constexpr std::uint32_t kMaxPictureSide = 32767;

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The format and size of a PNG or JPEG file from its first bytes; nothing, and error says why,
// when the bytes are no PNG or JPEG (a BMP or GIF under a .jpg name is refused too), tell no size,
// or claim more than kMaxPicturePixels, or a side over kMaxPictureSide.
std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string& error);

}  // namespace tsumiki::kit
