/*
 * Fills message templates and checks them with one shared parser, so that a pattern which passes
 * the check is read the same way when it is filled. FormatMessage copies literal text and replaces
 * conversions, while ReadConversions lists them and SameArguments compares two such lists.
 * Unnumbered conversions are counted from 1 in both readers, and %% takes no number.
 */
#include "common/message_format.h"

#include <algorithm>

namespace tsumiki {
namespace {

constexpr int kMostArguments = 9;

constexpr char kPercentSign = '%';

// One conversion starting at the % at pattern[at]; its length, or 0 when none starts there.
// "%%" is one of kind kPercentSign.
std::size_t ConversionAt(std::string_view pattern, std::size_t at, Conversion& conversion, bool& numbered) {
  std::size_t i = at + 1;
  numbered = false;
  if (i < pattern.size() && pattern[i] == '%') {
    conversion = Conversion{0, kPercentSign, false};
    return 2;
  }
  // At most two digits are read, which keeps the number small: %123$s stops at the 3, finds no $
  // and is refused. Digits without a $ are refused too, so %5d is not read as a field width.
  int argument = 0;
  std::size_t digits = i;
  while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && i - digits < 2) {
    argument = argument * 10 + (pattern[i] - '0');
    ++i;
  }
  if (i > digits) {
    if (i >= pattern.size() || pattern[i] != '$' || argument < 1 || argument > kMostArguments) return 0;
    numbered = true;
    ++i;
  }
  bool sign = false;
  if (i < pattern.size() && pattern[i] == '+') {
    sign = true;
    ++i;
  }
  if (i >= pattern.size() || (pattern[i] != 's' && pattern[i] != 'd')) return 0;
  if (sign && pattern[i] != 'd') return 0;
  // An unnumbered conversion leaves here with argument 0, and the caller gives it its number.
  conversion = Conversion{argument, pattern[i], sign};
  return i + 1 - at;
}

std::string KindName(char kind) {
  return kind == 'd' ? "a number (%d)" : "a text (%s)";
}

}  // namespace

std::string FormatMessage(std::string_view pattern, std::initializer_list<MessageArgument> arguments) {
  std::string out;
  out.reserve(pattern.size() + 32);
  int next = 1;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern[at] != '%') {
      std::size_t end = std::min(pattern.find('%', at), pattern.size());
      out.append(pattern.substr(at, end - at));
      at = end;
      continue;
    }
    Conversion conversion;
    bool numbered = false;
    std::size_t length = ConversionAt(pattern, at, conversion, numbered);
    if (length > 0 && conversion.kind == kPercentSign) {
      out += '%';
      at += 2;
      continue;
    }
    // Only a real conversion takes an argument: a stray % leaves the next one to the next.
    int argument = length == 0 ? 0 : numbered ? conversion.argument : next++;
    bool fits = argument >= 1 && static_cast<std::size_t>(argument) <= arguments.size();
    const MessageArgument* value = fits ? arguments.begin() + (argument - 1) : nullptr;
    // Only the % is copied and the scan resumes behind it, so the rest of the conversion comes out
    // as literal text. An unnumbered conversion of the wrong kind has used up its argument by now:
    // "%d %s" filled with the texts a and b gives "%d b".
    if (value == nullptr || value->isNumber != (conversion.kind == 'd')) {
      out += '%';
      ++at;
      continue;
    }
    if (value->isNumber) {
      // A negative number brings its own minus from to_string; zero is shown as +0.
      if (conversion.sign && value->number >= 0) out += '+';
      out += std::to_string(value->number);
    } else {
      out.append(value->text);
    }
    at += length;
  }
  return out;
}

bool ReadConversions(std::string_view pattern, std::vector<Conversion>& conversions, std::string& why) {
  conversions.clear();
  bool anyNumbered = false;
  bool anyUnnumbered = false;
  int next = 1;
  for (std::size_t at = pattern.find('%'); at != std::string_view::npos; at = pattern.find('%', at)) {
    Conversion conversion;
    bool numbered = false;
    std::size_t length = ConversionAt(pattern, at, conversion, numbered);
    if (length == 0) {
      why =
          "a % that starts no conversion (write %% for a percent sign; the game knows %s, %d, %+d "
          "and %1$s, %2$d, ...)";
      return false;
    }
    // Stepping over the whole conversion keeps the second % of %% from being taken as a new start.
    at += length;
    if (conversion.kind == kPercentSign) continue;
    (numbered ? anyNumbered : anyUnnumbered) = true;
    if (!numbered) conversion.argument = next++;
    conversions.push_back(conversion);
  }
  if (anyNumbered && anyUnnumbered) {
    why = "numbered conversions (%1$s) mixed with unnumbered ones (%s)";
    return false;
  }
  return true;
}

bool SameArguments(std::string_view original, std::string_view translation, std::string& why) {
  std::vector<Conversion> wanted;
  std::vector<Conversion> given;
  if (!ReadConversions(original, wanted, why)) return false;
  if (!ReadConversions(translation, given, why)) return false;
  std::vector<bool> used(wanted.size(), false);
  for (const Conversion& conversion : given) {
    // Arguments are at least 1 here, so the subtraction cannot wrap below zero.
    auto index = static_cast<std::size_t>(conversion.argument - 1);
    if (index >= wanted.size()) {
      why = "it takes argument " + std::to_string(conversion.argument) + ", and the original has " +
            std::to_string(wanted.size());
      return false;
    }
    if (conversion.kind != wanted[index].kind) {
      why = "argument " + std::to_string(conversion.argument) + " is " + KindName(wanted[index].kind) +
            ", not " + KindName(conversion.kind);
      return false;
    }
    // An argument may be used twice, but none may be missing: for "%s %d" the translation "%2$d
    // %1$s" passes, and "%1$s" alone fails with argument 2 left out. The sign is not compared, so
    // %+d may stand for %d.
    used[index] = true;
  }
  for (std::size_t i = 0; i < used.size(); ++i) {
    if (!used[i]) {
      why = "argument " + std::to_string(i + 1) + ", " + KindName(wanted[i].kind) + ", is left out";
      return false;
    }
  }
  return true;
}

}  // namespace tsumiki
