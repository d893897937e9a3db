#include "board/board.h"

#include <array>
#include <limits>

#include "board/board_view.h"
#include "common/file_names.h"
#include "party/character.h"
#include "records/game.h"

namespace tsumiki {
namespace {

bool OnBoard(const Combatant& combatant) {
  return combatant.column >= 0 && combatant.column < kBoardSize && combatant.row >= 0 &&
         combatant.row < kBoardSize;
}

void MarkSide(BattleBoard& board, const std::array<Combatant, kMaxSideSize>& side, std::int32_t count) {
  for (std::int32_t i = 0; i < count && i < kMaxSideSize; ++i) {
    const Combatant& combatant = side[static_cast<std::size_t>(i)];
    if (!Stands(combatant)) continue;
    // A combatant off the board would index outside the cell arrays; it is not marked.
    if (!OnBoard(combatant)) continue;
    // Saturating: redraws can pile marks up (a battle starts on the last battle's marks), and a
    // full cell must stay closed rather than overflow.
    std::int32_t& mark = board.moveGrid[CellIndex(combatant.column, combatant.row)];
    mark = mark > std::numeric_limits<std::int32_t>::max() - kUnreached
               ? std::numeric_limits<std::int32_t>::max()
               : mark + kUnreached;
  }
}

}  // namespace

void MarkOccupiedCells(Game& game) {
  MarkSide(game.board, game.party.enemyCombatants, game.party.enemyCount);
  MarkSide(game.board, game.party.partyCombatants, game.party.partyCount);
}

void RedrawBoard(Game& game) {
  MarkOccupiedCells(game);
  PaintBoard(game);
}

}  // namespace tsumiki
