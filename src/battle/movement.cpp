#include "battle/movement.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "board/board_view.h"
#include "common/engine_texts.h"
#include "common/file_names.h"
#include "common/message_format.h"
#include "common/message_log.h"
#include "common/translation.h"
#include "party/character.h"
#include "records/game.h"

namespace tsumiki {
namespace {

constexpr std::int32_t kAgilityPerCell = 20;
constexpr std::int32_t kSummitHeight = 3;

bool OnBoard(int column, int row) {
  return column >= 0 && column < kBoardSize && row >= 0 && row < kBoardSize;
}

int Index(BoardCell cell) {
  return CellIndex(cell.column, cell.row);
}

bool SameCell(BoardCell a, BoardCell b) {
  return a.column == b.column && a.row == b.row;
}

}  // namespace

std::int32_t MovementAllowance(const Combatant& combatant) {
  // C++ division truncates toward zero, as the allowance wants for negative agility too.
  return EffectiveValue(combatant, Attribute::Agility) / kAgilityPerCell;
}

void CalculateMoveRange(Game& game, int combatantNumber) {
  BattleBoard& board = game.board;
  std::fill(std::begin(board.moveGrid), std::end(board.moveGrid), 0);
  MarkOccupiedCells(game);

  const Combatant& unit = CombatantByNumber(game, combatantNumber);
  std::int32_t allowance = MovementAllowance(unit);
  // A negative allowance (agility below -19) reaches no cell at all, so it is told as "cannot move".
  AddMessage(game, FormatMessage(Translate(game, allowance > 0 ? EngineText::Moves : EngineText::CannotMove),
                                 {ShownName(game, unit)}));
  ShowNextMessage(game);

  if (allowance > 0 && OnBoard(unit.column, unit.row)) {
    std::int64_t reach = 2 * std::int64_t{allowance} + 1;
    std::int32_t ownHeight = board.heights[CellIndex(unit.column, unit.row)];
    // The square is clipped to the board first, so a huge allowance costs no more than the board.
    int firstRow = static_cast<int>(std::max<std::int64_t>(0, std::int64_t{unit.row} - allowance));
    int lastRow =
        static_cast<int>(std::min<std::int64_t>(kBoardSize - 1, std::int64_t{unit.row} + allowance));
    int firstColumn = static_cast<int>(std::max<std::int64_t>(0, std::int64_t{unit.column} - allowance));
    int lastColumn =
        static_cast<int>(std::min<std::int64_t>(kBoardSize - 1, std::int64_t{unit.column} + allowance));
    for (int row = firstRow; row <= lastRow; ++row) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        int cell = CellIndex(column, row);
        std::int32_t height = board.heights[cell];
        // Each step up costs two of the allowance, each step down gives two back.
        std::int64_t cost = std::abs(column - unit.column) + std::abs(row - unit.row) +
                            2 * (std::int64_t{height} - std::int64_t{ownHeight});
        if (cost > reach) continue;
        board.moveGrid[cell] += 1;
      }
    }
  }
}

void BuildMoveRange(Game& game, int combatantNumber) {
  // The calculation touches no picture, so painting after it draws what painting during it drew.
  CalculateMoveRange(game, combatantNumber);
  PaintBoard(game);
  PaintMoveRange(game);
}

void FindReachableCells(Game& game, BoardCell start) {
  MoveSearch& search = game.search;
  const BattleBoard& board = game.board;
  search.reachableCells.clear();
  std::fill(std::begin(search.distance), std::end(search.distance), kUnreached);
  std::fill(std::begin(search.predecessor), std::end(search.predecessor), BoardCell{});
  search.reachableCells.push_back(start);
  if (!OnBoard(start.column, start.row)) return;

  // Each cell enters the queue at most once, so a fixed array of 100 serves as the queue.
  std::array<BoardCell, kBoardCells> queue;
  int front = 0;
  int back = 0;
  search.distance[Index(start)] = 0;
  queue[static_cast<std::size_t>(back++)] = start;
  constexpr int kSteps[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};  // left, up, down, right
  while (front < back) {
    BoardCell q = queue[static_cast<std::size_t>(front++)];
    std::int32_t next = search.distance[Index(q)] + 1;
    for (const auto& step : kSteps) {
      BoardCell n{q.column + step[0], q.row + step[1]};
      if (!OnBoard(n.column, n.row)) continue;
      int cell = Index(n);
      if (board.moveGrid[cell] != 1 || search.distance[cell] <= next) continue;
      if (search.distance[cell] == kUnreached) search.reachableCells.push_back(n);
      search.distance[cell] = next;
      search.predecessor[cell] = q;
      if (back < kBoardCells) queue[static_cast<std::size_t>(back++)] = n;
    }
  }
}

void BuildRoute(Game& game, BoardCell start, BoardCell destination) {
  MoveSearch& search = game.search;
  if (!OnBoard(destination.column, destination.row) || !OnBoard(start.column, start.row)) return;
  // A cell the last search did not reach has no chain of predecessors back to the start.
  if (search.distance[Index(destination)] == kUnreached) return;
  BoardCell q = destination;
  // A route never has more steps than the board has cells; the bound keeps a stale search from looping.
  for (int steps = 0; !SameCell(q, start) && steps < kBoardCells; ++steps) {
    BoardCell p = search.predecessor[Index(q)];
    MoveCode code = MoveCode::None;
    if (p.column > q.column) {
      code = MoveCode::Left;
    } else if (p.column < q.column) {
      code = MoveCode::Right;
    } else if (p.row > q.row) {
      code = MoveCode::Up;
    } else if (p.row < q.row) {
      code = MoveCode::Down;
    }
    if (code == MoveCode::None) return;
    search.plannedRoute.push_back(code);
    q = p;
  }
}

MoveCode NextPlannedStep(Game& game) {
  std::vector<MoveCode>& route = game.search.plannedRoute;
  if (route.empty()) return MoveCode::None;
  MoveCode code = route.back();
  route.pop_back();
  return code;
}

void ComputeHighGroundDistance(Game& game) {
  BattleBoard& board = game.board;
  std::array<BoardCell, kBoardCells> summits;
  int summitCount = 0;
  for (int row = 0; row < kBoardSize; ++row) {
    for (int column = 0; column < kBoardSize; ++column) {
      int cell = CellIndex(column, row);
      board.highGroundDistance[cell] = kUnreached;
      if (board.heights[cell] == kSummitHeight) {
        board.highGroundDistance[cell] = 0;
        summits[static_cast<std::size_t>(summitCount++)] = {column, row};
      }
    }
  }
  for (int s = 0; s < summitCount; ++s) {
    BoardCell summit = summits[static_cast<std::size_t>(s)];
    for (int row = 0; row < kBoardSize; ++row) {
      for (int column = 0; column < kBoardSize; ++column) {
        int cell = CellIndex(column, row);
        std::int32_t height = board.heights[cell];
        // King's-move distance, plus two for every step the cell lies below the summit height.
        std::int32_t distance = std::max(std::abs(summit.column - column), std::abs(summit.row - row));
        if (height <= kSummitHeight) distance += 2 * (kSummitHeight - height);
        board.highGroundDistance[cell] = std::min(board.highGroundDistance[cell], distance);
      }
    }
  }
}

}  // namespace tsumiki
