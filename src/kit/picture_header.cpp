#include "kit/picture_header.h"

#include <cstring>

namespace tsumiki::kit {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

std::uint32_t BigEndian16(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return (b(0) << 8) | b(1);
}

unsigned char Byte(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// Whether the bytes hold `text` at `at`; false when they are too short to.
bool HasAt(std::string_view bytes, std::size_t at, std::string_view text) {
  return bytes.size() >= at + text.size() && bytes.substr(at, text.size()) == text;
}

// What a file that is neither PNG nor JPEG seems to be, for the warning.
const char* OtherFormat(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (HasAt(bytes, 0, "BM")) return "a BMP picture";
  if (HasAt(bytes, 0, "GIF8")) return "a GIF picture";
  if (HasAt(bytes, 0, "RIFF") && HasAt(bytes, 8, "WEBP")) return "a WebP picture";
  if (HasAt(bytes, 0, "II*\0"sv) || HasAt(bytes, 0, "MM\0*"sv)) return "a TIFF picture";
  return nullptr;
}

// The first frame header of a JPEG file, read the way libjpeg reads the markers before it: any
// bytes between segments are skipped up to the next 0xFF that starts a marker, fill bytes (0xFF)
// are skipped, and every segment but the frame header is passed over by its length.
std::optional<PictureHeader> ReadJpegHeader(std::string_view bytes, std::string& error) {
  std::size_t at = 2;
  while (true) {
    while (at < bytes.size() && Byte(bytes, at) != 0xFF)
      ++at;
    while (at < bytes.size() && Byte(bytes, at) == 0xFF)
      ++at;
    if (at >= bytes.size()) break;
    unsigned char marker = Byte(bytes, at++);
    if (marker == 0x00) continue;                                        // an escaped 0xFF: not a marker
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
    if (marker == 0xD9 || marker == 0xDA) break;  // the end, or the scan before any frame header
    if (at + 2 > bytes.size()) break;
    std::uint32_t length = BigEndian16(bytes, at);
    if (length < 2) {
      error = "is a JPEG file with a broken segment length";
      return std::nullopt;
    }
    // SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
    bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8 || at + 7 > bytes.size()) break;
      PictureHeader header;
      header.format = PictureFormat::Jpeg;
      header.height = BigEndian16(bytes, at + 3);
      header.width = BigEndian16(bytes, at + 5);
      return header;
    }
    at += length;
  }
  error = "is a JPEG file without a frame header, so its size is unknown";
  return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::string_view bytes, std::string& error) {
  std::optional<PictureHeader> header;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) {
    // The IHDR chunk comes first: its length (13), its type, then width and height.
    if (bytes.size() < 24 || !HasAt(bytes, 12, "IHDR")) {
      error = "is a PNG file without its header chunk";
      return std::nullopt;
    }
    header = PictureHeader{PictureFormat::Png, BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
  } else if (bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 &&
             Byte(bytes, 2) == 0xFF) {
    header = ReadJpegHeader(bytes, error);
    if (!header) return std::nullopt;
  } else {
    const char* other = OtherFormat(bytes);
    error = other ? std::string("is ") + other + ", not a PNG or JPEG picture, whatever its name"
                  : "is not a PNG or JPEG picture";
    return std::nullopt;
  }
  if (header->width == 0 || header->height == 0) {
    error = "claims a picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
            " pixels";
    return std::nullopt;
  }
  if (header->width > kMaxPictureSide || header->height > kMaxPictureSide ||
      std::uint64_t{header->width} * header->height > kMaxPicturePixels) {
    error = "claims a picture of " + std::to_string(header->width) + " x " + std::to_string(header->height) +
            " pixels, more than the 16.7 million (4096 x 4096) a picture may have; it is not decoded";
    return std::nullopt;
  }
  return header;
}

}  // namespace tsumiki::kit
