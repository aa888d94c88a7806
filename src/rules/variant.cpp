#include "variant.hpp"

#include <array>
#include <numeric>
#include <string>

namespace ttt {

std::string rule_text(const Variant& variant) {
  return std::to_string(variant.line) + " in a row " + (variant.misere ? "loses" : "wins");
}

std::string board_text(const Variant& variant) {
  return std::to_string(variant.rows) + "x" + std::to_string(variant.columns) + " board, " +
         rule_text(variant);
}

std::vector<Cells> lines_of(const Variant& variant) {
  // Down-right, up-right, down a column, along a row.
  struct Direction {
    int row_step;
    int column_step;
  };
  constexpr std::array<Direction, 4> kDirections{{{1, 1}, {-1, 1}, {1, 0}, {0, 1}}};
  std::vector<Cells> lines;
  for (const Direction& direction : kDirections) {
    const int row_step = direction.row_step;
    const int column_step = direction.column_step;
    for (int row = 0; row < variant.rows; ++row) {
      for (int column = 0; column < variant.columns; ++column) {
        const int last_row = row + (variant.line - 1) * row_step;
        const int last_column = column + (variant.line - 1) * column_step;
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
  const std::vector<Cells> lines = lines_of(variant);
  return std::accumulate(lines.begin(), lines.end(), Cells{0}, [marks](Cells filled, Cells line) {
    return (marks & line) == line ? filled | line : filled;
  });
}

}  // namespace ttt
