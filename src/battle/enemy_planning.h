// Where an enemy walks in its movement turn: a fixed ranking of its reachable cells by its slot.
#pragma once

#include <cstdint>

namespace tsumiki {

struct Game;

struct MoveCandidate {
  std::int32_t highGroundDistance = 0;
  std::int32_t secondDistance = 0;
  std::int32_t partyLeaderDistance = 0;
  std::int32_t height = 0;
  std::int32_t leaderDistance = 0;
  std::int32_t column = 0;
  std::int32_t row = 0;
};

void PlanEnemyMove(Game& game, int enemySlot);

}  // namespace tsumiki
