/*
 * Describes a variant in words and works out its winning lines as bit sets of cells. board_text()
 * builds on rule_text(), and lines_filled() on lines_of(), which lists the lines anew at each
 * call.
 */
#include "variant.hpp"

#include <array>
#include <numeric>
#include <string>

namespace ttt {

// The ultimate board returns first, so its line length and misère setting do not show in the text.
std::string rule_text(const Variant& variant) {
  if (variant.ultimate) {
    return "3 small boards in a row win";
  }
  return std::to_string(variant.line) + " in a row " + (variant.misere ? "loses" : "wins");
}

std::string board_text(const Variant& variant) {
  if (variant.ultimate) {
    return "Ultimate board, " + rule_text(variant);
  }
  // A cube puts its layers in front, as in "3x3x3 board, 3 in a row wins".
  const std::string layers = variant.cube() ? std::to_string(variant.layers) + "x" : "";
  return layers + std::to_string(variant.rows) + "x" + std::to_string(variant.columns) +
         " board, " + rule_text(variant);
}

// Tries every cell as the start of a line in each direction. Of two opposite directions one is
// listed, so a line of two or more cells comes up once: 8 lines on 3x3 with three in a row, 49 on
// 3x3x3.
std::vector<Cells> lines_of(const Variant& variant) {
  // Down-right, up-right, down a column, along a row; then, on a cube, those that cross its
  // layers: straight through, and through them along a face diagonal or a space diagonal.
  struct Direction {
    int layer_step;
    int row_step;
    int column_step;
  };
  constexpr std::array<Direction, 13> kDirections{{{0, 1, 1},
                                                   {0, -1, 1},
                                                   {0, 1, 0},
                                                   {0, 0, 1},
                                                   {1, 0, 0},
                                                   {1, 1, 0},
                                                   {1, -1, 0},
                                                   {1, 0, 1},
                                                   {1, 0, -1},
                                                   {1, 1, 1},
                                                   {1, 1, -1},
                                                   {1, -1, 1},
                                                   {1, -1, -1}}};
  const auto inside = [](int value, int size) { return value >= 0 && value < size; };
  std::vector<Cells> lines;
  for (const Direction& direction : kDirections) {
    const int reach = variant.line - 1;
    for (int layer = 0; layer < variant.layers; ++layer) {
      for (int row = 0; row < variant.rows; ++row) {
        for (int column = 0; column < variant.columns; ++column) {
          // Checking the far end is enough, as the start is inside and each coordinate moves one
          // way. Without it a line along a row from column 1 of 3x3 would run on into the next
          // row. With one layer, the directions that cross layers drop out here for lines longer
          // than 1.
          if (!inside(layer + reach * direction.layer_step, variant.layers) ||
              !inside(row + reach * direction.row_step, variant.rows) ||
              !inside(column + reach * direction.column_step, variant.columns)) {
            continue;
          }
          Cells line = 0;
          for (int step = 0; step < variant.line; ++step) {
            line |= Cells{1} << cube_cell(variant, layer + step * direction.layer_step,
                                          row + step * direction.row_step,
                                          column + step * direction.column_step);
          }
          lines.push_back(line);
        }
      }
    }
  }
  return lines;
}

// Marks outside a complete line are dropped: on 3x3 with three in a row, cells 0, 1, 2 and 4 give
// 0, 1 and 2. Lines that cross are merged, and the result is 0 when none is complete.
Cells lines_filled(const Variant& variant, Cells marks) {
  const std::vector<Cells> lines = lines_of(variant);
  return std::accumulate(lines.begin(), lines.end(), Cells{0}, [marks](Cells filled, Cells line) {
    return (marks & line) == line ? filled | line : filled;
  });
}

}  // namespace ttt
