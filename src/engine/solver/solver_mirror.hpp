// Mirrors in misère: where one side's marks are the other's reflected, by a reflection
// that keeps no cell, or only a centre through which every line is its own image, that
// side can answer every move with its reflection and never completes a line first. Only a
// symmetry that is its own inverse and takes lines to lines can be followed so: on a cube
// many of the symmetries are turns, which are not.
#pragma once

#include <vector>

#include "symmetry.hpp"
#include "variant.hpp"

namespace ttt::search {

class Mirrors {
 public:
  // The reflections of `variant`'s board that can be followed so, given its `lines`.
  Mirrors(const Variant& variant, const std::vector<Cells>& lines);

  // Whether the board has such a reflection at all.
  [[nodiscard]] bool any() const { return !mirrors_.empty(); }
  // Whether the marks of `follower` are those of `leader` reflected (and the reflection's
  // one kept cell, if it has one).
  [[nodiscard]] bool mirrored(Cells follower, Cells leader) const;
  // Whether the side to move, holding `own`, can make its marks those of `their` reflected
  // with one move to an `empty` cell, and then follow as above.
  [[nodiscard]] bool can_mirror(Cells own, Cells their, Cells empty) const;

 private:
  // A frame that is its own inverse, and the one cell it keeps or kNoCell.
  struct Mirror {
    int frame;
    int centre;
  };
  Symmetries symmetries_;
  std::vector<Mirror> mirrors_;
};

}  // namespace ttt::search
