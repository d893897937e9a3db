// The shortest text of a float that reads back as the same float, exactly as std::to_chars
// writes it (plain or exponent form, whichever is shorter, plain on a tie), for a C++ library
// that has no floating-point to_chars (the web build's).
#pragma once

namespace tsumiki {

// Writes the text into [first, last) and returns its end; nullptr when it does not fit.
char* ShortestFloatChars(char* first, char* last, float value);

}  // namespace tsumiki
