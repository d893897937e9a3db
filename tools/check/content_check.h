// tsumiki-check: reads a game folder as the game would and reports every problem an author
// should know of, each as "file:line:column: what is wrong (what was expected)".
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "common/diagnostics.h"

namespace tsumiki::check {

struct CheckResult {
  bool folderReadable = false;
  std::vector<Diagnostic> problems;  // by file in the order the game reads them, then by position
};

struct CheckOptions {
  std::string language;  // a language code: its translation is checked too; empty for none
};

// Reads every file the game would read from folder, on a headless kit of its own.
CheckResult CheckGameFolder(const std::filesystem::path& folder, const CheckOptions& options = {});

// The .pot catalogue of every text the game in folder shows, with "#:" references file:line;
// false, with why, when it cannot be made.
bool WriteGameTemplate(const std::filesystem::path& folder, std::string& text, std::string& why);

// The program: prints the problems on out; returns 0 when there are none, 1 when there are,
// 2 when the folder cannot be read or the arguments are wrong.
int CheckMain(int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

}  // namespace tsumiki::check
