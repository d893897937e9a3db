/*
 * Hashes the bytes in one pass with Nettle and spells the digest as text.
 */
#include "support/sha256.h"

#include <nettle/sha2.h>

#include <array>
#include <cstdint>

namespace tsumiki::testing {

std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (std::uint8_t byte : digest) {
    // The high four bits come first, so 0x3F becomes "3f"; the unsigned type keeps the index
    // within 0 to 15.
    text += kHex[byte >> 4];
    text += kHex[byte & 0xf];
  }
  return text;
}

}  // namespace tsumiki::testing
