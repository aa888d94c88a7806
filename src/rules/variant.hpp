// The game on the board: how many rows and columns it has, how many equal marks in a row
// make a line, and whether making a line wins (the usual game) or loses (misère).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ttt {

constexpr int kMinSide = 3;  // rows or columns
constexpr int kMaxSide = 8;  // 8 x 8 cells fit one 64-bit word, one bit a cell
constexpr int kMinLine = 3;
constexpr int kMaxLine = 8;

// The line length played when none is asked for: three in a row on a board whose shorter
// side is 3, four when it is 4 or 5, five on anything larger.
constexpr int default_line(int rows, int columns) {
  const int shorter = std::min(rows, columns);
  if (shorter <= 3) {
    return 3;
  }
  return shorter <= 5 ? 4 : 5;
}

struct Variant {
  int rows = 3;
  int columns = 3;
  int line = 3;         // equal marks in a row, across, down or diagonally, that make a line
  bool misere = false;  // whoever makes a line loses

  [[nodiscard]] constexpr int cells() const { return rows * columns; }
  // The game with no options: 3 x 3, three in a row wins.
  [[nodiscard]] constexpr bool is_default() const {
    return rows == 3 && columns == 3 && line == 3 && !misere;
  }
  friend constexpr bool operator==(const Variant&, const Variant&) = default;
};

// A set of cells of a board up to 8 x 8, one bit a cell: bit row * columns + column.
using Cells = std::uint64_t;

constexpr Cells cell_of(const Variant& variant, int row, int column) {
  return Cells{1} << (row * variant.columns + column);
}

constexpr int kMaxCells = kMaxSide * kMaxSide;
constexpr int kMaxLines = 4 * kMaxCells;  // more than any board has
constexpr int kNoCell = -1;               // a cell index that names no cell

// The marks on a board. X moves when both have as many marks, O otherwise.
struct Position {
  Cells x = 0;
  Cells o = 0;
};

// The rule of `variant`'s game: "4 in a row wins", or in misère "3 in a row loses".
std::string rule_text(const Variant& variant);

// The board and its rule: "4x4 board, 3 in a row wins".
std::string board_text(const Variant& variant);

// Every line of `variant`: each run of `line` cells across, down or diagonally, as a set.
std::vector<Cells> lines_of(const Variant& variant);

// The cells of the lines that `marks` fills completely; 0 when it fills none.
Cells lines_filled(const Variant& variant, Cells marks);

}  // namespace ttt
