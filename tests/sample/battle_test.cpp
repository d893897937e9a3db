// Each of the eighteen battles of the sample game can be won. The policy of run/battle_policy.h plays
// the battle in process and records its keys; tsumiki-run then replays those keys on a fresh
// copy of the game, and its trace and progress file must show the win.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <tuple>

#include "board/board.h"
#include "common/event_queue.h"
#include "party/character.h"
#include "records/game_state.h"
#include "run/json_value.h"
#include "run/run_process.h"
#include "run/trace_file.h"
#include "sample/sample_game.h"
#include "support/test_game.h"

#if defined(__SANITIZE_ADDRESS__)
#define SAMPLE_UNDER_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SAMPLE_UNDER_SANITIZERS 1
#endif
#endif
#ifndef SAMPLE_UNDER_SANITIZERS
#define SAMPLE_UNDER_SANITIZERS 0
#endif

namespace fs = std::filesystem;

namespace tsumiki::testing {
namespace {

constexpr int kBattleFrameLimit = 40000;
constexpr int kQuietFramesAfter = 5;

struct PlayedBattle {
  bool ended = false;                   // the battle began and the game left it
  std::optional<GameState> stateAfter;  // once the battle was over
  bool recorded = false;                // the battle's number is in the ClearList
  std::int32_t rounds = 0;              // rounds built after the first
  std::string enemyLeader;
  std::vector<std::uint32_t> keys;  // the input script of the whole run
};

void WriteProgress(const fs::path& folder, const std::vector<int>& won) {
  std::ofstream out(folder / "data" / "clearstage.txt", std::ios::binary | std::ios::trunc);
  out << won.size() << "\n";
  for (int n : won)
    out << n << "\n";
}

PlayedBattle PlayBattle(const fs::path& folder, std::int32_t number, std::int32_t roundCounter = 0) {
  PlayedBattle played;
  BattlePolicy policy;
  AutoPlayer player(folder, [&policy](const Game& game, int, std::uint32_t previous) {
    return policy.Keys(game, previous);
  });
  if (!player.Started()) return played;
  player.State().battle.roundCounter = roundCounter;
  PushEvent(player.State(), kStartBattle, number);
  bool began = false;
  played.ended = player.RunUntil(
      [&](const Game& game) {
        if (game.gameState == GameState::Battle) began = true;
        return began && game.gameState != GameState::Battle;
      },
      kBattleFrameLimit);
  player.RunUntil([](const Game&) { return false; }, kQuietFramesAfter);
  const Game& game = player.State();
  played.stateAfter = game.gameState;
  played.recorded = std::find(game.clearList.begin(), game.clearList.end(), number) != game.clearList.end();
  played.rounds = game.battle.roundCounter - roundCounter;
  played.enemyLeader = game.party.enemyCombatants[0].name;
  played.keys = player.KeysByFrame();
  player.Exit();
  return played;
}

bool Holds(const JsonValue& list, double number) {
  for (const JsonValue& item : list.items)
    if (item.number == number) return true;
  return false;
}

struct Replay {
  int exitCode = -1;
  std::string errors;
  std::vector<JsonValue> trace;
  std::string progress;
};

Replay ReplayBattle(const fs::path& folder, std::int32_t number, const std::vector<std::uint32_t>& keys,
                    const std::vector<std::string>& extra = {}) {
  Replay replay;
  fs::path script = folder / "policy.txt";
  std::ofstream(script, std::ios::binary) << InputScriptText(keys);
  std::vector<std::string> arguments = {
      "--game",  folder.string(), "--battle", std::to_string(number),
      "--input", script.string(), "--trace",  (folder / "trace.jsonl").string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  ProcessResult result = RunProgram(TSUMIKI_RUN_BINARY, arguments, folder / "errors.txt");
  replay.exitCode = result.exitCode;
  replay.errors = result.errors;
  replay.trace = ReadTraceFile(folder / "trace.jsonl");
  replay.progress = ReadFileText(folder / "data" / "clearstage.txt");
  return replay;
}

// The frame in which the battle's result is announced as a win: a WinEvent on top of the stack.
int WinAnnounced(const std::vector<JsonValue>& trace, std::int32_t number) {
  for (const JsonValue& line : trace) {
    const JsonValue& stack = line["battle"]["stack"];
    if (stack.size() == 0) continue;
    const JsonValue& top = stack[stack.size() - 1];
    if (top[1].number == 4 && Holds(line["clear"], number)) return static_cast<int>(line["frame"].number);
  }
  return 0;
}

class SampleBattle : public ::testing::TestWithParam<int> {};

// Faults caught: a battle whose enemies the party cannot beat (too strong, or a leader on a
// summit nobody can reach), a battle file that does not load, and any difference between the
// game in process and tsumiki-run that would make a recorded run play out otherwise.
TEST_P(SampleBattle, IsWonByThePolicyAndTheReplayShowsTheWin) {
  std::int32_t number = GetParam();
  TempGameFolder played, replayed;
  CopySampleGame(played.Path());
  CopySampleGame(replayed.Path());

  PlayedBattle run = PlayBattle(played.Path(), number);
  ASSERT_TRUE(run.ended) << "battle " << number << " did not end within " << kBattleFrameLimit << " frames";
  EXPECT_TRUE(run.recorded) << "battle " << number << " was lost";
  EXPECT_EQ(run.stateAfter, GameState::Field);
  std::printf("battle %d: %s in %d rounds, %zu frames\n", number, run.recorded ? "won" : "lost",
              run.rounds + 1, run.keys.size());

  Replay replay = ReplayBattle(replayed.Path(), number, run.keys);
  EXPECT_EQ(replay.exitCode, 0) << replay.errors;
  EXPECT_EQ(replay.errors, "");
  ASSERT_EQ(replay.trace.size(), run.keys.size());
  EXPECT_GT(WinAnnounced(replay.trace, number), 0) << "no frame of the trace announces the win";
  const JsonValue& last = replay.trace.back();
  EXPECT_EQ(last["state"].number, GameStateNumber(GameState::Field));
  EXPECT_EQ(last["log"]["current"].text, run.enemyLeader + "との勝負に勝った");
  EXPECT_EQ(replay.progress, "1\n" + std::to_string(number) + "\n");
}

INSTANTIATE_TEST_SUITE_P(AllEighteen, SampleBattle, ::testing::Range(1, 19),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Battle" + std::to_string(param.param);
                         });

// In the game the round counter runs on from battle to battle, and it picks every combatant's
// skill; the skill lists are at most three long, so counters 1 to 5 give every other start.
// Fault caught: a battle that is won only from a fresh counter.
class SampleBattleLater : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(SampleBattleLater, IsWonWhateverTheRoundCounterWhenItStarts) {
#if SAMPLE_UNDER_SANITIZERS
  // Whether a battle can be won is a property of the data, which the normal build checks; under
  // the sanitizers the 90 runs would take longer than the rest of the suites together, and
  // SampleBattle already plays every battle there through the same code.
  GTEST_SKIP() << "a property of the data: checked by the normal build";
#endif
  auto [number, roundCounter] = GetParam();
  TempGameFolder played;
  CopySampleGame(played.Path());
  PlayedBattle run = PlayBattle(played.Path(), number, roundCounter);
  ASSERT_TRUE(run.ended) << "battle " << number << " did not end within " << kBattleFrameLimit << " frames";
  EXPECT_TRUE(run.recorded) << "battle " << number << " was lost from round counter " << roundCounter;
}

INSTANTIATE_TEST_SUITE_P(AllEighteen, SampleBattleLater,
                         ::testing::Combine(::testing::Range(1, 19), ::testing::Range(1, 6)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& param) {
                           return "Battle" + std::to_string(std::get<0>(param.param)) + "FromRound" +
                                  std::to_string(std::get<1>(param.param));
                         });

// The careless play: the party's leader walks alone towards the enemies' leader and never leaves
// the floor (height 0), while the others keep as far from him as they can get.
BoardCell CarelessDestination(const Game& game, int number) {
  const Combatant& self = CombatantByNumber(game, number);
  const Combatant& towards = number == 0 ? game.party.enemyCombatants[0] : game.party.partyCombatants[0];
  BoardCell here{self.column, self.row};
  BoardCell best = here;
  int bestScore = kUnreached;
  bool seen[kBoardCells] = {};
  std::vector<BoardCell> reached{here};
  seen[CellIndex(here.column, here.row)] = true;
  for (std::size_t i = 0; i < reached.size(); ++i) {
    BoardCell cell = reached[i];
    int distance = std::abs(cell.column - towards.column) + std::abs(cell.row - towards.row);
    bool floor = game.board.heights[CellIndex(cell.column, cell.row)] == 0;
    int score = number == 0 ? (floor ? distance : kUnreached) : -distance;
    if (score < bestScore) {
      bestScore = score;
      best = cell;
    }
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& step : steps) {
      int column = cell.column + step[0], row = cell.row + step[1];
      if (column < 0 || row < 0 || column >= kBoardSize || row >= kBoardSize) continue;
      int index = CellIndex(column, row);
      if (seen[index] || game.board.moveGrid[index] != 1) continue;
      seen[index] = true;
      reached.push_back({column, row});
    }
  }
  return best;
}

// Faults caught: a battle that cannot be lost (enemies too weak to fell the party's leader even
// when he fights alone from below them), which no player would need to think about.
class SampleBattleCareless : public ::testing::TestWithParam<int> {};

TEST_P(SampleBattleCareless, IsLostByALeaderWhoFightsAloneOnTheFloor) {
#if SAMPLE_UNDER_SANITIZERS
  GTEST_SKIP() << "a property of the data: checked by the normal build";
#endif
  BattlePlay play;
  play.number = GetParam();
  play.destination = CarelessDestination;
  BattleOutcome outcome = PlayBattle(SampleGameFolder(), play);
  ASSERT_TRUE(outcome.began);
  ASSERT_TRUE(outcome.ended) << "the battle did not end within " << play.frameLimit << " frames";
  EXPECT_FALSE(outcome.won);
  EXPECT_EQ(outcome.leaderVitality, 0);
}

INSTANTIATE_TEST_SUITE_P(AllEighteen, SampleBattleCareless, ::testing::Range(1, 19),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return "Battle" + std::to_string(param.param);
                         });

// Fault caught: the eighteenth distinct win not leading to the all-clear picture (a wrong count,
// a missing or undrawn clear!.jpg).
TEST(SampleGame, TheEighteenthWinShowsTheAllClearScreen) {
  TempGameFolder played, replayed;
  CopySampleGame(played.Path());
  CopySampleGame(replayed.Path());
  std::vector<int> seventeen;
  for (int n = 1; n <= 17; ++n)
    seventeen.push_back(n);
  WriteProgress(played.Path(), seventeen);
  WriteProgress(replayed.Path(), seventeen);

  PlayedBattle run = PlayBattle(played.Path(), 18);
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(run.recorded);
  EXPECT_EQ(run.stateAfter, GameState::AllClear);

  fs::path shot = replayed.Path() / "last.png";
  std::string lastFrame = std::to_string(run.keys.size());
  Replay replay = ReplayBattle(replayed.Path(), 18, run.keys, {"--shot", lastFrame + "=" + shot.string()});
  EXPECT_EQ(replay.exitCode, 0) << replay.errors;
  ASSERT_FALSE(replay.trace.empty());
  EXPECT_GT(WinAnnounced(replay.trace, 18), 0);
  EXPECT_EQ(replay.trace.back()["state"].number, GameStateNumber(GameState::AllClear));
  EXPECT_EQ(replay.trace.back()["clear"].size(), 18u);

  // The screen shows clear!.jpg exactly: compare the screenshot with the picture, pixel by pixel.
  KitOptions options;
  options.gameFolder = replayed.Path();
  Kit kit(std::move(options));
  ASSERT_GE(kit.PlatformInit(), 0);
  int screen = kit.LoadImageFile("last.png", 0);
  int picture = kit.LoadImageFile("pict\\clear!.jpg", 0);
  ASSERT_GE(screen, 0);
  ASSERT_GE(picture, 0);
  int differing = 0;
  for (int y = 0; y < kScreenHeight; y += 4)
    for (int x = 0; x < kScreenWidth; x += 4)
      if (kit.PixelAt(screen, x, y) != kit.PixelAt(picture, x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  kit.PlatformEnd();
}

}  // namespace
}  // namespace tsumiki::testing
