// Message templates: the battle's reports and the status panel's lines, filled with names and
// numbers. A translation of a template may put its arguments in another order, so the game fills
// templates itself instead of building its lines by concatenation.
//
// Conversions: %s takes a text, %d a number, %+d a number with its sign always shown; %N$s, %N$d
// and %N$+d take argument N (from 1) wherever they stand; %% is a percent sign.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tsumiki {

struct MessageArgument {
  MessageArgument(std::string_view value) : text(value) {}
  MessageArgument(const std::string& value) : text(value) {}
  MessageArgument(const char* value) : text(value) {}
  MessageArgument(std::int32_t value) : number(value), isNumber(true) {}
  MessageArgument(std::int64_t value) : number(value), isNumber(true) {}

  std::string_view text;
  std::int64_t number = 0;
  bool isNumber = false;
};

struct Conversion {
  int argument = 0;  // 1-based
  char kind = 's';   // 's' a text, 'd' a number
  bool sign = false;
};

// A conversion that names no argument, or one of the other kind, is copied as written: the game
// only fills templates whose conversions have been checked, and nothing else may fail.
std::string FormatMessage(std::string_view pattern, std::initializer_list<MessageArgument> arguments);

// The conversions of a pattern in the order they stand; false, with the reason, when the pattern
// has a % that starts no conversion or mixes numbered and unnumbered ones.
bool ReadConversions(std::string_view pattern, std::vector<Conversion>& conversions, std::string& why);

// Whether a translation can be filled with the arguments of original: it uses every argument
// of original, each as the same kind, and no other. When not, why says what differs.
bool SameArguments(std::string_view original, std::string_view translation, std::string& why);

}  // namespace tsumiki
