/*
 * Works out a board's lines as bit masks, one bit for each cell, and tests a set of marks against
 * them.
 */
#include "variant.hpp"

namespace ttt {

std::vector<Cells> lines_of(const Variant& variant) {
  // Down-right, up-right, down a column, along a row.
  constexpr int kDirections[4][2] = {{1, 1}, {-1, 1}, {1, 0}, {0, 1}};
  std::vector<Cells> lines;
  for (const auto& direction : kDirections) {
    const int row_step = direction[0];
    const int column_step = direction[1];
    for (int row = 0; row < variant.rows; ++row) {
      for (int column = 0; column < variant.columns; ++column) {
        const int last_row = row + (variant.line - 1) * row_step;
        const int last_column = column + (variant.line - 1) * column_step;
        // Going up-right, a line can leave by the top: with three in a row on 3 x 3, row 1 would
        // end at row -1. No step moves left, so the column needs only the upper test.
        if (last_row < 0 || last_row >= variant.rows || last_column >= variant.columns) {
          continue;
        }
        Cells line = 0;
        for (int step = 0; step < variant.line; ++step) {
          line |= cell_of(variant, row + step * row_step, column + step * column_step);
        }
        lines.push_back(line);
      }
    }
  }
  return lines;
}

Cells lines_filled(const Variant& variant, Cells marks) {
  Cells filled = 0;
  for (const Cells line : lines_of(variant)) {
    // A line counts only when all its bits are in `marks`; crossing lines merge, and 0 means none.
    if ((marks & line) == line) {
      filled |= line;
    }
  }
  return filled;
}

}  // namespace ttt
