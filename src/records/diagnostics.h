// Warnings about data files: the collection the game keeps for the content checker. Printing and
// formatting them is common/diagnostics.cpp.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

struct Diagnostic {
  std::string file;      // the game's name of the file, "data\city1.txt"
  int line = 0;          // 1-based; 0 when the problem is the file as a whole
  int column = 0;        // 1-based; 0 when the file tells none (printed as file:line)
  std::string what;      // what is wrong
  std::string expected;  // what was expected; may be empty
};

class Diagnostics {
 public:
  // Prints "tsumiki: file:line:column: what (expected)" on stderr unless quiet, and keeps it.
  // The same warning is printed and kept once: a file reloaded every frame does not repeat it.
  void Warn(Diagnostic diagnostic);
  void Warn(std::string_view file, int line, int column, std::string_view what,
            std::string_view expected = {});

  const std::vector<Diagnostic>& All() const { return collected_; }
  void Clear() {
    collected_.clear();
    seen_.clear();
  }
  bool quiet = false;

 private:
  std::vector<Diagnostic> collected_;
  std::set<std::string> seen_;
};

}  // namespace tsumiki
