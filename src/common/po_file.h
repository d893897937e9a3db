// One gettext .po file, read by libgettextpo: its entries and the problems the library found.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

struct PoEntry {
  bool hasContext = false;
  std::string context;      // msgctxt
  std::string original;     // msgid
  std::string translation;  // msgstr; empty when untranslated
  int line = 0;             // the line of its msgid in the file; 0 when it cannot be told
  bool fuzzy = false;
  bool obsolete = false;
  bool plural = false;  // has a msgid_plural
};

struct PoProblem {
  bool error = false;  // an error, not a warning: the file's entries cannot be trusted
  int line = 0;        // 0 when the library names no line
  int column = 0;      // 0 when the library names no column
  std::string what;    // one line
};

struct PoFile {
  bool read = false;                // false: nothing could be read at all (see problems)
  std::vector<PoEntry> entries;     // every message but the header entry, in file order
  std::string charset;              // of the header's Content-Type; empty without one
  std::vector<PoProblem> problems;  // in the order the library reported them
  bool Broken() const;              // read with errors, or not read
};

// Reads a .po file from its bytes. libgettextpo reads only named files, so the bytes reach it
// through an in-memory file: the game, the tests and the fuzzer share this one reader.
PoFile ReadPoFile(std::string_view bytes);

struct PoReference {
  std::string file;  // as a .po file names it: "data/s長老.txt"
  int line = 0;
};

struct PoTemplateEntry {
  std::string original;
  std::vector<PoReference> references;  // the "#:" lines
  std::string note;                     // the "#." lines; may be empty or hold several lines
};

// A .pot catalogue of the entries, untranslated, in their order, written by libgettextpo.
// False, with why, when it cannot be written.
bool WritePoTemplate(const std::vector<PoTemplateEntry>& entries, std::string& text, std::string& why);

}  // namespace tsumiki
