/*
 * Checks how a text script of key presses is parsed and what it then gives for a single frame.
 * ParseInputScript returns a script, or nothing and a ScriptError with the line and the reason;
 * InputFor and KeyNamesFor are then asked about frames counted from 1. Each line of a script is a
 * run: a frame count, the keys joined by "+" or a "-" for none, and an optional "@" clock reading
 * in milliseconds. Runs follow one another without gaps, so most checks sit on the first or last
 * frame of a run, where an error of one would show.
 */
#include "run/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/keys.h"

namespace tsumiki {
namespace {

// Copies the names into strings so that they compare with a plain list in EXPECT_EQ. Unlike
// heldKeys, the names also include "Close".
std::vector<std::string> Names(const InputScript& script, int frame) {
  std::vector<std::string> names;
  for (std::string_view name : script.KeyNamesFor(frame))
    names.emplace_back(name);
  return names;
}

TEST(InputScriptTest, RunsOfFramesInOrder) {
  ScriptError error;
  // The runs cover frames 1-30, 31, 32-40, 41-42 and 43. The comment line and the blank line take
  // no frames. Leading spaces, a carriage return and a last line without a newline are accepted
  // too.
  std::optional<InputScript> script = ParseInputScript(
      "# walk right, then talk\n"
      "30 -\n"
      "\n"
      "  1 Enter   # a comment after the keys\r\n"
      "9 Right\n"
      "2 Up+Left+Space\n"
      "1 Close",
      error);
  ASSERT_TRUE(script) << error.line << ": " << error.reason;
  EXPECT_EQ(script->FrameCount(), 43);
  EXPECT_TRUE(script->InputFor(1).heldKeys.empty());
  EXPECT_TRUE(script->InputFor(30).heldKeys.empty());
  EXPECT_EQ(script->InputFor(31).heldKeys, (std::vector<int>{kKeyEnter}));
  EXPECT_EQ(script->InputFor(32).heldKeys, (std::vector<int>{kKeyRight}));
  EXPECT_EQ(script->InputFor(40).heldKeys, (std::vector<int>{kKeyRight}));
  EXPECT_EQ(script->InputFor(41).heldKeys, (std::vector<int>{kKeySpace, kKeyUp, kKeyLeft}))
      << "keys come in the fixed name order, whatever the script's order";
  EXPECT_EQ(Names(*script, 42), (std::vector<std::string>{"Space", "Up", "Left"}));
  EXPECT_TRUE(script->InputFor(43).close);
  EXPECT_EQ(Names(*script, 43), (std::vector<std::string>{"Close"}));
  EXPECT_FALSE(script->InputFor(42).close);
  EXPECT_TRUE(script->InputFor(44).heldKeys.empty()) << "past the end nothing is held";
  EXPECT_FALSE(script->InputFor(44).close);
  // Frame 0 lies before the first run and gives empty input, just as a frame past the end does.
  EXPECT_TRUE(script->InputFor(0).heldKeys.empty());
}

TEST(InputScriptTest, CloseCountsInTheFirstFrameOfItsRunOnly) {
  ScriptError error;
  // The second run covers frames 3 to 5. Close is a single event in frame 3, while Enter stays
  // held through the run.
  std::optional<InputScript> script = ParseInputScript("2 -\n3 Enter+Close\n", error);
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->InputFor(3).close);
  EXPECT_FALSE(script->InputFor(4).close);
  EXPECT_EQ(script->InputFor(4).heldKeys, (std::vector<int>{kKeyEnter})) << "the keys are held on";
  EXPECT_EQ(Names(*script, 3), (std::vector<std::string>{"Enter", "Close"}));
}

TEST(InputScriptTest, EveryKeyName) {
  ScriptError error;
  // The script lists the keys in the fixed name order, so the expected list also pins that order
  // for all nine keys.
  std::optional<InputScript> script = ParseInputScript("1 Escape+1+2+Enter+Space+Up+Down+Left+Right", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->InputFor(1).heldKeys,
            (std::vector<int>{kKeyEscape, kKeyDigit1, kKeyDigit2, kKeyEnter, kKeySpace, kKeyUp, kKeyDown,
                              kKeyLeft, kKeyRight}));
}

TEST(InputScriptTest, ABadLineNamesItsLineAndWhy) {
  // The reason is only a part of the expected message, so the wording around it may change without
  // breaking the test.
  struct Case {
    const char* what;
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"an unknown key", "1 -\n2 Enter+Jump\n", 2, "unknown key 'Jump'"},
      {"a key name in the wrong case", "1 enter\n", 1, "unknown key 'enter'"},
      {"no keys", "\n\n5\n", 3, "has no keys"},
      {"a count that is not a number", "x Enter\n", 1, "'x' is not a frame count"},
      {"a count of zero", "0 Enter\n", 1, "'0' is not a frame count"},
      {"a negative count", "-3 Enter\n", 1, "'-3' is not a frame count"},
      {"a count past 32 bits", "99999999999 -\n", 1, "not a frame count"},
      {"keys written with spaces", "1 Enter Up\n", 1, "'Up' after the keys"},
      {"an empty name between pluses", "1 Enter++Up\n", 1, "an empty key name"},
      {"a trailing plus", "1 Enter+\n", 1, "an empty key name"},
      {"a dash joined to a key", "1 -+Enter\n", 1, "unknown key '-'"},
      {"a script longer than 2147483647 frames", "2147483647 -\n1 -\n", 2, "passes 2147483647 frames"},
      {"a clock without milliseconds", "1 Enter @\n", 1, "'@' is not a clock reading"},
      {"a clock that is not a number", "1 Enter @soon\n", 1, "'@soon' is not a clock reading"},
      {"a clock of 0, which the game reads as not started", "1 - @0\n", 1, "'@0' is not a clock reading"},
      {"a clock past 31 bits", "1 - @2147483648\n", 1, "'@2147483648' is not a clock reading"},
      {"a clock before the keys", "1 @1000 Enter\n", 1, "unknown key '@1000'"},
      {"something after the clock", "1 Enter @1000 Up\n", 1, "'Up' after the keys"},
      {"two clocks", "1 Enter @1000 @2000\n", 1, "'@2000' after the keys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptError error;
    EXPECT_FALSE(ParseInputScript(c.text, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
  }
}

// Faults caught: a recording's clock not reaching the frame it was read in, the clock not going on
// by whole frames from its last setting (within a run, across runs without "@", past the end of
// the script), and a script without "@" no longer leaving the clock to the headless kit.
TEST(InputScriptTest, TheClockGoesOnFromItsLastSetting) {
  ScriptError error;
  std::optional<InputScript> script = ParseInputScript(
      "3 -\n"
      "2 Enter @5000   # read in frame 4\n"
      "4 -\n"
      "1 Right @70001\n",
      error);
  ASSERT_TRUE(script) << error.line << ": " << error.reason;
  // An empty clock means that the script sets none, which is not the same as a reading of 0.
  struct Case {
    const char* what;
    int frame;
    std::optional<int> clock;
  };
  // The clock is the last setting plus the frames since then times 1000/60, rounded down once at
  // the end. Frame 9 is five frames after the setting of 5000: 5000 + 83.3 gives 5083. Adding a
  // rounded 16 for each frame would give 5080 and drift further with every frame.
  const Case cases[] = {
      {"before any @: the headless kit's own, 1000 + 1000/60 ms a frame", 1, std::nullopt},
      {"the frame before the first @", 3, std::nullopt},
      {"the frame of the @", 4, 5000},
      {"1000/60 ms later, the fraction dropped", 5, 5016},
      {"a line without @ goes on counting", 6, 5033},
      {"5 frames after the @", 9, 5083},
      {"the next @", 10, 70001},
      {"past the end the clock goes on", 11, 70017},
      {"60 frames past the @: 1000 ms", 70, 71001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(script->InputFor(c.frame).clock, c.clock);
  }
  EXPECT_EQ(script->InputFor(4).heldKeys, (std::vector<int>{kKeyEnter})) << "the keys are read as before";
  EXPECT_EQ(Names(*script, 4), (std::vector<std::string>{"Enter"})) << "the clock is not a key";
  EXPECT_TRUE(script->InputFor(11).heldKeys.empty());
}

TEST(InputScriptTest, AnEmptyScriptHasNoFrames) {
  ScriptError error;
  // Comments, blank lines and lines of spaces alone are no fault: the parse succeeds with a script
  // of no frames, which differs from a failed parse.
  std::optional<InputScript> script = ParseInputScript("# nothing\n\n   \n", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->FrameCount(), 0);
}

TEST(InputScriptTest, AVeryLongRunTakesNoMemoryPerFrame) {
  ScriptError error;
  // The sum stays below the limit of 2147483647. Storing an entry for each frame would take
  // gigabytes, so the runs have to be stored as runs. The two lookups sit on either side of the
  // border between them.
  std::optional<InputScript> script = ParseInputScript("2000000000 Right\n100 Enter\n", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->FrameCount(), 2000000100);
  EXPECT_EQ(script->InputFor(2000000000).heldKeys, (std::vector<int>{kKeyRight}));
  EXPECT_EQ(script->InputFor(2000000001).heldKeys, (std::vector<int>{kKeyEnter}));
}

}  // namespace
}  // namespace tsumiki
