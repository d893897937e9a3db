// Filling message templates, and telling whether a translation of a template takes its arguments.
#include "common/message_format.h"

#include <gtest/gtest.h>

#include <string>

namespace tsumiki {
namespace {

// Faults caught: arguments taken out of order, a numbered argument not honoured, a sign lost or
// doubled, a percent sign eaten, an argument of the wrong kind or a missing one read past the end.
TEST(MessageFormatTest, FillsTemplatesWithTextsAndNumbers) {
  struct Case {
    const char* what;
    const char* pattern;
    std::string expected;
  };
  const Case cases[] = {
      {"in order", "%sの%sが%d増えた!", "リオの筋力が12増えた!"},
      {"numbered, reordered", "%3$d more %2$s for %1$s", "12 more 筋力 for リオ"},
      {"numbered, used twice", "%1$s, %1$s!", "リオ, リオ!"},
      {"a sign for a positive number", "(%3$+d)", "(+12)"},
      {"a percent sign", "100%% %s", "100% リオ"},
      {"no conversion at all", "次の攻撃", "次の攻撃"},
      {"a lone % at the end is copied", "50%", "50%"},
      {"an unknown conversion is copied", "%x %s", "%x リオ"},
      {"a number asked for a text is copied", "%d", "%d"},
      {"past the last argument is copied", "%s %s %d %s", "リオ 筋力 12 %s"},
      {"argument 0 does not exist", "%0$s", "%0$s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatMessage(c.pattern, {"リオ", "筋力", 12}), c.expected);
  }
  EXPECT_EQ(FormatMessage("(%+d) (%d)", {-3, 0}), "(-3) (0)") << "a negative number keeps its one sign";
  EXPECT_EQ(FormatMessage("%d", {std::int64_t{2147483648}}), "2147483648") << "a reach of |INT32_MIN|";
  EXPECT_EQ(FormatMessage("%sが移動します", {"100%"}), "100%が移動します") << "an argument is not read again";
}

// Faults caught: a translation that drops or adds an argument, or swaps a name for a number, is
// accepted and fills a message with the wrong values (or none); a reordering one is refused.
TEST(MessageFormatTest, TellsWhetherATranslationTakesTheOriginalsArguments) {
  struct Case {
    const char* what;
    const char* original;
    const char* translation;
    bool same;
  };
  const Case cases[] = {
      {"the same conversions", "%sの%sが%d増えた!", "%s's %s rose by %d!", true},
      {"reordered by number", "%sの%sが%d増えた!", "%3$d for %1$s's %2$s", true},
      {"a sign added to a number", "%s…%d (%d増)", "%s %d (%+d)", true},
      {"a text made a number", "%sが移動します", "%d moves", false},
      {"an argument left out", "%sは%sを使った!", "%s attacks!", false},
      {"an argument added", "%sは倒れた!", "%s falls, %s!", false},
      {"an argument past the original's", "%sは倒れた!", "%2$s falls", false},
      {"numbered mixed with unnumbered", "%sは%sを使った!", "%2$s by %s", false},
      {"a lone percent sign", "上下左右%dマス四方", "%d cells, 100%", false},
      {"a percent sign written %%", "上下左右%dマス四方", "%d cells, 100%%", true},
      {"a sign on a text", "%sは倒れた!", "%+s falls", false},
      {"no arguments either way", "次の攻撃", "Next attack", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_EQ(SameArguments(c.original, c.translation, why), c.same) << why;
    EXPECT_EQ(why.empty(), c.same) << "a refusal says why, an acceptance says nothing";
  }
}

}  // namespace
}  // namespace tsumiki
