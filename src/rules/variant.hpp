// The game on the board: how many rows and columns it has, how many equal marks in a row
// make a line, and whether making a line wins (the usual game) or loses (misère).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ttt {

constexpr int kMinSide = 3;  // rows or columns
constexpr int kMaxSide = 8;  // 8 x 8 cells fit one 64-bit word, one bit a cell
constexpr int kMinLine = 3;
constexpr int kMaxLine = 8;
// A cube's layers, rows and columns: 3 or 4 each, so that its cells fit one 64-bit word too.
constexpr int kMinCubeSide = 3;
constexpr int kMaxCubeSide = 4;

// The line length played when none is asked for: three in a row on a board whose shortest
// side is 3, four when it is 4 or 5, five on anything larger. A flat board has one layer.
constexpr int default_line(int rows, int columns, int layers = 1) {
  const int shorter = layers > 1 ? std::min({rows, columns, layers}) : std::min(rows, columns);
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
  int layers = 1;       // a cube's layers of rows x columns; 1 on a flat board
  // Ultimate tic-tac-toe: nine 3 x 3 boards in a 3 x 3 board of boards, 9 x 9 cells in all
  // (see ultimate.hpp), no line length or misère of its own.
  bool ultimate = false;

  [[nodiscard]] constexpr int cells() const { return layers * rows * columns; }
  [[nodiscard]] constexpr bool cube() const { return layers > 1; }
  // The game with no options: 3 x 3, three in a row wins.
  [[nodiscard]] constexpr bool is_default() const {
    return rows == 3 && columns == 3 && line == 3 && !misere && layers == 1 && !ultimate;
  }
  friend constexpr bool operator==(const Variant&, const Variant&) = default;
};

// The ultimate board's variant: its 9 x 9 cells, three in a row on each small board.
constexpr Variant kUltimateVariant{9, 9, 3, false, 1, true};

// A set of cells of a board up to 8 x 8 or a cube up to 4 x 4 x 4, one bit a cell: bit
// row * columns + column, and on a cube (layer * rows + row) * columns + column.
using Cells = std::uint64_t;

constexpr Cells cell_of(const Variant& variant, int row, int column) {
  return Cells{1} << (row * variant.columns + column);
}
constexpr int cube_cell(const Variant& variant, int layer, int row, int column) {
  return (layer * variant.rows + row) * variant.columns + column;
}
// The layer, row and column of `cell` on the cube `variant`, each from 0.
constexpr std::array<int, 3> cube_coordinates(const Variant& variant, int cell) {
  const int layer_cells = variant.rows * variant.columns;
  return {cell / layer_cells, cell % layer_cells / variant.columns, cell % variant.columns};
}

constexpr int kMaxCells = kMaxSide * kMaxSide;
constexpr int kMaxLines = 4 * kMaxCells;  // more than any board has
constexpr int kNoCell = -1;               // a cell index that names no cell

// Every cell of `variant`'s board.
constexpr Cells board_cells(const Variant& variant) {
  return variant.cells() == kMaxCells ? ~Cells{0} : (Cells{1} << variant.cells()) - 1;
}

// The marks on a board. X moves when both have as many marks, O otherwise.
struct Position {
  Cells x = 0;
  Cells o = 0;
};

// The rule of `variant`'s game: "4 in a row wins", or in misère "3 in a row loses"; on the
// ultimate board "3 small boards in a row win".
std::string rule_text(const Variant& variant);

// The board and its rule: "4x4 board, 3 in a row wins", "4x4x4 board, 4 in a row wins",
// "Ultimate board, 3 small boards in a row win".
std::string board_text(const Variant& variant);

// Every line of `variant`: each run of `line` cells across, down or diagonally, as a set;
// on a cube, in any of the 13 directions of its axes, face diagonals and space diagonals.
std::vector<Cells> lines_of(const Variant& variant);

// The cells of the lines that `marks` fills completely; 0 when it fills none.
Cells lines_filled(const Variant& variant, Cells marks);

}  // namespace ttt
