// Prints a digest of DecodeSjis and EncodeSjis over every input that matters: each byte and each
// pair of bytes (alone and before a letter), every code point, and every two-byte string that is
// not UTF-8. Built twice by tests/web/check, with glibc's iconv and with the web build's table,
// the two outputs must be the same.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "kit/sjis.h"
#include "kit/utf8.h"

namespace {

struct Digest {
  std::uint64_t value = 1469598103934665603ull;
  void Add(const std::string& bytes) {
    for (unsigned char c : bytes)
      value = (value ^ c) * 1099511628211ull;
    value = (value ^ 0x100) * 1099511628211ull;  // the end of one result
  }
  void Add(const std::optional<std::string>& bytes) {
    if (bytes)
      Add(*bytes);
    else
      value = (value ^ 0x200) * 1099511628211ull;
  }
};

std::string Utf8(char32_t cp) {
  std::string out;
  tsumiki::AppendUtf8(out, cp);
  return out;
}

}  // namespace

int main() {
  for (int lead = 0; lead < 256; ++lead) {
    Digest d;
    std::string one(1, static_cast<char>(lead));
    d.Add(tsumiki::DecodeSjis(one));
    for (int second = 0; second < 256; ++second) {
      std::string two = one + static_cast<char>(second);
      d.Add(tsumiki::DecodeSjis(two));
      d.Add(tsumiki::DecodeSjis(two + "A"));
      d.Add(tsumiki::DecodeSjis("A" + two));
    }
    std::printf("decode %02X %016llx\n", lead, static_cast<unsigned long long>(d.value));
  }
  for (char32_t block = 0; block < 0x110000; block += 0x1000) {
    Digest d;
    for (char32_t cp = block; cp < block + 0x1000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      d.Add(tsumiki::EncodeSjis(Utf8(cp)));
      d.Add(tsumiki::EncodeSjis("a" + Utf8(cp) + "b"));
    }
    std::printf("encode %06X %016llx\n", static_cast<unsigned>(block),
                static_cast<unsigned long long>(d.value));
  }
  for (int first = 0x80; first < 256; ++first) {
    Digest d;
    for (int second = 0; second < 256; ++second) {
      std::string bytes = {static_cast<char>(first), static_cast<char>(second)};
      d.Add(tsumiki::EncodeSjis(bytes));
      d.Add(tsumiki::EncodeSjis(bytes + "\x80"));
      d.Add(tsumiki::EncodeSjis(bytes + "\x80\x80"));
    }
    std::printf("not utf-8 %02X %016llx\n", first, static_cast<unsigned long long>(d.value));
  }
  return 0;
}
