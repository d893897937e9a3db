// Helpers for the tests of the sample game: its assembled folder and a new player's first
// minutes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "records/game.h"
#include "run/auto_player.h"
#include "run/battle_policy.h"

namespace tsumiki::testing {

// The game folder the build assembles next to the programs (data copied, pictures drawn), as a
// copy of this test program's own: other programs copy the assembled folder at the same time, so
// no test may write in it.
std::filesystem::path SampleGameFolder();
// A copy of the assembled folder in `into`, so that a run may write its progress file.
void CopySampleGame(const std::filesystem::path& into);

// The auto player, the input script text and the battle policy are shared with the checker's
// balance report: run/auto_player.h and run/battle_policy.h.
using tsumiki::AutoPlayer;
using tsumiki::BattlePolicy;
using tsumiki::InputScriptText;
namespace KeyBit = tsumiki::KeyBit;

// A new player's first minutes: walk to the sword master beside the start, talk, accept his
// battle (battle 1: Down and Enter in his menu), win it with the battle policy, walk on two cells
// and leave with Escape.
struct Journey {
  enum class Step { WalkToTheMaster, Talk, Fight, WalkOn, Leave };
  static constexpr CellPoint kBesideTheMaster{32, 12};
  static constexpr float kWalkOnTo = 14;

  Step step = Step::WalkToTheMaster;
  BattlePolicy policy;
  std::uint32_t Keys(const Game& game, std::uint32_t previous);
};

}  // namespace tsumiki::testing
