/*
 * Chooses the cell an enemy walks to and leaves the route in game.search, where the turn flow
 * takes it out step by step. A breadth-first search gathers the reachable cells, each becomes a
 * candidate with its distances and height, and a stable sort chosen by the enemy's slot puts the
 * destination first. The enemy's move range must be calculated beforehand, because the search
 * enters only cells whose moveGrid value is 1.
 */
#include "battle/enemy_planning.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "battle/movement.h"
#include "board/board.h"
#include "party/character.h"
#include "records/game.h"

namespace tsumiki {
namespace {

// A second this close to falling no longer counts as covering the leader.
constexpr std::int32_t kSecondWeakVitality = 1;
// Inclusive, in Manhattan steps from slot 0: a cell 4 away is still in the favoured group, one 5
// away is not.
constexpr std::int32_t kSecondKeepsWithin = 4;

std::int32_t Manhattan(BoardCell cell, const Combatant& other) {
  return std::abs(cell.column - other.column) + std::abs(cell.row - other.row);
}

bool HigherFirst(const MoveCandidate& a, const MoveCandidate& b) {
  return a.height > b.height;
}

}  // namespace

void PlanEnemyMove(Game& game, int enemySlot) {
  MoveSearch& search = game.search;
  // Cleared ahead of the early returns, so an enemy that cannot move gets an empty route and stays
  // put instead of replaying the previous plan.
  search.reachableCells.clear();
  search.plannedRoute.clear();
  const Party& party = game.party;
  if (enemySlot < 0 || enemySlot >= party.enemyCount || enemySlot >= kMaxSideSize) return;
  const Combatant& enemy = party.enemyCombatants[static_cast<std::size_t>(enemySlot)];
  if (MovementAllowance(enemy) <= 0) return;

  const BoardCell start{enemy.column, enemy.row};
  FindReachableCells(game, start);

  const Combatant& leader = party.enemyCombatants[0];
  const bool hasSecond = party.enemyCount >= 2;
  const Combatant& second = party.enemyCombatants[1];
  const Combatant& partyLeader = party.partyCombatants[0];
  std::vector<MoveCandidate> candidates;
  candidates.reserve(search.reachableCells.size());
  for (BoardCell cell : search.reachableCells) {
    int index = CellIndex(cell.column, cell.row);
    // The search lists the start cell too, so standing still competes with every walk.
    candidates.push_back(MoveCandidate{
        game.board.highGroundDistance[index],
        hasSecond ? Manhattan(cell, second) : 0,
        Manhattan(cell, partyLeader),
        game.board.heights[index],
        Manhattan(cell, leader),
        cell.column,
        cell.row,
    });
  }
  if (candidates.empty()) return;

  // Every ordering is stable over reachableCells, so candidates the keys cannot tell apart keep
  // the search's order and the same board always gives the same plan.
  if (enemySlot == 0) {
    if (!hasSecond || EffectiveValue(second, Attribute::Vitality) <= kSecondWeakVitality) {
      std::stable_sort(candidates.begin(), candidates.end(), HigherFirst);
    } else {
      std::stable_sort(
          candidates.begin(), candidates.end(), [](const MoveCandidate& a, const MoveCandidate& b) {
            // A cell 2 from the second and 5 from the party leader (7) beats one at 4 and 4 (8),
            // even if the latter is higher.
            std::int64_t sumA = static_cast<std::int64_t>(a.secondDistance) + a.partyLeaderDistance;
            std::int64_t sumB = static_cast<std::int64_t>(b.secondDistance) + b.partyLeaderDistance;
            if (sumA != sumB) return sumA < sumB;
            return a.height > b.height;
          });
    }
  } else if (enemySlot == 1) {
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const MoveCandidate& a, const MoveCandidate& b) { return a.leaderDistance < b.leaderDistance; });
    // Only the leading group near the leader is re-ranked; those after it keep their places.
    auto groupEnd = std::find_if(candidates.begin(), candidates.end(), [](const MoveCandidate& c) {
      // The list is already ascending, so distances 1, 3, 4, 6 give a group of three. If even the
      // nearest cell lies beyond the limit, the group is empty and that cell stays first.
      return c.leaderDistance > kSecondKeepsWithin;
    });
    std::stable_sort(candidates.begin(), groupEnd, [](const MoveCandidate& a, const MoveCandidate& b) {
      if (a.highGroundDistance != b.highGroundDistance) return a.highGroundDistance < b.highGroundDistance;
      return a.height > b.height;
    });
  } else {
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const MoveCandidate& a, const MoveCandidate& b) {
                       if (a.partyLeaderDistance != b.partyLeaderDistance)
                         return a.partyLeaderDistance < b.partyLeaderDistance;
                       return a.height > b.height;
                     });
  }

  const MoveCandidate& destination = candidates.front();
  // The route is stored last step first. When the destination is the start it stays empty, and the
  // turn ends in place.
  BuildRoute(game, start, BoardCell{destination.column, destination.row});
}

}  // namespace tsumiki
