// The input scripts behind the README's screenshots (tools/screenshots) still show what their
// names promise: each one is run through tsumiki-run as scripts/screenshots runs it, and the
// trace line of the frame it keeps is checked.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "run/json_value.h"
#include "run/run_process.h"
#include "sample/shot_script.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// Line numbers start at 1, like the frames. A trace that is too short, or a line that does not
// parse, gives a default JsonValue, so the caller must compare the line's own frame number.
JsonValue TraceLineOf(const fs::path& trace, long frame) {
  std::ifstream in(trace, std::ios::binary);
  std::string line;
  for (long i = 1; std::getline(in, line); ++i)
    if (i == frame) return JsonReader::Parse(line).value_or(JsonValue{});
  return {};
}

const JsonValue& Top(const JsonValue& line) {
  const JsonValue& stack = line["battle"]["stack"];
  // The top is the last entry; an empty stack asks for index 0 instead of one before it.
  return stack[stack.size() == 0 ? 0 : stack.size() - 1];
}

// Faults caught: a screenshot script that no longer reaches its moment (the data or the game's
// timing changed), so that the README would show something other than what it says.
TEST(ScreenshotScripts, EachKeepsTheMomentItIsNamedAfter) {
  struct Case {
    const char* name;
    std::function<void(const JsonValue&)> check;
  };
  const Case cases[] = {
      {"field", [](const JsonValue& l) { EXPECT_EQ(l["state"].number, 0); }},
      {"dialogue",
       [](const JsonValue& l) {
         EXPECT_EQ(l["state"].number, 1);
         EXPECT_GE(l["talk"]["cursor"].number, 0) << "the menu is open";
       }},
      {"english",
       [](const JsonValue& l) {
         EXPECT_EQ(l["state"].number, 1);
         EXPECT_GE(l["talk"]["cursor"].number, 0) << "the menu is open";
       }},
      {"harbour",
       [](const JsonValue& l) {
         EXPECT_EQ(l["city"].number, 2);
         EXPECT_EQ(l["state"].number, 0);
       }},
      {"versus", [](const JsonValue& l) { EXPECT_EQ(Top(l)[1].number, 5); }},
      {"battle",
       [](const JsonValue& l) {
         EXPECT_EQ(Top(l)[1].number, -1) << "a movement turn";
         EXPECT_LT(Top(l)[4].number, l["battle"]["party"].size()) << "of a party member";
       }},
      {"victory",
       [](const JsonValue& l) {
         EXPECT_EQ(Top(l)[1].number, 4) << "the win";
         EXPECT_EQ(Top(l)[3].number, 1) << "its banner";
       }},
      {"all_clear", [](const JsonValue& l) { EXPECT_EQ(l["state"].number, 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShotScript script = ReadShotScript(c.name);
    ASSERT_TRUE(fs::exists(script.file));
    TempGameFolder folder;
    ShotRun run = RunShotScript(script, folder.Path(), false);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.errors;
    JsonValue line = TraceLineOf(run.trace, script.shot);
    ASSERT_EQ(line["frame"].number, static_cast<double>(script.shot));
    c.check(line);
  }
}

}  // namespace
}  // namespace tsumiki::testing
