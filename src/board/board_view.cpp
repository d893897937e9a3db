/*
 * Paints the board and the move range into two off-screen images held in game.board. PaintBoard
 * collects blocks and standing combatants as pieces, sorts them from back to front and draws them
 * in that order, so nearer ones cover those behind. PaintMoveRange puts a pointer on each open
 * cell and therefore needs moveGrid calculated first. The rangeReady flag ties them together:
 * painting the board clears it and painting the range sets it, so the board has to come first.
 */
#include "board/board_view.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "board/board.h"
#include "common/file_names.h"
#include "party/character.h"
#include "records/game.h"

namespace tsumiki {
namespace {

// At the same height on the picture the larger layer is painted first: the block, then an enemy,
// then a party member on top.
constexpr std::int32_t kStepLayer = 10;
constexpr std::int32_t kEnemyLayer = 2;
constexpr std::int32_t kPartyLayer = 1;
constexpr int kStepPictureCount = static_cast<int>(std::size(kStepPictures));
// Every cell's block plus ten combatants.
constexpr int kMaxPieces = kBoardCells + 2 * kMaxSideSize;

constexpr int kPointerPictureCount = static_cast<int>(std::size(kPointerPictures));

// Sprite-sheet cells used on the board: column 1, facing down for enemies and up for the party.
constexpr int kSpriteColumnX = 40;
constexpr int kEnemySpriteRowY = 0;
constexpr int kPartySpriteRowY = 120;
constexpr int kSpriteCell = 40;

bool OnBoard(const Combatant& combatant) {
  return combatant.column >= 0 && combatant.column < kBoardSize && combatant.row >= 0 &&
         combatant.row < kBoardSize;
}

// Only the first `count` entries are filled, and a piece beyond the capacity is dropped.
struct PieceList {
  std::array<BoardPiece, kMaxPieces> pieces;
  int count = 0;
  void Add(const BoardPiece& piece) {
    if (count < kMaxPieces) pieces[static_cast<std::size_t>(count++)] = piece;
  }
};

void AddSide(const Game& game, PieceList& list, const std::array<Combatant, kMaxSideSize>& side,
             std::int32_t count, std::int32_t layer) {
  const BattleBoard& board = game.board;
  for (std::int32_t i = 0; i < count && i < kMaxSideSize; ++i) {
    const Combatant& combatant = side[static_cast<std::size_t>(i)];
    if (!Stands(combatant)) continue;
    // A combatant off the board would index outside the cell arrays; it is not painted.
    if (!OnBoard(combatant)) continue;
    std::int32_t height = board.heights[CellIndex(combatant.column, combatant.row)];
    // The same formula as for the cell's block, so both share one topY and the layer decides: row
    // 3 at height 2 gives 120 - 20 = 100 for each.
    list.Add({40 * combatant.row - 10 * height, layer, 40 * combatant.column, combatant.spriteImage});
  }
}

}  // namespace

// A strict order for the sort, by topY first. Height lifts a piece by at most 30 while a row is 40
// deep, so rows never swap: row 2 at height 0 has 80, row 3 at height 3 has 90 and is still
// painted later.
bool PaintedBefore(const BoardPiece& a, const BoardPiece& b) {
  if (a.topY != b.topY) return a.topY < b.topY;
  if (a.layer != b.layer) return a.layer > b.layer;
  return a.leftX < b.leftX;
}

void PaintBoard(Game& game) {
  BattleBoard& board = game.board;
  Kit& kit = game.kit;
  board.rangeReady = false;
  // Zero means no image yet. The old one is released before its handle is overwritten, or each
  // redraw would leave an image behind.
  if (board.boardImage != 0) kit.ReleaseImage(board.boardImage, 0);
  board.boardImage = kit.CreateOffscreenImage(kBoardImageWidth, kBoardImageHeight, 1);

  int steps[kStepPictureCount];
  for (int k = 0; k < kStepPictureCount; ++k)
    steps[k] = kit.LoadImageFile(kStepPictures[k], 0);

  PieceList list;
  for (int row = 0; row < kBoardSize; ++row) {
    for (int column = 0; column < kBoardSize; ++column) {
      std::int32_t height = board.heights[CellIndex(column, row)];
      // Heights are 0 to 3 once loaded; anything else gets no block.
      if (height < 1 || height > kStepPictureCount) continue;
      // Height 1 uses the first step picture; height 0 is flat ground without a block.
      list.Add({40 * row - 10 * height, kStepLayer, 40 * column, steps[height - 1]});
    }
  }
  AddSide(game, list, game.party.enemyCombatants, game.party.enemyCount, kEnemyLayer);
  AddSide(game, list, game.party.partyCombatants, game.party.partyCount, kPartyLayer);
  std::sort(list.pieces.begin(), list.pieces.begin() + list.count, PaintedBefore);

  kit.SetDrawTarget(board.boardImage);
  for (int i = 0; i < list.count; ++i) {
    const BoardPiece& piece = list.pieces[static_cast<std::size_t>(i)];
    int x = piece.leftX;
    // Moves everything down by 40, so that a height 3 cell in row 0, with topY -30, lands at 10
    // instead of above the image.
    int y = piece.topY + 40;
    if (piece.layer == kStepLayer) {
      kit.DrawImage(x, y, piece.image, 1);
    } else {
      int sourceY = piece.layer == kEnemyLayer ? kEnemySpriteRowY : kPartySpriteRowY;
      kit.DrawImageRegion(x, y, kSpriteColumnX, sourceY, kSpriteCell, kSpriteCell, piece.image, 1, 0);
    }
  }
  // Later drawing would otherwise still go into the board image. The step pictures are released
  // only now because the pieces refer to them by handle.
  kit.SetDrawTarget(kBackBuffer);
  for (int step : steps)
    kit.ReleaseImage(step, 0);
}

void PaintMoveRange(Game& game) {
  BattleBoard& board = game.board;
  Kit& kit = game.kit;
  board.rangeReady = true;
  if (board.rangeImage != 0) kit.ReleaseImage(board.rangeImage, 0);
  board.rangeImage = kit.CreateOffscreenImage(kBoardImageWidth, kBoardImageHeight, 1);
  kit.SetDrawTarget(board.rangeImage);
  int pointers[kPointerPictureCount];
  for (int k = 0; k < kPointerPictureCount; ++k)
    pointers[k] = kit.LoadImageFile(kPointerPictures[k], 0);
  // Row after row, as the calculation reached them: a higher cell's pointer may overlap the one
  // of the row behind it.
  for (int row = 0; row < kBoardSize; ++row) {
    for (int column = 0; column < kBoardSize; ++column) {
      int cell = CellIndex(column, row);
      std::int32_t height = board.heights[cell];
      // Pointers are indexed by the height itself, since flat ground has one too. Occupied cells
      // are skipped, the mover's own included, as its mark is reopened only after this painting.
      if (board.moveGrid[cell] == 1 && height >= 0 && height < kPointerPictureCount)
        kit.DrawImage(40 * column, CellPictureY(row, height), pointers[height], 1);
    }
  }
  for (int pointer : pointers)
    kit.ReleaseImage(pointer, 0);
  kit.SetDrawTarget(kBackBuffer);
}

}  // namespace tsumiki
