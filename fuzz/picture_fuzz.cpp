// Any bytes as a picture file: the size in the header is checked before anything is decoded, so no
// input makes the decoder hold more than the limit, and a picture that decodes is exactly as large
// as its header says. libFuzzer's memory limits catch a decode that allocates past them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "kit/picture_header.h"
#include "kit/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tsumiki::kit;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string headerError;
  std::optional<PictureHeader> header = ReadPictureHeader(bytes, headerError);
  std::string decodeError;
  std::shared_ptr<Surface> surface = DecodePicture(bytes, decodeError);
  FUZZ_REQUIRE(header || !headerError.empty());
  FUZZ_REQUIRE(surface || !decodeError.empty());
  if (!header) FUZZ_REQUIRE(!surface);
  if (header) {
    FUZZ_REQUIRE(std::uint64_t{header->width} * header->height <= kMaxPicturePixels);
    FUZZ_REQUIRE(header->width <= kMaxPictureSide && header->height <= kMaxPictureSide);
  }
  if (surface) {
    FUZZ_REQUIRE(static_cast<std::uint32_t>(surface->width) == header->width);
    FUZZ_REQUIRE(static_cast<std::uint32_t>(surface->height) == header->height);
    FUZZ_REQUIRE(surface->pixels.size() == static_cast<std::size_t>(surface->width) * surface->height);
    FUZZ_REQUIRE(surface->straight.empty() || surface->straight.size() == surface->pixels.size());
  }
  return 0;
}
