// The input scripts behind the README's screenshots (tools/screenshots) still show what their
// names promise: each one is run through tsumiki-run as scripts/screenshots runs it, and the
// trace line of the frame it keeps is checked.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "run/json_value.h"
#include "run/run_process.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// What one script asks for. The battle and progress settings stay as text: an empty battle means
// the run gets no --battle argument, and an empty progress means no battle counts as won.
struct ShotScript {
  std::string battle;
  std::string progress;
  long shot = 0;
  long frames = 0;
};

// Reads the "# battle:", "# progress:" and "# shot:" settings and counts the frames.
ShotScript ReadShotScript(const fs::path& file) {
  // Settings are comment lines to the rest of the loop, so they add no frames. The shot is
  // resolved only after the last line, because a missing or negative one depends on the total.
  ShotScript script;
  std::ifstream in(file);
  std::string line;
  bool shotGiven = false;
  while (std::getline(in, line)) {
    // Matches only at the start of the line. A setting with nothing after its colon gives an empty
    // string, not nullopt: find_first_not_of returns npos and the erase clears the value.
    auto setting = [&](const std::string& name) -> std::optional<std::string> {
      std::string prefix = "# " + name + ":";
      if (line.rfind(prefix, 0) != 0) return std::nullopt;
      std::string value = line.substr(prefix.size());
      value.erase(0, value.find_first_not_of(' '));
      return value;
    };
    if (auto v = setting("battle")) script.battle = *v;
    if (auto v = setting("progress")) script.progress = *v;
    if (auto v = setting("shot")) {
      script.shot = std::stol(*v);
      shotGiven = true;
    }
    if (line.empty() || line[0] == '#') continue;
    // std::stol stops at the first character that is not part of the number, so whatever follows
    // the leading frame count is ignored here.
    script.frames += std::stol(line);
  }
  if (!shotGiven) script.shot = script.frames;
  // A negative shot counts back from the end: with 120 frames, -1 becomes 120 and -3 becomes 118.
  if (script.shot < 0) script.shot = script.frames + script.shot + 1;
  return script;
}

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
  // Each name is also the script's file name without ".txt". The dialogue and english checks are
  // the same, so neither tells which language is shown.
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
         // With a party of 3, numbers 0 to 2 pass and 3 fails.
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
    fs::path file = fs::path(TSUMIKI_SOURCE_DIR) / "tools" / "screenshots" / (std::string(c.name) + ".txt");
    ASSERT_TRUE(fs::exists(file));
    ShotScript script = ReadShotScript(file);
    TempGameFolder folder;
    CopySampleGame(folder.Path());
    std::istringstream won(script.progress);
    std::vector<int> numbers;
    for (int n; won >> n;)
      numbers.push_back(n);
    // Written for every script, so the copied folder's own progress never counts. The count comes
    // first, then one number a line: "2 5" becomes 2, 2, 5.
    std::ofstream progress(folder.Path() / "data" / "clearstage.txt", std::ios::trunc);
    progress << numbers.size() << "\n";
    for (int n : numbers)
      progress << n << "\n";
    // Flushes the numbers to disk before the other process reads them.
    progress.close();
    std::vector<std::string> arguments = {"--game",  folder.Path().string(),
                                          "--input", file.string(),
                                          "--trace", (folder.Path() / "trace.jsonl").string()};
    if (!script.battle.empty()) {
      arguments.push_back("--battle");
      arguments.push_back(script.battle);
    }
    ProcessResult result = RunProgram(TSUMIKI_RUN_BINARY, arguments, folder.Path() / "errors.txt");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    JsonValue line = TraceLineOf(folder.Path() / "trace.jsonl", script.shot);
    // Stops the whole test on a mismatch, since the check would judge the wrong moment.
    ASSERT_EQ(line["frame"].number, static_cast<double>(script.shot));
    c.check(line);
  }
}

}  // namespace
}  // namespace tsumiki::testing
