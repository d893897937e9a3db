// SHA-256 of a byte string, written as 64 lower-case hex digits: the reference files of the tests
// keep digests where the whole output would be too large to keep.
#pragma once

#include <string>
#include <string_view>

namespace tsumiki::testing {

std::string Sha256Hex(std::string_view bytes);

}  // namespace tsumiki::testing
