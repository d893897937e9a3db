// The battle's frame-by-frame flow on one stack of events.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tsumiki {

struct Game;

struct BattleEvent {
  std::int32_t row = 0;
  std::int32_t kind = 0;
  std::int32_t column = 0;
  std::int32_t image = 0;
  std::int32_t value = 0;
};

namespace BattleEventKind {
constexpr std::int32_t MoveTurn = -1;
constexpr std::int32_t ActionTurn = -2;
constexpr std::int32_t EffectEvent = 1;
constexpr std::int32_t LoseEvent = 3;
constexpr std::int32_t WinEvent = 4;
constexpr std::int32_t VersusEvent = 5;
}  // namespace BattleEventKind

using BattleEventStack = std::vector<BattleEvent>;  // the back is the top

struct BattleFlow {
  BattleEventStack stack;
  std::int32_t roundCounter = 0;
  std::int32_t enemyStepCounter = 0;
  std::int32_t panelUnit = 0;
  BattleEvent lastHandled;  // shown while the stack is empty
  // The effect sheets this battle has played, in the order first played: their pixels are let go
  // when it ends, as most are seen in one battle only.
  std::vector<std::int32_t> effectSheets;
};

// (agility, combatant number) of the standing combatants, first to act first.
std::vector<std::pair<std::int32_t, int>> BuildTurnOrder(const Game& game);
// Starts battle N; false when the battle cannot be fought and the game stays where it was.
bool BeginBattle(Game& game, std::int32_t battleNumber);
// One battle frame; true when the frame ends at once.
bool UpdateBattle(Game& game);

}  // namespace tsumiki
