// Fast-forward: which frames reach the screen while Tab is held.
#include "kit/fast_forward.h"

#include <gtest/gtest.h>

#include <string>

namespace tsumiki::kit {
namespace {

// Faults caught: a hold that shows more or fewer than one frame in four, a hold that begins with
// a shown frame (the first three of a hold would then be four again), and a release that does not
// show the next frame at once (the picture would lag behind the game).
TEST(FastForward, OneFrameInFourIsShownWhileTabIsHeld) {
  struct Case {
    const char* what;
    const char* tab;    // '1': Tab held in that frame
    const char* shown;  // '1': the frame reaches the screen
  };
  const Case cases[] = {
      {"no Tab: every frame", "0000", "1111"},
      {"a long hold: the 4th, 8th, 12th", "111111111111", "000100010001"},
      {"a release shows at once", "11100", "00011"},
      {"a new hold counts afresh", "11101111", "00010001"},
      {"a hold of one frame", "010", "101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FastForward forward;
    std::string shown;
    for (const char* t = c.tab; *t; ++t)
      shown += forward.Shows(*t == '1') ? '1' : '0';
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
}  // namespace tsumiki::kit
