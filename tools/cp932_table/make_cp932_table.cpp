// Writes code page 932 as C++ tables, read off the C library's iconv converter, for a build whose
// C library has none (the web build): its DecodeSjis and EncodeSjis then give what iconv gives.
//   make_cp932_table OUT.h
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/utf8.h"

namespace {

// Asks iconv about every possible input and prints the answers as a C++ header. Write fills the
// table of single bytes first, because only those answers show which bytes start a pair, then the
// table of pairs, and prints both before it tries each code point for encoding. main hands it a
// file under a temporary name and renames that to the wanted one only when everything was written.
// The two markers stand above every code point the decoding tables may hold.
constexpr unsigned kNoCharacter = 0xFFFE;  // a byte (or pair) that decodes to nothing
constexpr unsigned kLeadByte = 0xFFFF;     // a byte that needs a second one

// Owns one iconv handle from construction to destruction, so a copy would close the same handle
// twice.
struct Converter {
  iconv_t cd;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Converter() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  bool Ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
  // The output when all of `in` converts; errno_out the error otherwise.
  bool Convert(const std::string& in, std::string& out, int& errorNumber) {
    // Puts the handle back in its initial state, so that an input that failed or stopped halfway
    // cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    // Sixteen bytes hold four UTF-32 code points, ample for the one or two bytes decoded at a
    // time; longer output would make iconv fail rather than overrun.
    char buffer[16];
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    errorNumber = r == static_cast<std::size_t>(-1) ? errno : 0;
    out.assign(buffer, static_cast<std::size_t>(dst - buffer));
    return r != static_cast<std::size_t>(-1) && srcLeft == 0;
  }
};

// The one code point of a UTF-32LE result, or kNoCharacter when there is not exactly one.
unsigned OneCodePoint(const std::string& utf32) {
  if (utf32.size() != 4) return kNoCharacter;
  unsigned cp = 0;
  // The lowest byte comes first, so the loop runs from the last: 42 30 00 00 gives 0x3042.
  for (int i = 3; i >= 0; --i)
    cp = (cp << 8) | static_cast<unsigned char>(utf32[static_cast<std::size_t>(i)]);
  return cp;
}

bool Fail(const char* why) {
  std::fprintf(stderr, "make_cp932_table: %s\n", why);
  return false;
}

bool Write(std::FILE* out) {
  Converter decode("UTF-32LE", "CP932");
  Converter encode("CP932", "UTF-8");
  if (!decode.Ok() || !encode.Ok()) return Fail("this C library's iconv has no CP932 converter");

  unsigned single[256];
  std::vector<int> leads;
  for (unsigned b = 0; b < 256; ++b) {
    std::string result;
    int error = 0;
    if (decode.Convert(std::string(1, static_cast<char>(b)), result, error)) {
      single[b] = OneCodePoint(result);
      // Also catches a code point that is too big: everything stored stays below both markers and
      // fits an unsigned short.
      if (single[b] >= kNoCharacter) return Fail("a single byte decodes to more than one character");
    } else {
      // EINVAL is iconv's answer to input that ends in the middle of a character, which for one
      // byte means that a second must follow; other errors mean no character.
      single[b] = error == EINVAL ? kLeadByte : kNoCharacter;
      if (error == EINVAL) leads.push_back(static_cast<int>(b));
    }
  }
  std::vector<std::vector<unsigned>> pairs;
  for (int lead : leads) {
    std::vector<unsigned> row(256, kNoCharacter);
    for (unsigned trail = 0; trail < 256; ++trail) {
      std::string bytes = {static_cast<char>(lead), static_cast<char>(trail)};
      std::string result;
      int error = 0;
      if (decode.Convert(bytes, result, error)) {
        row[trail] = OneCodePoint(result);
        if (row[trail] >= kNoCharacter) return Fail("a pair decodes to other than one character");
      }
    }
    pairs.push_back(std::move(row));
  }

  std::fprintf(out,
               "// Code page 932 as the C library's iconv converts it; made by make_cp932_table.\n"
               "#pragma once\n\n"
               "namespace tsumiki::cp932 {\n\n"
               "constexpr unsigned kNoCharacter = 0x%X;\n"
               "constexpr unsigned kLeadByte = 0x%X;\n\n",
               kNoCharacter, kLeadByte);
  std::fprintf(out, "// A byte alone: its code point, kLeadByte or kNoCharacter.\n");
  std::fprintf(out, "constexpr unsigned short kSingle[256] = {");
  for (unsigned b = 0; b < 256; ++b)
    std::fprintf(out, "%s0x%X,", b % 12 == 0 ? "\n    " : " ", single[b]);
  std::fprintf(out, "\n};\n\n// The row of each lead byte in kPairs, or 255.\n");
  std::fprintf(out, "constexpr unsigned char kLeadRow[256] = {");
  // Lead bytes are numbered in ascending order, the order in which their rows were pushed, so the
  // first lead byte gets row 0 and the next row 1.
  for (unsigned b = 0, row = 0; b < 256; ++b) {
    unsigned index = single[b] == kLeadByte ? row++ : 255;
    std::fprintf(out, "%s%u,", b % 16 == 0 ? "\n    " : " ", index);
  }
  std::fprintf(out, "\n};\n\n// A lead byte and its second byte: the code point, or kNoCharacter.\n");
  std::fprintf(out, "constexpr unsigned short kPairs[%zu][256] = {\n", pairs.size());
  for (const std::vector<unsigned>& row : pairs) {
    std::fprintf(out, "    {");
    for (unsigned trail = 0; trail < 256; ++trail)
      std::fprintf(out, "%s0x%X,", trail % 12 == 0 ? "\n        " : " ", row[trail]);
    std::fprintf(out, "\n    },\n");
  }
  std::fprintf(out, "};\n\n");

  std::fprintf(out,
               "// Encoding: every code point that converts, in order. Some convert to no byte at all (the\n"
               "// language tags U+E0000 to U+E007F are dropped).\n"
               "struct Encoding {\n  char32_t codePoint;\n  unsigned char length;  // 0, 1 or 2 bytes\n"
               "  unsigned short bytes;   // the first byte in the high half when there are two\n};\n");
  std::fprintf(out, "constexpr Encoding kEncodings[] = {");
  int count = 0;
  for (unsigned cp = 0; cp <= 0x10FFFF; ++cp) {
    // Surrogates are not characters and have no valid UTF-8 form.
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string result;
    int error = 0;
    std::string utf8;
    tsumiki::AppendUtf8(utf8, static_cast<char32_t>(cp));
    if (!encode.Convert(utf8, result, error)) continue;
    // Two bytes are packed high first: U+3042 converts to 82 A0 and is printed as {0x3042, 2,
    // 0x82A0}. The length tells an empty result from a zero byte, as both have the value 0.
    unsigned bytes = 0;
    if (result.empty())
      bytes = 0;
    else if (result.size() == 1)
      bytes = static_cast<unsigned char>(result[0]);
    else if (result.size() == 2)
      bytes = static_cast<unsigned>(static_cast<unsigned char>(result[0])) << 8 |
              static_cast<unsigned char>(result[1]);
    else
      return Fail("a code point encodes to more than two bytes");
    if (result.size() == 2 && bytes < 0x100) return Fail("a two-byte code below 0x100");
    std::fprintf(out, "%s{0x%X, %zu, 0x%X},", count++ % 6 == 0 ? "\n    " : " ", cp, result.size(), bytes);
  }
  std::fprintf(out, "\n};\n\n}  // namespace tsumiki::cp932\n");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_cp932_table OUT.h\n");
    return 2;
  }
  std::string temporary = std::string(argv[1]) + ".part";
  std::FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) return Fail("cannot write the table"), 1;
  bool ok = Write(out);
  // fclose stands first so that the file is closed even when Write failed; it also reports data
  // that could not be flushed.
  ok = std::fclose(out) == 0 && ok;
  // A failed run removes only the temporary file, so a table made earlier stays as it was.
  if (!ok || std::rename(temporary.c_str(), argv[1]) != 0) {
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
