// The one tokenizer of every data file: white-space separated numbers and words, with their
// line and column, and the character-at-a-time read of the battle grid.
//
// Line ends are folded: CR LF and a lone CR are one line end, and a UTF-8 byte-order mark is
// skipped, which suits every file where line ends carry no meaning. A file read character by
// character (the battle grid) is read in text mode instead: only CR LF becomes a line feed, and a
// lone CR or a byte-order mark is text like any other. A Ctrl-Z ends the file in both.
// Lines and columns are 1-based; a column counts characters, so a two-byte Shift-JIS character is
// one column. Both stop at the largest int rather than overflow (a file of 2 GB of line ends). A token that
// is not what the loader asks for, or the end of the file, stops the file: the tokenizer warns once and every
// later read fails, so a loader keeps what it read before and never runs a loop on a count that it did not
// read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/diagnostics.h"
#include "records/source_places.h"

namespace tsumiki {

enum class LineEnds { Folded, TextMode };

class Tokenizer {
 public:
  // Reads the bytes in place: they must outlive the tokenizer.
  Tokenizer(std::string_view bytes, std::string fileName, Diagnostics& diagnostics,
            LineEnds lineEnds = LineEnds::Folded);

  // A decimal integer with an optional sign that fits 32 bits. `what` names the field in the warning.
  bool ReadInt(std::int32_t& value, std::string_view what);
  // A word, decoded from Shift-JIS to UTF-8. A word over maxBytes (Shift-JIS bytes as in the file)
  // is cut at a character boundary, with a warning; the read still succeeds.
  bool ReadWord(std::string& utf8, std::size_t maxBytes, std::string_view what);
  // The next token, quoted for a warning as Quote does; empty at the end of the file.
  std::string ReadQuoted();
  // A token of the file as a warning quotes it: decoded, between quotes, and cut after
  // kQuotedCharacters characters with its length in bytes, so that a 10 MB token makes a short line.
  static std::string Quote(std::string_view sjisToken);
  static constexpr std::size_t kQuotedCharacters = 40;
  // One raw byte of the file, line feeds included (CR LF already folded); -1 at the end.
  int ReadChar();
  // Whether the file begins with a UTF-8 byte-order mark (read as text only in text mode).
  bool HasByteOrderMark() const { return byteOrderMark_; }

  // Warns at the position of the last token read (or the current position).
  void Warn(std::string_view what, std::string_view expected = {});
  // Warns at the current position and stops the file: every later read fails.
  void Fail(std::string_view what, std::string_view expected = {});

  // Shift-JIS bytes of the last word read, before any cut: lets a loader refuse a word that
  // does not fit instead of keeping it cut.
  std::size_t LastWordBytes() const { return lastWordBytes_; }

  bool Failed() const { return failed_; }
  bool AtEnd();  // only white space is left
  int Line() const { return tokenLine_; }
  int Column() const { return tokenColumn_; }
  Place At() const { return {tokenLine_, tokenColumn_}; }
  const std::string& FileName() const { return fileName_; }
  Diagnostics& Warnings() { return diagnostics_; }

 private:
  int Peek() const;
  int Next();
  std::size_t SkipRun(bool blanks);
  void SkipSpace();
  std::string_view RawToken();

  std::string_view bytes_;
  std::string fileName_;
  Diagnostics& diagnostics_;
  LineEnds lineEnds_;
  bool byteOrderMark_ = false;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  int tokenLine_ = 1;
  int tokenColumn_ = 1;
  bool failed_ = false;
  bool afterLeadByte_ = false;  // the last byte began a two-byte character
  std::size_t lastWordBytes_ = 0;
  std::string token_;
};

}  // namespace tsumiki
