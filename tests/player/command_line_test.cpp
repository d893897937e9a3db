// tsumiki's command line as a table: what each line of arguments asks for, and what is refused.
#include "player/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

// Faults caught: an option read into the wrong field, a value taken from the wrong argument,
// "--name=value" not understood, GAME_DIR lost among the options or taken for an option's value,
// "--" not ending the options.
TEST(PlayerCommandLine, WhatEachLineAsksFor) {
  struct Case {
    const char* what;
    // What follows the program's name, already split the way a shell would do it; an empty list is
    // a run without arguments.
    std::vector<std::string> arguments;
    // The complete result, not just the fields the row is about, so an option that also disturbs
    // another field fails its row.
    PlayerOptions expected;
  };
  // Builds an expected value from the defaults and lets the row change only what its arguments ask
  // for. The parameter is auto because every lambda in the table has a type of its own.
  auto with = [](auto set) {
    PlayerOptions o;
    set(o);
    return o;
  };
  const Case cases[] = {
      {"nothing: the game as it always ran", {}, PlayerOptions{}},
      {"a game folder", {"/games/mine"}, with([](PlayerOptions& o) { o.gameFolder = "/games/mine"; })},
      {"full screen and a folder after it", {"--fullscreen", "g"}, with([](PlayerOptions& o) {
         o.fullScreen = true;
         o.gameFolder = "g";
       })},
      {"a window at scale 3", {"--window", "--scale", "3"}, with([](PlayerOptions& o) {
         // Set outright, so the row demands false from --window whatever the default is.
         o.fullScreen = false;
         o.scale = 3;
       })},
      {"--name=value", {"--scale=2", "--battle=-4"}, with([](PlayerOptions& o) {
         o.scale = 2;
         // The value after = may itself begin with a dash: "--battle=-4" gives the number -4 and
         // is not read as another option.
         o.battle = -4;
       })},
      {"record and trace", {"--record", "r.txt", "--trace", "t.jsonl", "dir"}, with([](PlayerOptions& o) {
         o.recordFile = "r.txt";
         o.traceFile = "t.jsonl";
         o.gameFolder = "dir";
       })},
      {"a replay of a battle", {"--battle", "3", "--replay", "r.txt"}, with([](PlayerOptions& o) {
         o.battle = 3;
         o.replayFile = "r.txt";
       })},
      {"a language", {"--language", "en"}, with([](PlayerOptions& o) { o.language = "en"; })},
      {"fit scaling", {"--scaling", "fit"}, with([](PlayerOptions& o) { o.scaling = WindowScaling::Fit; })},
      {"smooth scaling at scale 2", {"--scaling=smooth", "--scale", "2"}, with([](PlayerOptions& o) {
         o.scaling = WindowScaling::Smooth;
         o.scale = 2;
       })},
      {"integer scaling", {"--scaling", "integer"}, with([](PlayerOptions& o) {
         o.scaling = WindowScaling::Integer;
       })},
      {"help wins over the rest", {"--scale", "2", "--help"}, with([](PlayerOptions& o) {
         // The parser keeps the scale beside the help flag; putting help first is left to whoever
         // acts on the options.
         o.scale = 2;
         o.help = true;
       })},
      {"-h", {"-h"}, with([](PlayerOptions& o) { o.help = true; })},
      {"version", {"--version"}, with([](PlayerOptions& o) { o.version = true; })},
      {"-- ends the options", {"--", "--odd-folder-name"}, with([](PlayerOptions& o) {
         o.gameFolder = "--odd-folder-name";
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::optional<PlayerOptions> o = ParsePlayerArguments(c.arguments, error);
    // Has to be an ASSERT: the lines below dereference o, which is undefined when it is empty. A
    // refusal here therefore ends the whole test, and later rows do not run.
    ASSERT_TRUE(o) << error;
    // Compared one by one so that a failure names its field. A field added to PlayerOptions goes
    // unchecked until it gets a line here.
    EXPECT_EQ(o->gameFolder, c.expected.gameFolder);
    EXPECT_EQ(o->fullScreen, c.expected.fullScreen);
    EXPECT_EQ(o->scale, c.expected.scale);
    EXPECT_EQ(o->scaling, c.expected.scaling);
    EXPECT_EQ(o->battle, c.expected.battle);
    EXPECT_EQ(o->recordFile, c.expected.recordFile);
    EXPECT_EQ(o->replayFile, c.expected.replayFile);
    EXPECT_EQ(o->traceFile, c.expected.traceFile);
    EXPECT_EQ(o->language, c.expected.language);
    EXPECT_EQ(o->help, c.expected.help);
    EXPECT_EQ(o->version, c.expected.version);
  }
}

// Faults caught: a bad line accepted (and the game started with a value nobody asked for), or
// refused without saying what is wrong.
TEST(PlayerCommandLine, WhatIsRefusedAndWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    // Any part of the message will do. One row for a bad scale spells out the whole sentence, and
    // the others check only the ending that quotes the refused value, such as "not '9'".
    const char* reason;
  };
  // 0 and 9 are the nearest whole numbers outside 1 to 8, so a limit off by one shows up. "1x"
  // starts with a digit: a reader that stopped at the first other character would accept it as
  // battle 1.
  const Case cases[] = {
      {"an unknown option", {"--speed", "3"}, "unknown argument '--speed'"},
      {"a single-dash unknown", {"-x"}, "unknown argument '-x'"},
      {"a scale of 0", {"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
      {"a scale of 9", {"--scale", "9"}, "not '9'"},
      {"a scale that is not a number", {"--scale", "two"}, "not 'two'"},
      {"a scale without its value", {"--scale"}, "--scale needs a value"},
      {"an unknown scaling",
       {"--scaling", "stretch"},
       "--scaling takes integer, fit or smooth, not 'stretch'"},
      {"a scaling in capitals", {"--scaling", "FIT"}, "not 'FIT'"},
      {"a scaling without its value", {"--scaling"}, "--scaling needs a value"},
      {"a battle that is not a number", {"--battle", "1x"}, "--battle takes a battle number, not '1x'"},
      {"a flag with a value", {"--fullscreen=yes"}, "--fullscreen takes no value"},
      {"full screen and window", {"--fullscreen", "--window"}, "cannot go together"},
      {"an option twice", {"--scale", "2", "--scale", "3"}, "--scale is given twice"},
      {"two game folders", {"a", "b"}, "one game folder only"},
      {"record and replay", {"--record", "a", "--replay", "b"}, "cannot go together"},
      {"an empty file name", {"--record="}, "--record needs a file name"},
      {"an empty language", {"--language="}, "--language needs a language code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for every row, so a message left by the row before cannot satisfy this one; a refusal
    // that sets no message fails the search below.
    std::string error;
    EXPECT_FALSE(ParsePlayerArguments(c.arguments, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // The message carries no line end of its own, since the program's report of a bad argument
    // must be exactly one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(PlayerCommandLine, TheUsageListsEveryOption) {
  std::string usage = PlayerUsage();
  // The list is kept by hand, so a new option must be added here to be covered. Entries with a
  // placeholder, such as "--scale N", also fix how the value is written in the usage text.
  for (const char* option : {"--fullscreen", "--window", "--scale N", "--scaling MODE", "--battle N",
                             "--record FILE", "--replay FILE", "--trace FILE", "--timings FILE",
                             "--language CODE", "--help", "--version", "GAME_DIR", "settings.ini"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace tsumiki
