// The symmetries of a board: 8 on a square one, 4 otherwise. In a symmetry `frame`, bit 1
// turns the rows upside down, bit 2 mirrors the columns, and bit 4 (square boards only)
// then swaps rows and columns; frame 0 is the identity. The search keys its table by the
// least image of a position, and the opening book stores that image.
//
// A cube's symmetries turn each axis around or not and exchange axes of equal length: 48 on
// 3 x 3 x 3 and 4 x 4 x 4, 16 on 3 x 3 x 4 and its like. With
// four in a row on 4 x 4 x 4 every line also stays a line when the layers of all three axes
// are renumbered alike as 0 2 1 3 or as 1 0 3 2: 192 in all. Frame 0 is still the identity.
#pragma once

#include <array>
#include <vector>

#include "variant.hpp"

namespace ttt {

constexpr int kMaxFlatFrames = 8;
constexpr int kMaxFrames = 192;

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
  int count_ = 0;
  std::vector<std::array<int, kMaxCells>> to_;
  std::vector<std::array<int, kMaxCells>> from_;
};

}  // namespace ttt
