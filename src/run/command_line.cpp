/*
 * Turns an option's text into a whole number within the caller's bounds.
 */
#include "run/command_line.h"

namespace tsumiki {

bool ParseWholeNumber(std::string_view text, long long minimum, long long maximum, long long& value) {
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // Tested after each digit, so however long the text is, the next multiplication starts from at
    // most 2^40 and cannot overflow.
    if (magnitude > (1LL << 40)) return false;
  }
  value = negative ? -magnitude : magnitude;
  return value >= minimum && value <= maximum;
}

}  // namespace tsumiki
