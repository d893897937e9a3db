// The stepped 10 x 10 battle board and its pre-drawn picture.
#pragma once

#include <cstdint>

namespace tsumiki {

constexpr int kBoardSize = 10;
constexpr int kBoardCells = 100;
constexpr std::int32_t kUnreached = 100100100;  // also the occupancy mark of moveGrid
constexpr int kBoardImageWidth = 400;
constexpr int kBoardImageHeight = 480;

struct BoardCell {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

inline int CellIndex(int column, int row) {
  return row * kBoardSize + column;
}
// Top edge of a cell's picture: rows 40 pixels apart, each step of height 10 pixels up.
inline int CellPictureY(int row, int height) {
  return 40 * row + 40 - 10 * height;
}

struct BattleBoard {
  std::int32_t heights[kBoardCells] = {};
  int boardImage = 0;
  int rangeImage = 0;
  bool rangeReady = false;
  std::int32_t moveGrid[kBoardCells] = {};
  std::int32_t highGroundDistance[kBoardCells] = {};
};

}  // namespace tsumiki
