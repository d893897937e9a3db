#include "kit/sjis.h"

#ifdef TSUMIKI_CP932_TABLE
// A C library without a CP932 converter (the web build's): tables read off glibc's at build time.
#include <algorithm>
#include <cstring>
#include TSUMIKI_CP932_TABLE

#include "kit/utf8.h"
#else
#include <iconv.h>
#endif

#include <cerrno>

namespace tsumiki {
namespace {

#ifdef TSUMIKI_CP932_TABLE

// The next code point of strict UTF-8 (no overlong forms, no surrogates), or nothing.
std::optional<char32_t> NextUtf8(std::string_view in, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
  unsigned char lead = byte(at);
  std::size_t length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
  if (length == 0 || at + length > in.size()) return std::nullopt;
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += length;
  return cp;
}

// The same conversions as iconv's, both ways, from the tables.
class Converter {
 public:
  Converter(const char* to, const char*) : toCp932_(std::strcmp(to, "CP932") == 0) {}

  // Converts as much as it can; returns the bytes consumed and appends the output.
  bool Convert(std::string_view in, std::string& out, std::size_t& consumed) {
    consumed = 0;
    while (consumed < in.size()) {
      std::size_t at = consumed;
      if (toCp932_ ? !Encode(in, at, out) : !Decode(in, at, out)) return false;
      consumed = at;
    }
    return true;
  }

 private:
  static bool Decode(std::string_view in, std::size_t& at, std::string& out) {
    auto lead = static_cast<unsigned char>(in[at]);
    unsigned cp = cp932::kSingle[lead];
    if (cp == cp932::kLeadByte) {
      if (at + 1 >= in.size()) return false;
      cp = cp932::kPairs[cp932::kLeadRow[lead]][static_cast<unsigned char>(in[at + 1])];
      if (cp == cp932::kNoCharacter) return false;
      AppendUtf8(out, cp);
      at += 2;
      return true;
    }
    if (cp == cp932::kNoCharacter) return false;
    AppendUtf8(out, cp);
    at += 1;
    return true;
  }

  static bool Encode(std::string_view in, std::size_t& at, std::string& out) {
    std::optional<char32_t> cp = NextUtf8(in, at);
    if (!cp) return false;
    const cp932::Encoding* end = std::end(cp932::kEncodings);
    const cp932::Encoding* found =
        std::lower_bound(std::begin(cp932::kEncodings), end, *cp,
                         [](const cp932::Encoding& e, char32_t value) { return e.codePoint < value; });
    if (found == end || found->codePoint != *cp) return false;
    if (found->length == 2) out += static_cast<char>(found->bytes >> 8);
    if (found->length >= 1) out += static_cast<char>(found->bytes & 0xFF);
    return true;
  }

  bool toCp932_;
};

#else

// glibc's CP932 table is the Windows one (the wave dash 0x8160 is U+FF5E, as Windows shows it).
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns the bytes consumed and appends the output.
  bool Convert(std::string_view in, std::string& out, std::size_t& consumed) {
    consumed = 0;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return false;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[512];
    bool ok = true;
    while (srcLeft > 0) {
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1)) {
        if (errno == E2BIG) continue;
        ok = false;
        break;
      }
    }
    consumed = in.size() - srcLeft;
    return ok;
  }

 private:
  iconv_t cd_;
};

#endif

bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

}  // namespace

int SjisCharLength(unsigned char lead) {
  return IsLeadByte(lead) ? 2 : 1;
}

std::string_view CutSjis(std::string_view sjis, std::size_t maxBytes) {
  std::size_t at = 0;
  while (at < sjis.size()) {
    std::size_t length = static_cast<std::size_t>(SjisCharLength(static_cast<unsigned char>(sjis[at])));
    if (at + length > maxBytes) break;
    at += length;
  }
  return sjis.substr(0, at > sjis.size() ? sjis.size() : at);
}

std::string DecodeSjis(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  // Plain ASCII needs no conversion; most tokens of a data file are numbers.
  bool ascii = true;
  for (char c : sjis) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return std::string(sjis);

  Converter converter("UTF-8", "CP932");
  std::size_t at = 0;
  while (at < sjis.size()) {
    std::size_t consumed = 0;
    if (converter.Convert(sjis.substr(at), out, consumed)) break;
    at += consumed;
    // One byte that starts no character (or a lead byte without its second byte): a visible mark.
    out += "\xEF\xBF\xBD";
    at += 1;
  }
  return out;
}

std::optional<std::string> EncodeSjis(std::string_view utf8) {
  Converter converter("CP932", "UTF-8");
  std::string out;
  std::size_t consumed = 0;
  if (!converter.Convert(utf8, out, consumed)) return std::nullopt;
  return out;
}

}  // namespace tsumiki
