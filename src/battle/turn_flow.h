// The battle's frame-by-frame flow on one stack of events.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "records/battle_flow.h"

namespace tsumiki {

struct Game;

// (agility, combatant number) of the standing combatants, first to act first.
std::vector<std::pair<std::int32_t, int>> BuildTurnOrder(const Game& game);
// Starts battle N; false when the battle cannot be fought and the game stays where it was.
bool BeginBattle(Game& game, std::int32_t battleNumber);
// One battle frame; true when the frame ends at once.
bool UpdateBattle(Game& game);

}  // namespace tsumiki
