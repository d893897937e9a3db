#include "kit/sjis.h"

#include <iconv.h>

#include <cerrno>

namespace tsumiki {
namespace {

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
