// Shift-JIS bytes of a text written in UTF-8 in a test, as a game's data files hold them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "kit/sjis.h"

namespace tsumiki::testing {

// A text with no Shift-JIS form fails the test that asked for it and gives "".
inline std::string Sjis(std::string_view utf8) {
  std::optional<std::string> bytes = EncodeSjis(utf8);
  if (!bytes) ADD_FAILURE() << "no Shift-JIS form: " << utf8;
  return bytes.value_or(std::string());
}

}  // namespace tsumiki::testing
