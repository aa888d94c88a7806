#include "symmetry.hpp"

#include <algorithm>
#include <bit>
#include <iterator>
#include <utility>

namespace ttt {

namespace {

using Renumbering = std::array<int, kMaxCubeSide>;
using Axes = std::array<int, 3>;

// The map of the cube `variant` whose axis i takes the coordinate of axis order[i], renumbered
// by `renumbering`, then turned around where bit i of `turns` is set.
std::array<int, kMaxCells> cube_map(const Variant& variant, const Axes& order, int turns,
                                    const Renumbering& renumbering) {
  const Axes sizes{variant.layers, variant.rows, variant.columns};
  std::array<int, kMaxCells> to{};
  for (int cell = 0; cell < variant.cells(); ++cell) {
    const Axes from = cube_coordinates(variant, cell);
    Axes image{};
    for (int axis = 0; axis < 3; ++axis) {
      const int value = renumbering[from[order[axis]]];
      image[axis] = (turns >> axis & 1) != 0 ? sizes[axis] - 1 - value : value;
    }
    to[cell] = cube_cell(variant, image[0], image[1], image[2]);
  }
  return to;
}

// Each cell's image under every symmetry of the cube `variant`, identity first: the axes
// permuted among those of equal length, each turned around or not, and on 4 x 4 x 4 with
// four in a row each of the renumberings that keep its lines.
std::vector<std::array<int, kMaxCells>> cube_frames(const Variant& variant) {
  std::vector<Renumbering> renumberings{{0, 1, 2, 3}};
  if (variant.layers == 4 && variant.rows == 4 && variant.columns == 4 && variant.line == 4) {
    renumberings = {{0, 1, 2, 3}, {0, 2, 1, 3}, {1, 0, 3, 2}, {1, 3, 0, 2}};
  }
  const Axes sizes{variant.layers, variant.rows, variant.columns};
  Axes order{0, 1, 2};
  std::vector<std::array<int, kMaxCells>> frames;
  do {
    if (sizes[order[0]] != sizes[0] || sizes[order[1]] != sizes[1] || sizes[order[2]] != sizes[2]) {
      continue;
    }
    for (int turns = 0; turns < 8; ++turns) {
      std::ranges::transform(renumberings, std::back_inserter(frames),
                             [&](const Renumbering& renumbering) {
                               return cube_map(variant, order, turns, renumbering);
                             });
    }
  } while (std::ranges::next_permutation(order).found);
  return frames;
}

}  // namespace

Symmetries::Symmetries(const Variant& variant)
    : count_(variant.rows == variant.columns ? kMaxFlatFrames : kMaxFlatFrames / 2) {
  if (variant.cube()) {
    to_ = cube_frames(variant);
    count_ = static_cast<int>(to_.size());
    from_.resize(to_.size());
    for (int frame = 0; frame < count_; ++frame) {
      for (int cell = 0; cell < variant.cells(); ++cell) {
        from_[frame][to_[frame][cell]] = cell;
      }
    }
    return;
  }
  to_.resize(count_);
  from_.resize(count_);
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
