// --timings: one CSV row of frame times a frame, beside the trace of the same run.
#include "run/frame_timings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "json_value.h"
#include "run_process.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki {
namespace {

using testing::JsonReader;
using testing::ProcessResult;
using testing::ReadFileText;
using testing::RunProgram;
using testing::TempGameFolder;
using testing::WriteSmallGame;

// Checks the CSV of frame times both as a single row formatted in memory and as the file a child
// process leaves after playing a small temporary game. The run test asks one run for a trace and a
// timings file, then walks the two side by side, so each row is judged against the trace line of
// the same frame. Rows splits the CSV into its header and whole numbers. A field that does not
// begin with a number makes std::stoll throw, which fails the test, and an empty line gives an
// empty row that the column count check refuses.
std::vector<std::vector<long long>> Rows(const std::string& csv, std::string& header) {
  std::istringstream in(csv);
  std::getline(in, header);
  std::vector<std::vector<long long>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<long long> row;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');)
      row.push_back(std::stoll(field));
    rows.push_back(row);
  }
  return rows;
}

TEST(FrameTimingsTest, ARowNamesTheFrameTheStateAndTheFourTimesInOrder) {
  // The four times all differ, so two of them swapped would change the text. Battle is written as
  // its number, 3, right after the frame number 7.
  FrameTimes times{10, 20, 3, 40};
  EXPECT_EQ(FrameTimingsRow(7, GameState::Battle, times), "7,3,10,20,3,40");
}

TEST(FrameTimingsTest, EveryFrameOfARunHasItsRowWithTheStateTheTraceShows) {
  TempGameFolder game;
  WriteSmallGame(game);
  TempGameFolder out;
  // Talking ends the frame at once (no drawing, no present); Escape ends the run.
  out.WriteBytes("input.txt", "5 -\n1 Enter\n3 -\n1 Escape\n");
  ProcessResult r =
      RunProgram(TSUMIKI_RUN_BINARY,
                 {"--game", game.Path().string(), "--input", (out.Path() / "input.txt").string(), "--trace",
                  (out.Path() / "trace.jsonl").string(), "--timings", (out.Path() / "timings.csv").string()},
                 out.Path() / "stderr.txt");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  std::string header;
  std::vector<std::vector<long long>> rows = Rows(ReadFileText(out.Path() / "timings.csv"), header);
  EXPECT_EQ(header, kFrameTimingsHeader);
  std::istringstream trace(ReadFileText(out.Path() / "trace.jsonl"));
  std::vector<std::optional<testing::JsonValue>> lines;
  for (std::string line; std::getline(trace, line);)
    lines.push_back(JsonReader::Parse(line));
  // The loop below indexes both lists by the row count, so unequal lengths must stop the test
  // here.
  ASSERT_EQ(rows.size(), lines.size()) << "one row per traced frame";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "frame " << i + 1);
    const std::vector<long long>& row = rows[i];
    ASSERT_EQ(row.size(), 6u);
    // A trace line that is not valid JSON was kept as an empty optional, and it must be refused
    // before the reads below dereference it.
    ASSERT_TRUE(lines[i]);
    EXPECT_EQ(row[0], static_cast<long long>(i + 1));
    // A key the trace lacks reads as 0 here, and a missing "drawn" below reads as false.
    EXPECT_EQ(row[1], static_cast<long long>((*lines[i])["state"].number));
    for (std::size_t k = 2; k < 6; ++k)
      EXPECT_GE(row[k], 0);
    // The slack of 2 leaves room for whole numbers rounded one by one: parts 10, 20 and 3 add up
    // to 33, which passes with a whole of 31 but not of 30.
    EXPECT_LE(row[2] + row[3] + row[4], row[5] + 2) << "the parts of a frame add up to at most the whole";
    if (!(*lines[i])["drawn"].boolean) {
      EXPECT_EQ(row[3], 0) << "a frame that ended early draws nothing";
      EXPECT_EQ(row[4], 0) << "and presents nothing";
    }
  }
}

TEST(FrameTimingsTest, ATimingsFileThatCannotBeWrittenExitsWith2) {
  TempGameFolder game;
  WriteSmallGame(game);
  TempGameFolder out;
  ProcessResult r = RunProgram(TSUMIKI_RUN_BINARY,
                               {"--game", game.Path().string(), "--frames", "3", "--timings",
                                (game.Path() / "no" / "such" / "t.csv").string()},
                               out.Path() / "stderr.txt");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find("t.csv: cannot be written"), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(game.FilePath("data\\clearstage.txt"))) << "the game never started";
}

}  // namespace
}  // namespace tsumiki
