// The battle board's pictures: the stepped block with the standing combatants, and the pointers
// of a movement range. Both are painted off-screen when the board changes, and shown by DrawBattle.
#pragma once

#include <cstdint>

namespace tsumiki {

struct Game;

struct BoardPiece {
  std::int32_t topY = 0;
  std::int32_t layer = 0;  // 10 step block, 2 enemy, 1 party member
  std::int32_t leftX = 0;
  int image = 0;
};

// Painter's order of the board, back to front: the smaller topY first; at the same topY blocks,
// then enemies, then party members; then the smaller leftX.
bool PaintedBefore(const BoardPiece& a, const BoardPiece& b);
// Repaints boardImage from the heights and the standing combatants; the range picture no longer
// belongs to the board until PaintMoveRange paints it again.
void PaintBoard(Game& game);
// Paints rangeImage: a pointer on every cell that the range calculation left open (moveGrid 1),
// row after row.
void PaintMoveRange(Game& game);

}  // namespace tsumiki
