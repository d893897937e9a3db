// One skill use: targets, powers and resistances, raises, lowers and falls.
#pragma once

#include <vector>

#include "battle/turn_flow.h"

namespace tsumiki {

struct Game;

// The events to play, in order; ends with a WinEvent or LoseEvent when a leader falls.
std::vector<BattleEvent> ResolveAction(Game& game, int combatantNumber);

}  // namespace tsumiki
