// One run of the sample game from start-up, as a new player would play it: walk to the sword
// master beside the start, talk, accept his battle, win it, walk on and leave with Escape. The
// keys are chosen in process and replayed through tsumiki-run, whose trace and progress file
// must tell the same story.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "records/game_state.h"
#include "run/json_value.h"
#include "run/run_process.h"
#include "run/trace_file.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

// Faults caught: the start cell, the master or his scenario moved so that the walk no longer
// reaches him; his offer not starting battle 1; the battle not won, not recorded or not saved
// at exit; the field not coming back as it was after the battle; the runner and the game in
// process going different ways on the same keys.
TEST(SampleJourney, WalkTalkAcceptWinWalkOnAndLeave) {
  TempGameFolder played, replayed;
  CopySampleGame(played.Path());
  CopySampleGame(replayed.Path());

  Journey journey;
  AutoPlayer player(played.Path(), [&](const Game& game, int, std::uint32_t previous) {
    return journey.Keys(game, previous);
  });
  ASSERT_TRUE(player.Started());
  player.RunUntil([](const Game&) { return false; }, 60000);
  EXPECT_EQ(journey.step, Journey::Step::Leave) << "the journey stopped early";
  std::vector<std::uint32_t> keys = player.KeysByFrame();
  player.Exit();
  EXPECT_EQ(ReadFileText(played.Path() / "data" / "clearstage.txt"), "1\n1\n");

  fs::path script = replayed.Path() / "journey.txt";
  std::ofstream(script, std::ios::binary) << InputScriptText(keys);
  fs::path traceFile = replayed.Path() / "trace.jsonl";
  ProcessResult result = RunProgram(
      TSUMIKI_RUN_BINARY,
      {"--game", replayed.Path().string(), "--input", script.string(), "--trace", traceFile.string()},
      replayed.Path() / "errors.txt");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  std::vector<JsonValue> trace = ReadTraceFile(traceFile);
  ASSERT_EQ(trace.size(), keys.size());

  // The story, in the order it must happen.
  int talked = 0, fought = 0, back = 0;
  for (const JsonValue& line : trace) {
    int frame = static_cast<int>(line["frame"].number);
    std::optional<GameState> state = GameStateFromNumber(static_cast<std::int64_t>(line["state"].number));
    EXPECT_TRUE(state.has_value()) << "frame " << frame << " writes a state that has no name";
    if (!talked && state == GameState::Dialogue) {
      talked = frame;
      EXPECT_EQ(line["talk"]["partner"].number, 0) << "the master is the first person of city 1";
      EXPECT_EQ(line["hero"]["cell"][0].number, Journey::kBesideTheMaster.x);
      EXPECT_EQ(line["hero"]["facing"].number, 2);
    }
    if (talked && !fought && state == GameState::Battle) {
      fought = frame;
      EXPECT_EQ(line["battle"]["number"].number, 1);
    }
    if (fought && !back && state == GameState::Field) {
      back = frame;
      EXPECT_EQ(line["clear"].size(), 1u);
      EXPECT_EQ(line["clear"][0].number, 1);
      EXPECT_EQ(line["hero"]["cell"][0].number, Journey::kBesideTheMaster.x)
          << "the field continues where it was";
      EXPECT_EQ(line["hero"]["cell"][1].number, Journey::kBesideTheMaster.y);
    }
  }
  EXPECT_GT(talked, 0);
  EXPECT_GT(fought, talked);
  EXPECT_GT(back, fought);
  const JsonValue& last = trace.back();
  EXPECT_EQ(last["hero"]["cell"][1].number, Journey::kWalkOnTo) << "the hero walked on after the battle";
  ASSERT_EQ(last["keys"].size(), 1u);
  EXPECT_EQ(last["keys"][0].text, "Escape");
  EXPECT_EQ(ReadFileText(replayed.Path() / "data" / "clearstage.txt"), "1\n1\n");
}

}  // namespace
}  // namespace tsumiki::testing
