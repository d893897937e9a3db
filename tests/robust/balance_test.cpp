// tsumiki-check --balance: its lines and exit codes on a small game of its own, and the report on
// the sample game, whose eighteen battles must all be won, each in one to three minutes, and grow
// harder from the first to the last.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

#include "balance.h"
#include "content_check.h"
#include "robust/content_fixture.h"
#include "support/test_game.h"

#if defined(__SANITIZE_ADDRESS__)
#define BALANCE_UNDER_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BALANCE_UNDER_SANITIZERS 1
#endif
#endif
#ifndef BALANCE_UNDER_SANITIZERS
#define BALANCE_UNDER_SANITIZERS 0
#endif

namespace tsumiki::testing {
namespace {

namespace fs = std::filesystem;

struct Reported {
  int exitCode = -1;
  std::vector<std::string> lines;
};

// The program, with its standard output read and its standard error left out.
Reported BalanceWithProgram(const fs::path& folder) {
  std::string command =
      std::string(TSUMIKI_CHECK_BINARY) + " --balance '" + folder.string() + "' 2>/dev/null";
  Reported reported;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return reported;
  }
  std::string out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    out.append(buffer, n);
  int status = ::pclose(pipe);
  reported.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    reported.lines.push_back(line);
  return reported;
}

const char* kGrid =
    "0000000000\n0000000000\n0000000000\n0000001233\n0000001233\n0000000122\n0000000011\n0000000000\n"
    "0000000000\n0000000000\n";

// Faults caught: a battle left out of the report or reported out of order, a won battle called lost
// (or a lost one won), a refused battle played, a line in another form than the one documented,
// and an exit code that does not tell whether every battle was won.
TEST(BalanceReport, OneLineABattleInItsFormAndTheExitCodeTellsWhetherAllWereWon) {
  const std::string won = R"(data\\battledata\\戦闘\d\.txt: won in \d+ rounds?, \d+ frames \(\d+:\d\d\), )"
                          R"(0 felled, leader \d+/30)";
  struct Case {
    const char* what;
    const char* battle2;  // the second battle's file; nullptr: none
    std::string second;   // the pattern of its line
    int exitCode;
  };
  const Case cases[] = {
      {"both won", "1\nslime スライム\n5 3 2 12 6 4 2 8 1\n1 5\n", won, 0},
      {"a strong enemy beats the hero", "1\nslime 大スライム\n5 3 2 400 400 400 2 8 1\n1 5\n",
       R"(data\\battledata\\戦闘2\.txt: lost in \d+ rounds?, \d+ frames \(\d+:\d\d\), 1 felled, leader 0/30)",
       1},
      {"the file is missing", nullptr, R"(data\\battledata\\戦闘2\.txt: refused \(.+\))", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempGameFolder folder;
    WriteCleanGame(folder);
    if (c.battle2) {
      folder.WriteText("data\\battledata\\戦闘2.txt", std::string(kGrid) + c.battle2);
    } else {
      fs::remove(folder.FilePath("data\\battledata\\戦闘2.txt"));
    }
    Reported reported = BalanceWithProgram(folder.Path());
    ASSERT_EQ(reported.lines.size(), 2u) << "the clean game's people offer battles 1 and 2";
    EXPECT_TRUE(std::regex_match(reported.lines[0], std::regex(won))) << reported.lines[0];
    EXPECT_TRUE(std::regex_match(reported.lines[1], std::regex(c.second))) << reported.lines[1];
    EXPECT_EQ(reported.exitCode, c.exitCode);
  }
}

// Faults caught: minutes and seconds rounded up or printed without their leading zero.
TEST(BalanceReport, FramesAreShownAsMinutesAndSecondsAtSixtyAFrame) {
  struct Case {
    int frames;
    const char* shown;
  };
  const Case cases[] = {{0, "0:00"},    {59, "0:00"},   {60, "0:01"},
                        {3599, "0:59"}, {3600, "1:00"}, {7260, "2:01"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(check::MinutesAndSeconds(c.frames), c.shown);
  }
}

// The share of the party's vitality a battle took, the fallen counted with all of theirs.
double Loss(const BattleOutcome& o) {
  return 1.0 - static_cast<double>(o.partyVitality) / static_cast<double>(o.partyFullVitality);
}

// Faults caught: a sample battle that the policy loses or cannot finish (a stalemate on a summit),
// one that is over in under a minute or drags on past three, and difficulty that does not rise:
// a battle easier than one six or more before it, or a third of the game no harder than the
// third before.
TEST(BalanceReport, TheSampleBattlesAreAllWonInOneToThreeMinutesAndGrowHarder) {
#if BALANCE_UNDER_SANITIZERS
  // A property of the data, which the normal build checks; the sanitizer build plays every
  // battle in tests/sample already.
  GTEST_SKIP() << "a property of the data: checked by the normal build";
#endif
  fs::path sample = TSUMIKI_SAMPLE_GAME;
  check::BalanceReport report = check::BalanceGameFolder(sample);
  ASSERT_TRUE(report.started);
  ASSERT_EQ(report.battles.size(), 18u);
  std::vector<double> loss;
  for (std::size_t i = 0; i < report.battles.size(); ++i) {
    const check::BalancedBattle& battle = report.battles[i];
    SCOPED_TRACE(check::FormatBalanceLine(battle));
    std::printf("%s\n", check::FormatBalanceLine(battle).c_str());
    EXPECT_EQ(battle.number, static_cast<std::int32_t>(i + 1));
    EXPECT_TRUE(check::Won(battle));
    EXPECT_GE(battle.outcome.frames, 60 * 60);
    EXPECT_LE(battle.outcome.frames, 3 * 60 * 60);
    loss.push_back(Loss(battle.outcome));
  }
  for (std::size_t j = 0; j < loss.size(); ++j)
    for (std::size_t i = 0; i + 6 <= j; ++i)
      EXPECT_GT(loss[j], loss[i]) << "battle " << j + 1 << " is no harder than battle " << i + 1;
  double thirds[3] = {0, 0, 0};
  for (std::size_t i = 0; i < loss.size(); ++i)
    thirds[i / 6] += loss[i] / 6;
  EXPECT_LT(thirds[0] + 0.05, thirds[1]);
  EXPECT_LT(thirds[1] + 0.05, thirds[2]);
  EXPECT_LT(loss.front(), 0.15) << "the first battle is a gentle one";
  EXPECT_GT(loss.back(), 0.35) << "the last battle costs the party dearly";
}

}  // namespace
}  // namespace tsumiki::testing
