// The web build's float text for the trace: it must be std::to_chars's, character for character,
// or the web runner's traces differ from the native runner's.
#include "run/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace tsumiki {
namespace {

// The reference text. std::to_chars without a format writes the shortest digits that read back as
// the same float, far fewer than 64 characters. "(error)" differs from the "(did not fit)" of
// Written, so two failures can never compare as equal.
std::string Expected(float value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "(error)";
}

// The end pointer marks where the text stops, so the string is built from the pointer pair and
// needs no terminating zero. Null means the buffer was too small.
std::string Written(float value) {
  char buffer[64];
  char* end = ShortestFloatChars(buffer, buffer + sizeof buffer, value);
  return end ? std::string(buffer, end) : "(did not fit)";
}

TEST(FloatChars, WritesWhatToCharsWrites) {
  struct Case {
    const char* what;
    float value;
  } const cases[] = {
      {"zero", 0.0f},
      {"negative zero", -0.0f},
      {"a cell position", 31.0f},
      {"a glide between cells", 12.25f},
      {"a tenth, which has no exact binary form", 0.1f},
      {"a third", 1.0f / 3.0f},
      {"negative", -4.5f},
      {"a whole number with more places than digits", 33565872.0f},
      {"a large power of two", 8589934592.0f},
      {"the largest float", std::numeric_limits<float>::max()},
      {"the smallest normal float", std::numeric_limits<float>::min()},
      {"the smallest float", std::numeric_limits<float>::denorm_min()},
      {"plain and exponent form of equal length: plain", 10000.0f},
      {"exponent form one shorter", 100000.0f},
      {"exponent form shorter", 1e10f},
      {"small, exponent form shorter", 0.00001f},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"negative infinity", -std::numeric_limits<float>::infinity()},
  };
  // The traps are the ties: 10000 and 1e+04 both take five characters and the plain form wins,
  // while 100000 takes six against the five of 1e+05.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Written(c.value), Expected(c.value));
  }
}

TEST(FloatChars, AgreesOnFloatsSpreadOverEveryExponent) {
  // Every 65537th bit pattern touches every exponent and many digit counts.
  int differing = 0;
  // The counter has 64 bits because 2^32 does not fit in 32 and the loop would never end. The step
  // is 2^16 + 1, so both halves of the pattern change together: 0x00010001, 0x00020002, up to
  // 0xFFFFFFFF.
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 65537) {
    auto pattern = static_cast<std::uint32_t>(bits);
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    // NaN has many bit patterns and is left out of the comparison. The infinities are not reached
    // by this step, so the table above holds them.
    if (std::isnan(value)) continue;
    // The count goes up for each mismatch, but only the first five are printed.
    if (Written(value) != Expected(value) && ++differing <= 5)
      ADD_FAILURE() << "bits " << std::hex << pattern << ": " << Written(value) << ", to_chars "
                    << Expected(value);
  }
  EXPECT_EQ(differing, 0);
}

TEST(FloatChars, AgreesOnEveryQuarterCellOfABoard) {
  // Runs from -1000 to 1000 cells. A quarter is exact in binary, so no rounding enters the input.
  for (int quarter = -4000; quarter <= 4000; ++quarter) {
    float value = static_cast<float>(quarter) / 4.0f;
    ASSERT_EQ(Written(value), Expected(value)) << quarter << " quarters";
  }
}

TEST(FloatChars, RefusesABufferTooShort) {
  // "12.25" needs five characters and is refused; "1.5" fills all three, which shows that no room
  // for a terminating zero is asked for.
  char buffer[3];
  EXPECT_EQ(ShortestFloatChars(buffer, buffer + sizeof buffer, 12.25f), nullptr);
  char* end = ShortestFloatChars(buffer, buffer + sizeof buffer, 1.5f);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(std::string(buffer, end), "1.5");
}

}  // namespace
}  // namespace tsumiki
