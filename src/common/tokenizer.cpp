#include "common/tokenizer.h"

#include <algorithm>
#include <limits>

#include "kit/sjis.h"

namespace tsumiki {
namespace {

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsTrailByte(int c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

}  // namespace

Tokenizer::Tokenizer(std::string_view bytes, std::string fileName, Diagnostics& diagnostics,
                     LineEnds lineEnds)
    : bytes_(bytes), fileName_(std::move(fileName)), diagnostics_(diagnostics), lineEnds_(lineEnds) {
  // Text mode on Windows reads a Ctrl-Z as the end of the file; files saved by old editors end so.
  std::size_t endMark = bytes_.find('\x1A');
  if (endMark != std::string_view::npos) bytes_ = bytes_.substr(0, endMark);
  byteOrderMark_ = bytes_.substr(0, 3) == "\xEF\xBB\xBF";
  // In text mode the mark is three characters of the file; the loader says what they do there.
  if (byteOrderMark_ && lineEnds_ == LineEnds::Folded) {
    diagnostics_.Warn(fileName_, 1, 1, "the file starts with a UTF-8 byte-order mark, which is skipped",
                      "Shift-JIS text");
    at_ = 3;
  }
}

int Tokenizer::Peek() const {
  if (at_ >= bytes_.size()) return -1;
  return static_cast<unsigned char>(bytes_[at_]);
}

// One byte with line ends folded: CR LF reads as LF, and so does a lone CR unless in text mode.
int Tokenizer::Next() {
  if (at_ >= bytes_.size()) return -1;
  int c = static_cast<unsigned char>(bytes_[at_++]);
  if (c == '\r') {
    if (at_ < bytes_.size() && bytes_[at_] == '\n') {
      ++at_;
      c = '\n';
    } else if (lineEnds_ == LineEnds::Folded) {
      c = '\n';
    }
  }
  if (c == '\n') {
    if (line_ < std::numeric_limits<int>::max()) ++line_;
    column_ = 1;
    afterLeadByte_ = false;
  } else if (afterLeadByte_ && IsTrailByte(c)) {
    // The second byte of a two-byte character: columns count characters, not bytes.
    afterLeadByte_ = false;
  } else {
    if (column_ < std::numeric_limits<int>::max()) ++column_;
    afterLeadByte_ = SjisCharLength(static_cast<unsigned char>(c)) == 2;
  }
  return c;
}

// A run of bytes of one column each that Next would read one at a time: printable ASCII (no
// lead byte among it) or blanks. A byte after a lead byte may be its trail byte, so Next reads it.
std::size_t Tokenizer::SkipRun(bool blanks) {
  if (afterLeadByte_) return 0;
  std::size_t start = at_;
  if (blanks) {
    while (at_ < bytes_.size() && (bytes_[at_] == ' ' || bytes_[at_] == '\t'))
      ++at_;
  } else {
    while (at_ < bytes_.size() && bytes_[at_] > ' ' && bytes_[at_] < 0x7F)
      ++at_;
  }
  std::size_t run = at_ - start;
  constexpr int kMax = std::numeric_limits<int>::max();
  column_ = run >= static_cast<std::size_t>(kMax - column_) ? kMax : column_ + static_cast<int>(run);
  return run;
}

void Tokenizer::SkipSpace() {
  for (;;) {
    SkipRun(true);
    if (!IsSpace(Peek())) return;
    Next();
  }
}

bool Tokenizer::AtEnd() {
  SkipSpace();
  return Peek() < 0;
}

std::string_view Tokenizer::RawToken() {
  SkipSpace();
  tokenLine_ = line_;
  tokenColumn_ = column_;
  std::size_t start = at_;
  for (;;) {
    SkipRun(false);
    if (Peek() < 0 || IsSpace(Peek())) break;
    Next();
  }
  return bytes_.substr(start, at_ - start);
}

bool Tokenizer::ReadInt(std::int32_t& value, std::string_view what) {
  if (failed_) return false;
  std::string_view token = RawToken();
  if (token.empty()) {
    Fail(std::string("the file ends before ") + std::string(what), "a number");
    return false;
  }
  std::size_t i = 0;
  bool negative = false;
  if (token[0] == '+' || token[0] == '-') {
    negative = token[0] == '-';
    i = 1;
  }
  if (i == token.size()) {
    Fail(Quote(token) + " is not a number for " + std::string(what), "a number");
    return false;
  }
  std::int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    char c = token[i];
    if (c < '0' || c > '9') {
      Fail(Quote(token) + " is not a number for " + std::string(what), "a number");
      return false;
    }
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) break;
  }
  std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (i < token.size() || signedValue > std::numeric_limits<std::int32_t>::max() ||
      signedValue < std::numeric_limits<std::int32_t>::min()) {
    Fail(Quote(token) + " does not fit 32 bits for " + std::string(what),
         "a number from -2147483648 to 2147483647");
    return false;
  }
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

bool Tokenizer::ReadWord(std::string& utf8, std::size_t maxBytes, std::string_view what) {
  if (failed_) return false;
  std::string_view token = RawToken();
  if (token.empty()) {
    Fail(std::string("the file ends before ") + std::string(what), "a word");
    return false;
  }
  std::string cleaned;
  if (token.find('\0') != std::string_view::npos) {
    Warn(std::string("a NUL byte inside ") + std::string(what) + " is left out");
    for (char c : token)
      if (c != '\0') cleaned += c;
    token = cleaned;
  }
  lastWordBytes_ = token.size();
  if (token.size() > maxBytes) {
    std::string_view cut = CutSjis(token, maxBytes);
    Warn(std::string(what) + " is " + std::to_string(token.size()) + " bytes long and is cut to " +
             std::to_string(cut.size()),
         "at most " + std::to_string(maxBytes) + " bytes");
    token = cut;
  }
  utf8 = DecodeSjis(token);
  // No Shift-JIS character decodes to U+FFFD, so one in the text stands for bytes that form none.
  if (utf8.find("\xEF\xBF\xBD") != std::string::npos) {
    Warn(std::string(what) + " holds bytes that are not Shift-JIS text; they show as \xEF\xBF\xBD",
         "Shift-JIS text");
  }
  return true;
}

std::string Tokenizer::Quote(std::string_view sjisToken) {
  std::size_t cut = 0;
  for (std::size_t characters = 0; cut < sjisToken.size() && characters < kQuotedCharacters; ++characters)
    cut += static_cast<std::size_t>(SjisCharLength(static_cast<unsigned char>(sjisToken[cut])));
  cut = std::min(cut, sjisToken.size());
  // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "'" + a temporary string.
  std::string quoted = "'";
  quoted += DecodeSjis(sjisToken.substr(0, cut));
  if (cut == sjisToken.size()) return quoted + "'";
  return quoted + "...' (" + std::to_string(sjisToken.size()) + " bytes)";
}

std::string Tokenizer::ReadQuoted() {
  if (failed_) return {};
  return Quote(RawToken());
}

int Tokenizer::ReadChar() {
  if (failed_) return -1;
  tokenLine_ = line_;
  tokenColumn_ = column_;
  return Next();
}

void Tokenizer::Warn(std::string_view what, std::string_view expected) {
  diagnostics_.Warn(fileName_, tokenLine_, tokenColumn_, what, expected);
}

void Tokenizer::Fail(std::string_view what, std::string_view expected) {
  if (failed_) return;
  Warn(what, expected);
  failed_ = true;
}

}  // namespace tsumiki
