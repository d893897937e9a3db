// The recorder: a play written as an input script that gives back every frame's keys, close and
// clock.
#include "run/recording.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/keys.h"
#include "run/input_script.h"

namespace tsumiki {
namespace {

constexpr std::uint32_t kEnter = 1u << 3;
constexpr std::uint32_t kRight = 1u << 8;

struct Frame {
  std::uint32_t keys = 0;
  bool close = false;
  std::optional<int> clockRead;
};

std::string Record(const std::vector<Frame>& frames) {
  std::ostringstream out;
  InputRecorder recorder(out);
  for (const Frame& f : frames)
    recorder.AddFrame(f.keys, f.close, f.clockRead);
  recorder.Finish();
  return out.str();
}

// Faults caught: frames alike not joined (a recording of minutes would be a line a frame), a key
// change or a close lost inside a run, a clock written where the script's own count gives it
// already, or left out where it does not.
TEST(InputRecorder, FramesAlikeAreOneRunAndTheClockIsWrittenOnlyWhereItIsNeeded) {
  struct Case {
    const char* what;
    std::vector<Frame> frames;
    const char* script;
  };
  const Frame none{0, false, {}}, right{kRight, false, {}};
  const Case cases[] = {
      {"nothing held", {none, none, none}, "3 -\n"},
      {"keys change", {none, right, right, {kRight | kEnter, false, {}}}, "1 -\n2 Right\n1 Enter+Right\n"},
      {"a close begins a run, and the frames after it join that run",
       {right, {kRight, true, {}}, right},
       "1 Right\n2 Right+Close\n"},
      {"a clock read where the count gives it anyway", {none, {0, false, 1033}, none}, "3 -\n"},
      {"a clock read that differs", {none, {0, false, 1040}, none}, "1 -\n2 - @1040\n"},
      {"the count goes on from the last setting",
       {{0, false, 5000}, {0, false, 5016}, {kEnter, false, 5033}, {kEnter, false, 5051}},
       "2 - @5000\n1 Enter\n1 Enter @5051\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Record(c.frames), c.script);
  }
}

// Faults caught: a recording that the runner's script reader refuses or reads back differently:
// another key, close or clock in any frame where the game read it.
TEST(InputRecorder, TheScriptGivesBackEveryFrame) {
  std::vector<Frame> frames;
  int clock = 1000;
  for (int frame = 1; frame <= 500; ++frame) {
    clock += 16 + (frame * 7) % 3;  // a window's clock: near 1000/60 ms a frame, never exactly
    Frame f;
    f.keys = (frame / 37) % 3 == 0 ? 0 : (frame / 37) % 3 == 1 ? kRight : kRight | kEnter;
    f.close = frame == 250;
    if (frame % 5 == 0 || (frame > 300 && frame < 320)) f.clockRead = clock;
    frames.push_back(f);
  }
  std::string text = Record(frames);
  ScriptError error;
  std::optional<InputScript> script = ParseInputScript(text, error);
  ASSERT_TRUE(script) << error.line << ": " << error.reason << "\n" << text;
  ASSERT_EQ(script->FrameCount(), 500);
  for (int frame = 1; frame <= 500; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Frame& f = frames[static_cast<std::size_t>(frame - 1)];
    FrameInput input = script->InputFor(frame);
    std::vector<int> keys;
    if (f.keys & kRight) keys.push_back(kKeyRight);
    if (f.keys & kEnter) keys.insert(keys.begin(), kKeyEnter);
    EXPECT_EQ(input.heldKeys, keys);
    EXPECT_EQ(input.close, f.close);
    // Where the game read no clock the script may give any; where it did, the same. Before any
    // "@" the script leaves the clock to the headless kit: 1000 + 1000/60 ms a frame.
    if (f.clockRead) {
      EXPECT_EQ(input.clock.value_or(1000 + frame * 1000 / 60), *f.clockRead);
    }
  }
}

TEST(InputRecorder, KeyNamesAsTheTraceListsThem) {
  EXPECT_EQ(ScriptKeysText(0, false), "-");
  EXPECT_EQ(ScriptKeysText(0, true), "Close");
  EXPECT_EQ(ScriptKeysText(kRight | kEnter, true), "Enter+Right+Close");
  std::vector<std::string_view> names = ScriptKeyNames(kRight | 1u, false);
  EXPECT_EQ(names, (std::vector<std::string_view>{"Escape", "Right"}));
}

}  // namespace
}  // namespace tsumiki
