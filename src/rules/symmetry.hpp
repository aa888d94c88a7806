// The symmetries of a board: 8 on a square one, 4 otherwise. In a symmetry `frame`, bit 1
// turns the rows upside down, bit 2 mirrors the columns, and bit 4 (square boards only)
// then swaps rows and columns; frame 0 is the identity. The search keys its table by the
// least image of a position, and the opening book stores that image.
#pragma once

#include <array>

#include "variant.hpp"

namespace ttt {

constexpr int kMaxFrames = 8;

class Symmetries {
 public:
  explicit Symmetries(const Variant& variant);

  [[nodiscard]] int count() const { return count_; }
  // The cell that `cell` goes to under `frame`, and the cell that goes to `cell`.
  [[nodiscard]] int cell_image(int frame, int cell) const { return to_[frame][cell]; }
  [[nodiscard]] int cell_preimage(int frame, int cell) const { return from_[frame][cell]; }
  [[nodiscard]] Cells image(int frame, Cells cells) const;
  [[nodiscard]] Position image(int frame, Position position) const;
  // The least image of `position` (by X's marks, then O's); `frame` gets the symmetry that
  // makes it.
  [[nodiscard]] Position canonical(Position position, int& frame) const;

 private:
  int count_;
  std::array<std::array<int, kMaxCells>, kMaxFrames> to_{};
  std::array<std::array<int, kMaxCells>, kMaxFrames> from_{};
};

}  // namespace ttt
