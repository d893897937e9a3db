#include "common/diagnostics.h"

#include "kit/terminal_text.h"

namespace tsumiki {

std::string FormatDiagnostic(const Diagnostic& d) {
  std::string out = d.file;
  if (d.line > 0) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on ":" + std::to_string(...).
    out += ':';
    out += std::to_string(d.line);
    // A file that tells lines but not columns (a .po file read by libgettextpo) gives column 0.
    if (d.column > 0) {
      out += ':';
      out += std::to_string(d.column);
    }
  }
  out += ": " + d.what;
  if (!d.expected.empty()) out += " (" + d.expected + ")";
  // File names and quoted words come from the game folder: a NUL must not cut the line short, nor
  // an escape sequence reach the terminal, in the game's warnings and the checker's report alike.
  return EscapeControls(out);
}

void Diagnostics::Warn(Diagnostic diagnostic) {
  std::string text = FormatDiagnostic(diagnostic);
  // Bounded, so that a run over many broken files cannot grow it without end.
  if (seen_.size() >= 10000 || !seen_.insert(text).second) return;
  if (!quiet) PrintWarning(text);
  collected_.push_back(std::move(diagnostic));
}

void Diagnostics::Warn(std::string_view file, int line, int column, std::string_view what,
                       std::string_view expected) {
  Warn(Diagnostic{std::string(file), line, column, std::string(what), std::string(expected)});
}

}  // namespace tsumiki
