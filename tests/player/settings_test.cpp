// What tsumiki remembers of the window: the file, and when a choice is remembered.
#include "player/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run/run_process.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::ReadFileText;
using testing::TempGameFolder;

// Faults caught: a value not read, a bad value taken (a window 0 or 50 times too big, a scaling
// the window does not know), another section's keys taken for the window's, a problem not named
// by its line.
TEST(Settings, TheFileIsReadLeniently) {
  struct Case {
    const char* what;
    const char* text;
    WindowSettings expected;
    int problems;
  };
  const Case cases[] = {
      {"both values", "[window]\nscale = 3\nfullscreen = true\n", {3, true}, 0},
      {"written without spaces, with CR LF", "[window]\r\nscale=2\r\nfullscreen=no\r\n", {2, false}, 0},
      {"comments and blank lines", "# mine\n\n[window]\n; old\nscale = 1\n", {1, std::nullopt}, 0},
      {"a scale out of range", "[window]\nscale = 9\nfullscreen = yes\n", {std::nullopt, true}, 1},
      {"a scale that is not a number", "[window]\nscale = big\n", {}, 1},
      {"a full screen that is neither", "[window]\nfullscreen = maybe\n", {}, 1},
      {"keys outside [window] are someone else's", "scale = 2\n[audio]\nscale = 3\n", {}, 0},
      {"a line without =", "[window]\nscale 2\n", {}, 1},
      {"an unclosed section", "[window\nscale = 2\n", {}, 1},
      {"an empty file", "", {}, 0},
      {"a scaling", "[window]\nscaling = smooth\n", {std::nullopt, std::nullopt, WindowScaling::Smooth}, 0},
      {"every value",
       "[window]\nscale = 2\nscaling = fit\nfullscreen = false\n",
       {2, false, WindowScaling::Fit},
       0},
      {"a scaling that is none of the three",
       "[window]\nscaling = stretch\nscale = 2\n",
       {2, std::nullopt},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> problems;
    EXPECT_EQ(ParseSettings(c.text, problems), c.expected);
    EXPECT_EQ(static_cast<int>(problems.size()), c.problems);
    for (const std::string& problem : problems)
      EXPECT_EQ(problem.rfind("line ", 0), 0u) << problem;
  }
}

// Faults caught: a settings file written by a run in which the player chose nothing (the game
// would no longer be what it was without one), a choice made and not remembered, an earlier
// choice forgotten when another is made.
TEST(Settings, AChoiceIsRememberedOnlyWhenThePlayerMadeIt) {
  struct Case {
    const char* what;
    WindowChoices choices;
    WindowSettings expected;
  };
  auto choices = [](WindowSettings loaded, std::optional<int> scaleOption, std::optional<bool> screenOption,
                    int opened, bool openedFull, int ended, bool endedFull) {
    WindowChoices c;
    c.loaded = loaded;
    c.scaleOption = scaleOption;
    c.screenOption = screenOption;
    c.openedScale = opened;
    c.openedFullScreen = openedFull;
    c.endedScale = ended;
    c.endedFullScreen = endedFull;
    return c;
  };
  auto with = [](WindowChoices c, WindowScaling scalingOption) {
    c.scalingOption = scalingOption;
    return c;
  };
  const Case cases[] = {
      {"nothing chosen: nothing to remember", choices({}, {}, {}, 2, false, 2, false), {}},
      {"--scale 3", choices({}, 3, {}, 3, false, 3, false), {3, std::nullopt}},
      {"the window resized to another scale", choices({}, {}, {}, 2, false, 1, false), {1, std::nullopt}},
      {"F11 pressed", choices({}, {}, {}, 2, false, 2, true), {std::nullopt, true}},
      {"--fullscreen and left so", choices({}, {}, true, 2, true, 2, true), {std::nullopt, true}},
      {"--window after a full-screen run", choices({3, true}, {}, false, 3, false, 3, false), {3, false}},
      {"the file's values stand when nothing changes",
       choices({3, true}, {}, {}, 3, true, 3, true),
       {3, true}},
      {"full screen left: the scale is kept", choices({2, true}, {}, {}, 2, true, 2, false), {2, false}},
      {"--scaling fit",
       with(choices({}, {}, {}, 2, false, 2, false), WindowScaling::Fit),
       {std::nullopt, std::nullopt, WindowScaling::Fit}},
      {"--scaling integer after a smooth run",
       with(choices({2, false, WindowScaling::Smooth}, {}, {}, 2, false, 2, false), WindowScaling::Integer),
       {2, false, WindowScaling::Integer}},
      {"the file's scaling stands when none is given",
       choices({std::nullopt, std::nullopt, WindowScaling::Smooth}, {}, {}, 2, false, 2, true),
       {std::nullopt, true, WindowScaling::Smooth}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SettingsToRemember(c.choices), c.expected);
  }
}

// Faults caught: a file that does not read back as written, a missing configuration folder not
// made, a file left half written beside the old one.
TEST(Settings, SavedSettingsReadBack) {
  TempGameFolder home;
  fs::path file = home.Path() / "config" / "tsumiki" / kSettingsFileName;
  std::string error;
  ASSERT_TRUE(SaveSettings(file, {4, true}, error)) << error;
  EXPECT_EQ(LoadSettings(file), (WindowSettings{4, true}));
  ASSERT_TRUE(SaveSettings(file, {std::nullopt, false}, error)) << error;
  EXPECT_EQ(LoadSettings(file), (WindowSettings{std::nullopt, false}));
  for (WindowScaling scaling : {WindowScaling::Integer, WindowScaling::Fit, WindowScaling::Smooth}) {
    SCOPED_TRACE(WindowScalingName(scaling));
    ASSERT_TRUE(SaveSettings(file, {1, false, scaling}, error)) << error;
    EXPECT_EQ(LoadSettings(file), (WindowSettings{1, false, scaling}));
  }
  EXPECT_NE(ReadFileText(file).find("[window]"), std::string::npos);
  int entries = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1) << "no temporary file is left";
  EXPECT_EQ(LoadSettings(home.Path() / "none.ini"), WindowSettings{}) << "no file, no settings";
}

}  // namespace
}  // namespace tsumiki
