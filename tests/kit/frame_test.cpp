// Frames of the headless back end: scripted keys and taps, the close flag, the virtual clock, signals.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "kit/keys.h"
#include "kit_fixture.h"

namespace tsumiki::testing {
namespace {

struct Script {
  std::vector<int> asked;  // the frame numbers input was called with
};

// The input function keeps a reference to script, so script must outlive the kit. The caller
// declares it first, which means it is destroyed last.
std::unique_ptr<Kit> ScriptedKit(const TempGameFolder& folder, Script& script) {
  KitOptions options;
  options.gameFolder = folder.Path();
  options.input = [&script](int frame) {
    script.asked.push_back(frame);
    FrameInput input;
    if (frame == 1) input.heldKeys = {kKeyEnter};
    // 300 and -4 lie outside the key codes; the kit must pass over them and still take the two
    // real keys.
    if (frame == 2) input.heldKeys = {kKeyEscape, kKeyUp, 300, -4};
    if (frame == 4) input.close = true;
    return input;
  };
  return std::make_unique<Kit>(std::move(options));
}

// Each PumpMessages ends one frame and loads the next, so the first call loads frame 1 and the nth
// loads frame n. Keys are read between two pumps.
TEST(Frames, KeysOfEachFrameComeFromTheScript) {
  TempGameFolder folder;
  Script script;
  std::unique_ptr<Kit> kit = ScriptedKit(folder, script);
  ASSERT_EQ(kit->PlatformInit(), 0);
  EXPECT_TRUE(script.asked.empty()) << "start-up loads no input";
  EXPECT_FALSE(kit->IsKeyDown(kKeyEnter)) << "frame 0 holds nothing";

  // Left uninitialised: ReadKeyboard must fill every entry, zeros included.
  std::uint8_t keys[kKeyCount];
  EXPECT_EQ(kit->PumpMessages(), 0);  // start-up's pump: loads frame 1
  kit->ReadKeyboard(keys);
  EXPECT_EQ(keys[kKeyEnter], 1);
  EXPECT_TRUE(kit->IsKeyDown(kKeyEnter));
  // A held key reads 1, so a sum of 1 means that no key but Enter is down.
  int held = 0;
  for (int code = 0; code < kKeyCount; ++code)
    held += keys[code];
  EXPECT_EQ(held, 1) << "only the scripted key";

  EXPECT_EQ(kit->PumpMessages(), 0);  // end of frame 1: loads frame 2
  EXPECT_TRUE(kit->IsKeyDown(kKeyEscape));
  EXPECT_TRUE(kit->IsKeyDown(kKeyUp));
  EXPECT_FALSE(kit->IsKeyDown(kKeyEnter)) << "a key not scripted for the frame is released";
  EXPECT_FALSE(kit->IsKeyDown(300));
  EXPECT_FALSE(kit->IsKeyDown(-4));
  kit->ReadKeyboard(keys);
  EXPECT_EQ(keys[kKeyUp], 1);
  EXPECT_EQ(keys[kKeyEnter], 0);

  EXPECT_EQ(kit->PumpMessages(), 0);  // end of frame 2
  EXPECT_EQ(kit->PumpMessages(), 0);  // end of frame 3: loads frame 4, which closes
  EXPECT_NE(kit->PumpMessages(), 0) << "frame 4's close is reported by the pump that ends frame 4";
  EXPECT_NE(kit->PumpMessages(), 0) << "once closed, the window stays closed";
  // Six pumps, six calls: the script is still asked for input after the close.
  EXPECT_EQ(script.asked, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// The cases are consecutive frames of one kit, so their order matters: a row with no input checks
// that the keys of the row before were let go.
TEST(Frames, KeyTappedWithinAFrameReadsHeldInThatFrameOnly) {
  struct Case {
    const char* what;
    FrameInput input;
    std::vector<int> held;  // what both IsKeyDown and ReadKeyboard must show, in code order
  };
  // These two build the inputs in place, so that each row of the table reads as one frame.
  auto tapped = [](std::vector<int> keys) {
    FrameInput input;
    input.tappedKeys = std::move(keys);
    return input;
  };
  auto heldAndTapped = [](std::vector<int> held, std::vector<int> keys) {
    FrameInput input;
    input.heldKeys = std::move(held);
    input.tappedKeys = std::move(keys);
    return input;
  };
  const std::vector<Case> cases = {
      {"Escape tapped: the check at the top of the frame sees it", tapped({kKeyEscape}), {kKeyEscape}},
      {"the frame after a tap: up again", {}, {}},
      {"two keys tapped in one frame", tapped({kKeyEnter, kKeyLeft}), {kKeyEnter, kKeyLeft}},
      {"one key held and another tapped", heldAndTapped({kKeyUp}, {kKeySpace}), {kKeySpace, kKeyUp}},
      {"a held key tapped again stays held once", heldAndTapped({kKeyDown}, {kKeyDown}), {kKeyDown}},
      {"codes outside the arrays are left out", tapped({300, -4, kKeyDigit1}), {kKeyDigit1}},
      {"the held key of the frame before is released", {}, {}},
  };
  TempGameFolder folder;
  KitOptions options;
  options.gameFolder = folder.Path();
  // Frames count from 1, so frame n takes cases[n - 1]. Frames past the table get an empty input.
  options.input = [&cases](int frame) {
    return frame <= static_cast<int>(cases.size()) ? cases[static_cast<std::size_t>(frame - 1)].input
                                                   : FrameInput{};
  };
  Kit kit(std::move(options));
  ASSERT_EQ(kit.PlatformInit(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(kit.PumpMessages(), 0);
    std::vector<int> asked;
    // Runs one code past each end, so -1 and kKeyCount must both read as up. Codes are gathered in
    // rising order, which is why the table lists Space (57) before Up (200).
    for (int code = -1; code <= kKeyCount; ++code)
      if (kit.IsKeyDown(code)) asked.push_back(code);
    std::uint8_t keys[kKeyCount];
    kit.ReadKeyboard(keys);
    std::vector<int> read;
    for (int code = 0; code < kKeyCount; ++code)
      if (keys[code] != 0) read.push_back(code);
    EXPECT_EQ(asked, c.held) << "IsKeyDown";
    EXPECT_EQ(read, c.held) << "ReadKeyboard";
  }
}

// options.input is left empty, so the kit must manage without calling it.
TEST(Frames, WithoutAScriptNothingIsHeldAndNothingCloses) {
  TempGameFolder folder;
  KitOptions options;
  options.gameFolder = folder.Path();
  Kit kit(options);
  ASSERT_EQ(kit.PlatformInit(), 0);
  std::uint8_t keys[kKeyCount];
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_EQ(kit.PumpMessages(), 0);
    kit.ReadKeyboard(keys);
    for (int code = 0; code < kKeyCount; ++code)
      ASSERT_EQ(keys[code], 0) << code;
  }
}

TEST(Frames, ClockIsNeverZeroAndAdvancesASixtiethOfASecondEachFrame) {
  TempGameFolder folder;
  KitOptions options;
  options.gameFolder = folder.Path();
  Kit kit(options);
  ASSERT_EQ(kit.PlatformInit(), 0);
  int start = kit.NowMilliseconds();
  EXPECT_NE(start, 0) << "the battle takes 0 for \"not started\"";
  EXPECT_EQ(kit.NowMilliseconds(), start) << "headless time stands still within a frame";
  std::vector<int> elapsed;
  // elapsed[i] belongs to frame i + 1. Times are taken from the start because the clock does not
  // begin at 0.
  for (int frame = 1; frame <= 600; ++frame) {
    kit.PumpMessages();
    int now = kit.NowMilliseconds();
    ASSERT_NE(now, 0);
    elapsed.push_back(now - start);
  }
  // 1000/60 ms a frame, its fraction kept: 16, 33, 50, 66, ... and exactly 1000 ms per 60 frames.
  EXPECT_EQ(elapsed[0], 16);
  // Two frames are 33.3 ms, cut to 33. Adding a whole 16 ms each frame would give 32 here and 960
  // after 60 frames; the values at 60 and 600 frames show that no error builds up.
  EXPECT_EQ(elapsed[1], 33);
  EXPECT_EQ(elapsed[2], 50);
  EXPECT_EQ(elapsed[3], 66);
  EXPECT_EQ(elapsed[59], 1000);
  EXPECT_EQ(elapsed[599], 10000);
  // The 250 ms effect: the first frame past 250 ms is the 16th.
  int frames = 0;
  // Frame 15 stands at exactly 250 ms, which is not past it; frame 16 is at 266. The loop stops at
  // index 15, hence the + 1 below.
  while (elapsed[static_cast<std::size_t>(frames)] <= 250)
    ++frames;
  EXPECT_EQ(frames + 1, 16);
}

// Each signal gets a kit of its own, because a kit once closed stays closed. The pump before the
// signal returns 0, so the close afterwards can be put down to the signal.
TEST(Frames, TerminationSignalIsReportedAsAClose) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
    TempGameFolder folder;
    KitOptions options;
    options.gameFolder = folder.Path();
    Kit kit(options);
    ASSERT_EQ(kit.PlatformInit(), 0);
    EXPECT_EQ(kit.PumpMessages(), 0);
    std::raise(signal);  // the kit's handler, not the default one: the process lives on
    EXPECT_NE(kit.PumpMessages(), 0);
    kit.PlatformEnd();
  }
}

// PlatformEnd drops images and drawing but leaves the object usable: a second PlatformInit on the
// same kit starts it again.
TEST(Frames, KitRestartsCleanAfterPlatformEnd) {
  TempGameFolder folder;
  WritePattern(folder, "pict\\a.png", 2, 2, QuarterColor);
  KitOptions options;
  options.gameFolder = folder.Path();
  Kit kit(options);
  ASSERT_EQ(kit.PlatformInit(), 0);
  int image = kit.LoadImageFile("pict\\a.png", 0);
  // Drawn over the corner that is read after the restart, where the new back buffer must be black.
  kit.DrawImage(0, 0, image, 0);
  EXPECT_EQ(kit.PlatformEnd(), 0);
  EXPECT_EQ(kit.DrawImage(0, 0, image, 0), -1) << "handles die with the kit";
  EXPECT_EQ(kit.LoadImageFile("pict\\a.png", 0), -1) << "nothing loads before the kit starts";
  ASSERT_EQ(kit.PlatformInit(), 0);
  EXPECT_EQ(kit.PixelAt(kBackBuffer, 0, 0), 0xFF000000u);
  // The old handle is gone, so the picture has to be loaded again, and this shows that loading
  // works after a restart.
  EXPECT_GT(kit.LoadImageFile("pict\\a.png", 0), 0);
}

}  // namespace
}  // namespace tsumiki::testing
