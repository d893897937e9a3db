// The programs' command lines: options read in order from a table, each "--name VALUE" or
// "--name=VALUE" (or a flag without a value), and plain arguments. The same table writes the
// usage, so an option added to it is both read and listed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

template <typename Options>
struct OptionRow {
  const char* name;       // "--scale"
  const char* valueName;  // the value as the usage names it ("N"); nullptr for a flag
  const char* help;       // one line for the usage
  // Takes the value (empty for a flag); false, with error set, for a value it refuses.
  std::function<bool(Options&, const std::string&, std::string&)> take;
  bool repeatable = false;  // otherwise a second use is refused
};

// The rows every program ends its table with: --help, -h and --version, which set the options'
// `help` and `version` flags.
template <typename Options>
std::vector<OptionRow<Options>> HelpAndVersionRows() {
  auto flag = [](bool Options::*field) {
    return [field](Options& o, const std::string&, std::string&) {
      o.*field = true;
      return true;
    };
  };
  return {
      {"--help", nullptr, "print this and exit", flag(&Options::help), true},
      {"-h", nullptr, "the same as --help", flag(&Options::help), true},
      {"--version", nullptr, "print the version and exit", flag(&Options::version), true},
  };
}

template <typename Options>
using PlainArgument = std::function<bool(Options&, const std::string&, std::string&)>;

// A whole decimal number with an optional sign, within [minimum, maximum].
bool ParseWholeNumber(std::string_view text, long long minimum, long long maximum, long long& value);

// Reads arguments (without the program's name) in order; after "--" every argument is plain.
// False with error set at the first one that is refused: an unknown option, a missing or bad
// value, an option given twice, or a plain argument that plain refuses.
template <typename Options>
bool ReadOptions(const std::vector<std::string>& arguments, const std::vector<OptionRow<Options>>& rows,
                 const PlainArgument<Options>& plain, Options& options, std::string& error) {
  std::vector<bool> seen(rows.size(), false);
  bool onlyPlain = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    if (!onlyPlain && name == "--") {
      onlyPlain = true;
      continue;
    }
    if (onlyPlain || name.empty() || name[0] != '-' || name == "-") {
      if (!plain(options, name, error)) return false;
      continue;
    }
    std::string value;
    bool valueGiven = false;
    std::size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      valueGiven = true;
    }
    std::size_t index = 0;
    while (index < rows.size() && name != rows[index].name)
      ++index;
    if (index == rows.size()) {
      error = "unknown argument '" + arguments[i] + "'";
      return false;
    }
    const OptionRow<Options>& row = rows[index];
    if (row.valueName && !valueGiven) {
      if (i + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
      }
      value = arguments[++i];
    } else if (!row.valueName && valueGiven) {
      error = name + " takes no value";
      return false;
    }
    if (seen[index] && !row.repeatable) {
      error = name + " is given twice";
      return false;
    }
    seen[index] = true;
    if (!row.take(options, value, error)) return false;
  }
  return true;
}

// The options' lines for a usage text: "  --scale N        the window's size ..." one a line.
template <typename Options>
std::string OptionsHelp(const std::vector<OptionRow<Options>>& rows) {
  std::string out;
  for (const OptionRow<Options>& row : rows) {
    std::string left = std::string("  ") + row.name;
    if (row.valueName) left += std::string(" ") + row.valueName;
    constexpr std::size_t kColumn = 24;
    left += left.size() + 1 < kColumn ? std::string(kColumn - left.size(), ' ') : std::string("  ");
    out += left + row.help + "\n";
  }
  return out;
}

}  // namespace tsumiki
