// tsumiki-run as a program: arguments, the input script, the trace, screenshots, the exit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_fixture.h"
#include "json_value.h"
#include "run_process.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::JsonReader;
using testing::JsonValue;
using testing::ProcessResult;
using testing::ReadFileText;
using testing::RunProgram;
using testing::TempGameFolder;
using testing::WriteSmallGame;

// The small game with pictures, so that screenshots show a map, the hero and the person.
void WritePicturedGame(const TempGameFolder& folder) {
  WriteSmallGame(folder);
  folder.WritePicture("pict\\000.jpg", 40, 40, 0xFF208040);
  folder.WritePicture("pict\\manpic\\zizs.png", 120, 160, 0xFF2040FF);
  folder.WritePicture("pict\\manpic\\muras.png", 120, 160, 0xFFFFC040);
  folder.WritePicture("pict\\SWIN.png", 600, 120, 0xC0FFFFFF);
}

// Walks into a conversation, through its scene and out, then walks right.
constexpr const char* kTourScript =
    "5 -          # the person below the hero is marked\n"
    "1 Enter      # talk: this frame ends at once\n"
    "2 -\n"
    "1 Enter      # node 1 starts its scene\n"
    "30 -         # the hero walks two cells right\n"
    "1 Enter      # node 2\n"
    "1 -\n"
    "1 Enter      # past the last node: back on the field\n"
    "10 Right\n";

// One run of the program with a folder of its own. The game folder stays outside, so several runs
// can play the same game while their traces, shots and scripts stay apart.
struct RunnerRun {
  TempGameFolder out;  // the run's working directory: trace, screenshots, script and stderr
  fs::path File(const std::string& name) const { return out.Path() / name; }

  // The options are a copy, so setting the working directory here leaves the caller's set as it
  // was, and a working directory given by the caller is replaced.
  ProcessResult Start(const std::vector<std::string>& arguments, testing::ProcessOptions options = {}) {
    // Run in the output folder, so that relative shot and trace names land there.
    options.workingDirectory = out.Path();
    return RunProgram(TSUMIKI_RUN_BINARY, arguments, File("stderr.txt"), options);
  }
  // Only writes the file and returns its full path. The script takes effect when the test passes
  // that path after --input.
  fs::path Script(const std::string& text, const std::string& name = "input.txt") {
    out.WriteBytes(name, text);
    return File(name);
  }
  // The tests index the result by position: element i is frame i + 1, so trace[5] is frame 6. A
  // line that does not parse fails the test and is left out, which shifts the elements after it.
  std::vector<JsonValue> Trace(const std::string& name = "trace.jsonl") const {
    std::vector<JsonValue> lines;
    std::istringstream in(ReadFileText(File(name)));
    std::string line;
    while (std::getline(in, line)) {
      std::optional<JsonValue> parsed = JsonReader::Parse(line);
      EXPECT_TRUE(parsed) << "not one JSON object: " << line;
      if (parsed) lines.push_back(std::move(*parsed));
    }
    return lines;
  }
};

TEST(RunnerTest, AScriptErrorNamesTheFileAndLineAndExitsWith2) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  fs::path script = run.Script("# fine so far\n10 -\n2 Enter+Jump\n1 Up\n");
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--trace",
                               run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find(script.string() + ":3: unknown key 'Jump'"), std::string::npos) << r.errors;
  // A run that ends in good order writes this file, even with nothing cleared, and the small game
  // does not bring one. Its absence therefore shows that no game was begun.
  EXPECT_FALSE(fs::exists(game.FilePath("data\\clearstage.txt"))) << "the game never started";
}

TEST(RunnerTest, BadArgumentsExitWith2AndSayWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    const char* message;
  };
  TempGameFolder game;
  const std::string dir = game.Path().string();
  // With neither --input nor --frames the last frame is 0, so even a shot of frame 1 lies past it.
  // With --frames 5, frame 6 is the first one out of range. Frames count from 1, which is why
  // 0=a.png is refused as a malformed shot.
  const Case cases[] = {
      {"an unknown option", {"--speed", "3"}, "unknown argument '--speed'"},
      {"a missing value", {"--game", dir, "--frames"}, "--frames needs a value"},
      {"frames not a number", {"--game", dir, "--frames", "ten"}, "--frames takes a frame count"},
      {"a negative frame count", {"--game", dir, "--frames", "-1"}, "--frames takes a frame count"},
      {"a battle number that is not a number",
       {"--game", dir, "--battle", "x"},
       "--battle takes a battle number"},
      {"a shot without a file", {"--game", dir, "--shot", "3"}, "--shot takes FRAME=FILE.png"},
      {"a shot of frame 0", {"--game", dir, "--shot", "0=a.png"}, "--shot takes FRAME=FILE.png"},
      {"a shot past --frames", {"--game", dir, "--frames", "5", "--shot", "6=a.png"}, "is past --frames 5"},
      {"a shot past the script's end", {"--game", dir, "--shot", "1=a.png"}, "is past the last frame 0"},
      {"an option given twice", {"--game", dir, "--game", dir}, "--game is given twice"},
      {"no such game folder", {"--game", dir + "/missing"}, "not a folder"},
      {"no such input file", {"--game", dir, "--input", dir + "/none.txt"}, "none.txt: cannot be read"},
      {"a trace that cannot be written",
       {"--game", dir, "--trace", dir + "/no/such/t.jsonl"},
       "cannot be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new output folder for each case, so that one case's stderr.txt cannot be taken for the
    // next one's.
    RunnerRun run;
    ProcessResult r = run.Start(c.arguments);
    EXPECT_EQ(r.exitCode, 2);
    // Only a part of the message is looked for, since the rest may hold paths of the temporary
    // folder.
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

// No script is given here, so --frames alone decides the length of the run and no frame holds a
// key.
TEST(RunnerTest, FramesClosesTheWindowAfterThatFrame) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  ProcessResult r = run.Start(
      {"--game", game.Path().string(), "--frames", "5", "--trace", run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::vector<JsonValue> trace = run.Trace();
  ASSERT_EQ(trace.size(), 5u);
  for (std::size_t i = 0; i < trace.size(); ++i) {
    // The frame number in a line starts at 1 while the vector starts at 0.
    EXPECT_EQ(trace[i]["frame"].number, static_cast<double>(i + 1));
    EXPECT_TRUE(trace[i]["drawn"].boolean);
    EXPECT_EQ(trace[i]["keys"].size(), 0u);
  }
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "0\n") << "the orderly exit ran";

  // A script longer than --frames is cut there; a shorter one holds nothing after its end.
  for (int frames : {3, 12}) {
    SCOPED_TRACE(frames);
    // A second output folder, because run already holds a trace.jsonl from the five frames above.
    RunnerRun longer;
    fs::path script = longer.Script("10 Right\n");
    // The trace is named by a relative path here. It lands in the output folder because Start
    // makes that the working directory, and Trace() then finds it there.
    ProcessResult again = longer.Start({"--game", game.Path().string(), "--input", script.string(),
                                        "--frames", std::to_string(frames), "--trace", "trace.jsonl"});
    EXPECT_EQ(again.exitCode, 0) << again.errors;
    std::vector<JsonValue> lines = longer.Trace();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(frames));
    // With 3 frames the last line is still inside the ten scripted ones and holds Right, one key.
    // With 12, frames 11 and 12 come after the script and hold none.
    EXPECT_EQ(lines.back()["keys"].size(), frames <= 10 ? 1u : 0u);
  }
}

// The script is 3 + 2 = 5 frames long, and that is the length of the run. Frame 3, at index 2, is
// the last one without a key, and frame 4, at index 3, is the first with Right.
TEST(RunnerTest, WithoutFramesTheRunEndsWhenTheScriptIsUsedUp) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  fs::path script = run.Script("3 -\n2 Right\n");
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--trace",
                               run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::vector<JsonValue> trace = run.Trace();
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[3]["keys"][0].text, "Right");
  EXPECT_EQ(trace[2]["hero"]["cell"][0].number, 31);
  EXPECT_EQ(trace[3]["hero"]["cell"][0].number, 32) << "the hero stepped right in the first frame of Right";
  // Facing is traced as a number; 2 is right.
  EXPECT_EQ(trace[3]["hero"]["facing"].number, 2);
}

// Escape falls on frame 3 of the 8 scripted ones. That frame still gets its trace line, marked as
// not drawn, and the five idle frames after it are never played.
TEST(RunnerTest, TheFrameThatMeetsEscapeEndsTheRunWithAnUndrawnLine) {
  TempGameFolder game;
  WriteSmallGame(game);
  // A count and then that many numbers: one entry, 7. It is put on a single line on purpose, as
  // the game writes one number a line. Finding "1\n7\n" at the end shows that the file was read
  // and written anew, not merely left alone.
  game.WriteBytes("data\\clearstage.txt", "1 7");
  RunnerRun run;
  fs::path script = run.Script("2 -\n1 Escape\n5 -\n");
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--trace",
                               run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::vector<JsonValue> trace = run.Trace();
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_FALSE(trace[2]["drawn"].boolean);
  EXPECT_EQ(trace[2]["keys"][0].text, "Escape");
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "1\n7\n");
}

// Close is held for four frames in the script, but the first of them ends the run: 2 + 1 = 3
// lines. Unlike the Escape frame, this one is drawn, and its Right still moves the hero from cell
// 31 to 32.
TEST(RunnerTest, CloseInTheScriptEndsTheRunAfterThatFrame) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  fs::path script = run.Script("2 -\n4 Right+Close\n5 -\n");
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--trace",
                               run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::vector<JsonValue> trace = run.Trace();
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_TRUE(trace[2]["drawn"].boolean) << "the closing frame ran whole";
  EXPECT_EQ(trace[2]["keys"].size(), 2u);
  // Close is listed among the keys of the frame, in the order in which the script names them.
  EXPECT_EQ(trace[2]["keys"][1].text, "Close");
  EXPECT_EQ(trace[2]["hero"]["cell"][0].number, 32);
}

// The script's lines add up to 5+1+2+1+30+1+1+1+10 = 52 frames. Enter falls on frames 6, 9, 40 and
// 42, the scene has the idle frames 10 to 39, and Right is held from 43 to 52. States are traced
// as numbers: 0 field, 1 dialogue, 2 scene.
TEST(RunnerTest, TheTourThroughAConversationAndItsScene) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  fs::path script = run.Script(kTourScript);
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--trace",
                               run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::vector<JsonValue> trace = run.Trace();
  ASSERT_EQ(trace.size(), 52u);
  EXPECT_EQ(trace[5]["state"].number, 1) << "frame 6 talks";
  // The frame that opens the conversation ends without drawing. Frame 7 is the first to show it,
  // which the shot tests below depend on.
  EXPECT_FALSE(trace[5]["drawn"].boolean);
  EXPECT_EQ(trace[5]["talk"]["nodes"].number, 3);
  EXPECT_EQ(trace[6]["state"].number, 1);
  EXPECT_TRUE(trace[6]["drawn"].boolean);
  EXPECT_EQ(trace[8]["state"].number, 2) << "frame 9 enters node 1 and its scene";
  EXPECT_EQ(trace[8]["talk"]["node"].number, 1);
  // Index 38 is frame 39, the last of the thirty idle frames. The position equals the cell, so the
  // walk has come to rest, and the state is back at dialogue: the scene has to fit into those
  // frames, or the Enter of frame 40 would not meet node 2.
  EXPECT_EQ(trace[38]["hero"]["cell"][0].number, 33) << "the scene walked the hero to (33, 12)";
  EXPECT_EQ(trace[38]["hero"]["pos"][0].number, 33);
  EXPECT_EQ(trace[38]["state"].number, 1);
  EXPECT_EQ(trace[41]["state"].number, 0) << "the last Enter ends the conversation";
  // Ten frames of Right carry the hero one cell on, from 33 to 34.
  EXPECT_EQ(trace[51]["hero"]["cell"][0].number, 34);
}

// Any source of chance or of real time that reached the game or its drawing would show up here as
// a difference. Both runs use one game folder, so the second starts from the progress file that
// the first one left.
TEST(RunnerTest, TwoRunsOfTheSameScriptGiveTheSameTraceAndPictures) {
  TempGameFolder game;
  WritePicturedGame(game);
  RunnerRun first;
  RunnerRun second;
  // Pointers, because a braced list of the objects themselves would hold copies of them, and the
  // files would not land in first and second.
  for (RunnerRun* run : {&first, &second}) {
    fs::path script = run->Script(kTourScript);
    // The shots fall on frame 7, the first drawn one of the talk, on frame 20, inside the thirty
    // frames left to the scene, and on frame 52, the last of the script.
    ProcessResult r = run->Start(
        {"--game", game.Path().string(), "--input", script.string(), "--trace",
         run->File("trace.jsonl").string(), "--shot", "7=" + run->File("talk.png").string(), "--shot",
         "20=" + run->File("scene.png").string(), "--shot", "52=" + run->File("end.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.errors;
  }
  // Two empty texts would also be equal, so the comparison below means something only once there
  // is a trace. The size check on the pictures serves the same end.
  EXPECT_FALSE(ReadFileText(first.File("trace.jsonl")).empty());
  EXPECT_EQ(ReadFileText(first.File("trace.jsonl")), ReadFileText(second.File("trace.jsonl")));
  for (const char* shot : {"talk.png", "scene.png", "end.png"}) {
    SCOPED_TRACE(shot);
    std::string a = ReadFileText(first.File(shot));
    ASSERT_GT(a.size(), 100u);
    EXPECT_EQ(a, ReadFileText(second.File(shot)));
  }
  // Guards against shots that agree merely because the same picture is written for every frame.
  EXPECT_NE(ReadFileText(first.File("talk.png")), ReadFileText(first.File("end.png")));
}

// Width and height from a PNG's header.
bool PngSize(const std::string& png, int& width, int& height) {
  // The 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type, and 4 each for
  // width and height. They are checked first, so the reads below stay inside the string. On false,
  // width and height keep the values they had.
  if (png.size() < 24 || png.substr(0, 8) != "\x89PNG\r\n\x1a\n" || png.substr(12, 4) != "IHDR") return false;
  auto be32 = [&](std::size_t at) {
    // PNG numbers have the high byte first. Plain char may be signed, hence the casts: a width of
    // 640 is the bytes 00 00 02 80, and 0x80 taken as -128 would spoil the sum, where 2 * 256 +
    // 128 gives 640.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  width = be32(16);
  height = be32(20);
  return true;
}

// Frame 6 is the Enter that opens the talk, and it ends undrawn. Its shot must therefore equal
// that of frame 5 byte for byte, and the dialogue appears only in the shot of frame 7.
TEST(RunnerTest, AShotOfAFrameThatEndedAtOnceShowsThePictureBeforeIt) {
  TempGameFolder game;
  WritePicturedGame(game);
  RunnerRun run;
  fs::path script = run.Script(kTourScript);
  // Relative names: the shots go to the runner's working directory, not to the game folder.
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--shot",
                               "5=before.png", "--shot", "6=talk-start.png", "--shot", "7=talking.png"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  std::string before = ReadFileText(run.File("before.png"));
  int width = 0, height = 0;
  ASSERT_TRUE(PngSize(before, width, height));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_EQ(ReadFileText(run.File("talk-start.png")), before);
  EXPECT_NE(ReadFileText(run.File("talking.png")), before) << "the next frame shows the dialogue window";
}

// The script is 5 frames long, so a shot of frame 4 passes the check of the arguments. Escape then
// ends the game in frame 1, and only at the end is it known that the shot was never taken. The
// exit code is 2 as for bad arguments, but here the game did run and its progress file is written.
TEST(RunnerTest, AShotOfAFrameNeverReachedIsAnError) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  fs::path script = run.Script("2 Escape\n3 -\n");
  ProcessResult r = run.Start({"--game", game.Path().string(), "--input", script.string(), "--shot",
                               "4=" + run.File("late.png").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find("the game ended after frame 1"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(run.File("late.png")));
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "0\n");
}

// Nothing at all is in the folder, yet each scripted frame is traced and the shot of the last one
// is a readable PNG.
TEST(RunnerTest, AnEmptyGameFolderRunsWithWarnings) {
  TempGameFolder game;
  RunnerRun run;
  fs::path script = run.Script("2 -\n1 Right\n");
  ProcessResult r =
      run.Start({"--game", game.Path().string(), "--input", script.string(), "--trace",
                 run.File("trace.jsonl").string(), "--shot", "3=" + run.File("s.png").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(run.Trace().size(), 3u);
  int width = 0, height = 0;
  EXPECT_TRUE(PngSize(ReadFileText(run.File("s.png")), width, height));
  EXPECT_NE(r.errors.find("data\\clearstage.txt"), std::string::npos)
      << "no data folder: the progress file cannot be written, which is said once";
}

// Faults caught: the language that the environment chooses (TSUMIKI_LANGUAGE) not reaching the
// game, or reaching it otherwise than --language does; a broken .po file beside a good one told
// more than once, not told, or taking the good one's translations with it. tests/web/check plays
// these runs through the web runner too, and compares what they print.
TEST(RunnerTest, ATranslationChosenByOptionOrEnvironmentBesideABrokenFile) {
  TempGameFolder game;
  WritePicturedGame(game);
  game.WriteBytes("lang\\en\\dialogue.po",
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                  "msgid \"こんにちは\"\nmsgstr \"Hello\"\n");
  // The string runs to the end of the file, where msgstr has none: one fault, told once.
  game.WriteBytes("lang\\en\\broken.po", "msgid \"x\nmsgstr");
  // Compared whole, with its line end, because the loop below puts a "\n" back after every line it
  // collects.
  const std::string warning =
      "tsumiki: lang\\en\\broken.po:2: end-of-line within string (a well-formed .po file; none of this "
      "file's translations are used)\n";
  testing::ProcessOptions none;
  // Takes out a value that the tester's own environment may hold; otherwise the case without a
  // language could come out translated.
  none.unset = {"TSUMIKI_LANGUAGE"};
  testing::ProcessOptions chosen;
  chosen.environment = {{"TSUMIKI_LANGUAGE", "en"}};
  testing::ProcessOptions overridden;
  // The game has no translation for fr. If the environment won over the option, the screen would
  // stay Japanese and the warning about the broken file would be missing.
  overridden.environment = {{"TSUMIKI_LANGUAGE", "fr"}};
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    testing::ProcessOptions options;
    bool english;
  };
  const Case cases[] = {
      {"no language", {}, none, false},
      {"--language en", {"--language", "en"}, none, true},
      {"TSUMIKI_LANGUAGE=en", {}, chosen, true},
      {"--language en over TSUMIKI_LANGUAGE=fr", {"--language", "en"}, overridden, true},
  };
  // These are empty until a case fills them. The first case gives the Japanese screen and the
  // second the English one, and the last two must match the second.
  std::string japanese;
  std::string english;
  std::string gameWarnings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunnerRun run;
    fs::path script = run.Script("5 -\n1 Enter\n2 -\n");  // a talk from frame 6, its first line shown
    std::vector<std::string> arguments = {"--game",  game.Path().string(),
                                          "--input", script.string(),
                                          "--shot",  "8=" + run.File("talk.png").string()};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    ProcessResult r = run.Start(arguments, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    // The small game's own warnings (pictures it lacks) are the same in every run.
    std::string translationLines;
    std::string otherLines;
    std::istringstream lines(r.errors);
    // Sorts the lines by whether they name a path under lang, so that the translation warning can
    // be compared exactly while the game's other warnings are only compared between runs.
    for (std::string line; std::getline(lines, line);)
      (line.find("lang\\") != std::string::npos ? translationLines : otherLines) += line + "\n";
    EXPECT_EQ(translationLines, c.english ? warning : "");
    if (gameWarnings.empty()) gameWarnings = otherLines;
    EXPECT_EQ(otherLines, gameWarnings);
    std::string shot = ReadFileText(run.File("talk.png"));
    ASSERT_GT(shot.size(), 100u);
    // A reference, so that the assignment below fills the string outside the loop and the next
    // case still finds it.
    std::string& kept = c.english ? english : japanese;
    if (kept.empty()) kept = shot;
    EXPECT_EQ(shot, kept) << "the same screen however the language is chosen";
  }
  EXPECT_NE(english, japanese) << "the good file's translation is shown";
}

TEST(RunnerTest, AProgressFileThatCannotBeWrittenStillExitsWith0) {
  TempGameFolder game;
  WriteSmallGame(game);
  // A plain file of this name would stand in the way of the folder made next. Removing a file that
  // is not there does nothing and is no error.
  fs::remove(game.FilePath("data\\clearstage.txt"));
  // The progress file's name is taken by a folder that holds a file: no user can replace it.
  game.WriteBytes("data\\clearstage.txt\\keep", "x");
  RunnerRun run;
  ProcessResult r = run.Start({"--game", game.Path().string(), "--frames", "2"});
  EXPECT_EQ(r.exitCode, 0);
  std::size_t first = r.errors.find("clearstage.txt: cannot be written");
  ASSERT_NE(first, std::string::npos) << r.errors;
  // The search goes on one character after the first hit, so a second copy of the message anywhere
  // later in the output would be found.
  EXPECT_EQ(r.errors.find("clearstage.txt: cannot be written", first + 1), std::string::npos)
      << "one warning";
}

// The event is queued before the loop starts and taken in frame 1: that line already has state 3,
// battle, and an empty queue.
TEST(RunnerTest, BattleQueuesABattleBeforeTheFirstFrame) {
  TempGameFolder game;
  WriteSmallGame(game);
  RunnerRun run;
  ProcessResult r = run.Start({"--game", game.Path().string(), "--battle", "1", "--frames", "3", "--trace",
                               run.File("trace.jsonl").string()});
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  std::vector<JsonValue> trace = run.Trace();
  ASSERT_EQ(trace.size(), 3u);
  const JsonValue& battle = trace[0]["battle"];
  EXPECT_EQ(trace[0]["state"].number, 3);
  EXPECT_EQ(trace[0]["queue"].size(), 0u);
  EXPECT_EQ(battle["number"].number, 1);
  ASSERT_EQ(battle["enemies"].size(), 1u);
  EXPECT_EQ(battle["enemies"][0]["name"].text, "敵");
  EXPECT_EQ(battle["enemies"][0]["row"].number, 0);
  ASSERT_EQ(battle["party"].size(), 1u);
  EXPECT_EQ(battle["party"][0]["name"].text, "勇者");
  EXPECT_EQ(battle["party"][0]["row"].number, 9);
  EXPECT_EQ(battle["party"][0]["attr"].size(), 9u);
  ASSERT_GT(battle["stack"].size(), 0u);
  // The stack is traced from bottom to top, so the last entry is the one being played. The fields
  // of an entry are row, kind, column, image and value; kind 5 is the versus step and index 4 its
  // value.
  const JsonValue& top = battle["stack"][battle["stack"].size() - 1];
  EXPECT_EQ(top[1].number, 5) << "the versus step is on top";
  // Looks in frame 3 at the place where the top was in frame 1, which requires that the stack has
  // not grown or shrunk in between. The value there has then reached 3.
  EXPECT_EQ(trace[2]["battle"]["stack"][battle["stack"].size() - 1][4].number, 3) << "and counts the frames";
  EXPECT_EQ(trace[0]["log"]["pending"].number, 1);
}

// So many frames cannot be played within the test, so an end in good order can only come from the
// signal. The child is started directly rather than through Start, because the test has to act
// while it runs.
TEST(RunnerTest, ASigtermedRunStillWritesTheProgressFile) {
  TempGameFolder game;
  WriteSmallGame(game);
  // Two entries on one line. They come back as one number a line, which shows that the file was
  // written by this run.
  game.WriteBytes("data\\clearstage.txt", "2 5 9");
  RunnerRun run;
  fs::path trace = run.File("trace.jsonl");
  testing::ChildProcess child(
      TSUMIKI_RUN_BINARY,
      {"--game", game.Path().string(), "--frames", "100000000", "--trace", trace.string()}, {},
      run.File("stderr.txt"));
  ASSERT_TRUE(child.Started());
  // Wait until the loop runs: the trace has lines.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    // On a file that does not exist yet, file_size sets ec and returns the largest value of its
    // type, which is also greater than 0. Without the test of ec the loop would stop before the
    // trace is there.
    if (fs::file_size(trace, ec) > 0 && !ec) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  child.Signal(SIGTERM);
  // Exit code 0 means that the program took the signal and left in its usual way instead of being
  // killed by it.
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(ReadFileText(game.FilePath("data\\clearstage.txt")), "2\n5\n9\n");
  // Trace() also fails on a line that is not whole, so this checks that the signal did not cut the
  // last one short.
  std::vector<JsonValue> lines = run.Trace();
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.back()["frame"].number, 100000000);
}

}  // namespace
}  // namespace tsumiki
