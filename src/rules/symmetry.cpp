#include "symmetry.hpp"

#include <bit>
#include <utility>

namespace ttt {

Symmetries::Symmetries(const Variant& variant)
    : count_(variant.rows == variant.columns ? kMaxFrames : kMaxFrames / 2) {
  for (int frame = 0; frame < count_; ++frame) {
    for (int cell = 0; cell < variant.cells(); ++cell) {
      int row = cell / variant.columns;
      int column = cell % variant.columns;
      if ((frame & 1) != 0) {
        row = variant.rows - 1 - row;
      }
      if ((frame & 2) != 0) {
        column = variant.columns - 1 - column;
      }
      if ((frame & 4) != 0) {
        std::swap(row, column);
      }
      const int to = row * variant.columns + column;
      to_[frame][cell] = to;
      from_[frame][to] = cell;
    }
  }
}

Cells Symmetries::image(int frame, Cells cells) const {
  Cells result = 0;
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    result |= Cells{1} << to_[frame][std::countr_zero(rest)];
  }
  return result;
}

Position Symmetries::image(int frame, Position position) const {
  return {image(frame, position.x), image(frame, position.o)};
}

Position Symmetries::canonical(Position position, int& frame) const {
  frame = 0;
  Position least = position;
  for (int each = 1; each < count_; ++each) {
    const Position other = image(each, position);
    if (other.x < least.x || (other.x == least.x && other.o < least.o)) {
      least = other;
      frame = each;
    }
  }
  return least;
}

}  // namespace ttt
