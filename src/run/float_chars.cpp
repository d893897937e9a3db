#include "run/float_chars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tsumiki {
namespace {

// The significant digits (no leading zero) and the decimal exponent of the first digit.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

bool ReadsBack(const std::string& text, float value) {
  return std::strtof(text.c_str(), nullptr) == value;
}

std::string ExponentText(const Decimal& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) on "." + a temporary string.
    text += '.';
    text += std::string_view(d.digits).substr(1);
  }
  int e = d.exponent;
  text += e < 0 ? "e-" : "e+";
  if (std::abs(e) < 10) text += '0';
  text += std::to_string(std::abs(e));
  return text;
}

std::string PlainText(const Decimal& d, float value) {
  int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  if (count <= d.exponent + 1) {
    // A whole number with fewer significant digits than places: to_chars writes its exact
    // digits (33565872, not 33565870), which are as many.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
         d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

// The digits of "d.ddde±x" as printf writes it.
Decimal Parse(const char* text) {
  Decimal d;
  const char* at = text;
  for (; *at && *at != 'e'; ++at)
    if (*at >= '0' && *at <= '9') d.digits += *at;
  d.exponent = *at == 'e' ? std::atoi(at + 1) : 0;
  while (d.digits.size() > 1 && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

// The last digit moved by one either way, carrying; nothing when that changes the digit count.
bool Step(Decimal& d, int by) {
  std::string digits = d.digits;
  int i = static_cast<int>(digits.size()) - 1;
  while (i >= 0) {
    int v = digits[static_cast<std::size_t>(i)] - '0' + by;
    if (v >= 0 && v <= 9) {
      digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + v);
      break;
    }
    digits[static_cast<std::size_t>(i)] = by > 0 ? '0' : '9';
    --i;
  }
  if (i < 0 || digits[0] == '0') return false;
  d.digits = digits;
  return true;
}

// The shortest digits that read back, the nearest of them to the value: printf's rounding, or
// where that misses (beside a power of two) the next string of as many digits.
Decimal Shortest(float value) {
  char text[64];
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    Decimal rounded = Parse(text);
    auto reads = [&](const Decimal& d) {
      return ReadsBack(d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent),
                       value);
    };
    if (reads(rounded)) return rounded;
    for (int by : {-1, 1}) {
      std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
      Decimal near = Parse(text);
      // Stepping works on the full digit count of this precision.
      near.digits.resize(static_cast<std::size_t>(precision) + 1, '0');
      if (Step(near, by)) {
        while (near.digits.size() > 1 && near.digits.back() == '0')
          near.digits.pop_back();
        if (reads(near)) return near;
      }
    }
  }
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(value));
  return Parse(text);
}

}  // namespace

char* ShortestFloatChars(char* first, char* last, float value) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    if (std::signbit(value)) text = "-";
    float magnitude = std::fabs(value);
    if (magnitude == 0.0f) {
      text += "0";
    } else {
      Decimal d = Shortest(magnitude);
      std::string plain = PlainText(d, magnitude);
      std::string exponent = ExponentText(d);
      text += plain.size() <= exponent.size() ? plain : exponent;
    }
  }
  if (static_cast<std::size_t>(last - first) < text.size()) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

}  // namespace tsumiki
