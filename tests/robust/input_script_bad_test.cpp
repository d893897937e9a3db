// The runner's input script fed the same bad bytes as the data files: a bad script is refused with
// the line that is wrong, a good one gives the same frames whatever its line ends, and no count
// makes the parser allocate or loop.
#include <gtest/gtest.h>

#include <string>

#include "robust/guarded_load.h"
#include "run/input_script.h"

namespace tsumiki::testing {
namespace {

using namespace std::chrono_literals;

// 42 frames in all: 30 with no key, one with Enter, nine with Right and Up, two with Close. The
// comment line takes none.
constexpr const char* kScript = "30 -\n1 Enter\n9 Right+Up\n# a comment\n2 Close\n";

// The frames a script holds, written out: one line per frame that differs from the one before.
std::string Frames(const InputScript& script) {
  // Changes show at frames 1, 31, 32 and 41 for kScript. The frame after the end is asked for too,
  // so FrameCount() + 1 must fit an int: short scripts only.
  std::string out = std::to_string(script.FrameCount()) + " frames:";
  // No list of held keys reads "?", so frame 1 is written even when nothing is held.
  std::string previous = "?";
  for (int frame = 1; frame <= script.FrameCount() + 1; ++frame) {
    std::string held;
    for (std::string_view name : script.KeyNamesFor(frame))
      held += std::string(name) + "+";
    if (held == previous) continue;
    out += " " + std::to_string(frame) + "=" + (held.empty() ? "-" : held);
    previous = held;
  }
  return out;
}

TEST(BadInputScript, ABadLineIsRefusedWithItsNumber) {
  struct Case {
    const char* what;
    std::string text;
    int line;
  };
  const Case cases[] = {
      {"a count cut off from its keys", "30 -\n1", 2},
      {"a word for the count", "30 -\nx Enter\n", 2},
      {"a count with a sign", "30 -\n+5 Enter\n", 2},
      {"a negative count", "-5 -\n", 1},
      {"a count of 0", "1 -\n0 -\n", 2},
      {"a count past 32 bits", "2147483648 -\n", 1},
      {"a script longer than 2147483647 frames", "2147483647 -\n1 Enter\n", 2},
      {"an unknown key", "3 Jump\n", 1},
      {"keys joined by a lone +", "3 Up+\n", 1},
      {"an overlong key name", "3 " + std::string(100000, 'k') + "\n", 1},
      {"a NUL inside a key name", std::string("3 Ent\0er\n", 9), 1},
      {"bytes that are not text", "3 \x81\xFF\n", 1},
      {"a third field", "3 Up Down\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptError error;
    std::optional<InputScript> script;
    GuardedRun run = RunGuarded([&] { script = ParseInputScript(c.text, error); }, 20s);
    // script and error are written on the other thread, so they are looked at once the run is
    // known to be over.
    ASSERT_TRUE(run.finished);
    EXPECT_FALSE(script.has_value());
    EXPECT_EQ(error.line, c.line) << error.reason;
    EXPECT_FALSE(error.reason.empty());
  }
}

TEST(BadInputScript, AHugeCountIsCountedNotStored) {
  // One run of 2147483647 frames is one entry, however many frames it holds.
  ScriptError error;
  std::optional<InputScript> script;
  // 2147483646 + 1 is exactly the largest int, the longest script allowed. The last line has no
  // line end and still counts.
  GuardedRun run = RunGuarded([&] { script = ParseInputScript("2147483646 -\n1 Enter", error); }, 20s);
  ASSERT_TRUE(run.finished);
  ASSERT_TRUE(script.has_value()) << error.reason;
  EXPECT_EQ(script->FrameCount(), 2147483647);
  EXPECT_EQ(script->KeyNamesFor(2147483647), std::vector<std::string_view>{"Enter"});
  EXPECT_TRUE(script->KeyNamesFor(2147483646).empty());
  if (run.allocated) {
    // 65536 bytes is far below even one bit per frame, which would take about 268 million bytes.
    // Without a meter this check is left out.
    EXPECT_LT(*run.allocated, 1u << 16);
  }
}

TEST(BadInputScript, ACutAfterAnyTokenIsEitherAShorterScriptOrRefusedAtTheCutLine) {
  const std::string text = kScript;
  ScriptError fullError;
  std::optional<InputScript> full = ParseInputScript(text, fullError);
  ASSERT_TRUE(full.has_value()) << fullError.reason;
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    // A cut inside a token would make another token, such as 3 from 30, so those places are passed
    // over.
    bool tokenEnd = cut == text.size() || text[cut] == ' ' || text[cut] == '\n';
    if (!tokenEnd) continue;
    SCOPED_TRACE("cut after byte " + std::to_string(cut));
    std::string prefix = text.substr(0, cut);
    ScriptError error;
    std::optional<InputScript> script = ParseInputScript(prefix, error);
    int cutLine = 1 + static_cast<int>(std::count(prefix.begin(), prefix.end(), '\n'));
    if (script) {
      EXPECT_LE(script->FrameCount(), full->FrameCount());
    } else {
      EXPECT_EQ(error.line, cutLine) << error.reason;
    }
  }
}

TEST(BadInputScript, WindowsAndOldMacLineEndsAndAByteOrderMarkGiveTheSameFrames) {
  ScriptError error;
  std::optional<InputScript> plain = ParseInputScript(kScript, error);
  ASSERT_TRUE(plain.has_value()) << error.reason;
  std::string crlf;
  std::string cr;
  for (char c : std::string(kScript)) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // With lone CRs the comment has to end at a CR as well, or it would swallow the Close line and
    // the frames would differ.
    cr += c == '\n' ? '\r' : c;
  }
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"CR LF", crlf},
      {"lone CR", cr},
      {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + std::string(kScript)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptError caseError;
    std::optional<InputScript> script = ParseInputScript(c.text, caseError);
    ASSERT_TRUE(script.has_value()) << "line " << caseError.line << ": " << caseError.reason;
    EXPECT_EQ(Frames(*script), Frames(*plain));
  }
}

}  // namespace
}  // namespace tsumiki::testing
