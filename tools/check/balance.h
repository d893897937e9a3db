// tsumiki-check --balance: every battle the people of the two cities offer, played from start to
// result with the game's own battle logic on the headless kit and the policy of
// run/battle_policy.h at a player's pace, one line a battle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "run/battle_policy.h"

namespace tsumiki::check {

// A battle fought longer than this (an hour at 60 frames a second) is reported as undecided.
constexpr int kBalanceFrameLimit = 216000;

struct BalancedBattle {
  std::int32_t number = 0;
  std::string file;     // "data\battledata\戦闘N.txt"
  std::string refused;  // why the game refuses the battle; empty when it was fought
  BattleOutcome outcome;
};

struct BalanceReport {
  bool started = false;                 // the game started on the folder
  std::vector<BalancedBattle> battles;  // by number
};

// The battle numbers the people of cities 1 and 2 queue in their conversations, in order.
std::vector<std::int32_t> OfferedBattles(const std::filesystem::path& folder);
BalanceReport BalanceGameFolder(const std::filesystem::path& folder);

// "data\battledata\戦闘N.txt: won in R rounds, F frames (M:SS), 1 felled, leader 80/140".
std::string FormatBalanceLine(const BalancedBattle& battle);
// Frames at 60 a second as minutes and seconds, the seconds rounded down: 7260 is "2:01".
std::string MinutesAndSeconds(int frames);
// Whether the battle was fought to a win.
bool Won(const BalancedBattle& battle);

// Prints the report; returns 0 when every battle is won, 1 when one is not, 2 when the game does
// not start on the folder.
int BalanceMain(const std::filesystem::path& folder, std::ostream& out, std::ostream& errors);

}  // namespace tsumiki::check
