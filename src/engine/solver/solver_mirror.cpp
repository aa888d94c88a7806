#include "solver_mirror.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <numeric>

namespace ttt::search {

namespace {

// The frames worth trying as reflections: on a flat board flipping the rows, the columns or
// both, and on a square the two transpositions; on a cube every symmetry but the identity.
std::vector<int> candidate_frames(const Variant& variant, const Symmetries& symmetries) {
  if (!variant.cube()) {
    return {1, 2, 3, 4, 7};
  }
  std::vector<int> frames(static_cast<std::size_t>(symmetries.count() - 1));
  std::iota(frames.begin(), frames.end(), 1);
  return frames;
}

// Whether `frame` is its own inverse: following a move by its image needs that.
bool is_involution(const Symmetries& symmetries, int frame, int cells) {
  for (int cell = 0; cell < cells; ++cell) {
    if (symmetries.cell_image(frame, symmetries.cell_image(frame, cell)) != cell) {
      return false;
    }
  }
  return true;
}

// Whether `frame` takes every line to a line: the other side's lines to its own.
bool keeps_lines(const Symmetries& symmetries, int frame, const std::vector<Cells>& lines) {
  return std::ranges::all_of(lines, [&](Cells line) {
    return std::ranges::find(lines, symmetries.image(frame, line)) != lines.end();
  });
}

}  // namespace

Mirrors::Mirrors(const Variant& variant, const std::vector<Cells>& lines) : symmetries_(variant) {
  const int cells = variant.cells();
  for (const int frame : candidate_frames(variant, symmetries_)) {
    if (frame >= symmetries_.count() || !is_involution(symmetries_, frame, cells) ||
        !keeps_lines(symmetries_, frame, lines)) {
      continue;
    }
    std::vector<int> kept;
    for (int cell = 0; cell < cells; ++cell) {
      if (symmetries_.cell_image(frame, cell) == cell) {
        kept.push_back(cell);
      }
    }
    if (kept.empty()) {
      mirrors_.push_back({frame, kNoCell});
    } else if (kept.size() == 1 && std::ranges::all_of(lines, [&](Cells line) {
                 return ((line >> kept[0]) & 1) == 0 || symmetries_.image(frame, line) == line;
               })) {
      mirrors_.push_back({frame, kept[0]});
    }
  }
}

// In misère, whether the marks of `follower` are those of `leader` reflected (and the
// reflection's one kept cell, if it has one). Then the follower can answer each move of
// the leader with its reflection, always empty, and never completes a line: a line it
// completed would be the reflection of one the leader completed before, or would hold
// the leader's move that it answered.
bool Mirrors::mirrored(Cells follower, Cells leader) const {
  return std::ranges::any_of(mirrors_, [&](const Mirror& mirror) {
    const Cells centre = mirror.centre == kNoCell ? 0 : Cells{1} << mirror.centre;
    return (leader & centre) == 0 && follower == (symmetries_.image(mirror.frame, leader) | centre);
  });
}

// In misère, whether the side to move can make its marks the other side's reflected
// with this move, and then follow it as above.
bool Mirrors::can_mirror(Cells own, Cells their, Cells empty) const {
  return std::ranges::any_of(mirrors_, [&](const Mirror& mirror) {
    const Cells centre = mirror.centre == kNoCell ? 0 : Cells{1} << mirror.centre;
    const Cells target = symmetries_.image(mirror.frame, their) | centre;
    const Cells missing = target & ~own;
    return (their & centre) == 0 && (own & ~target) == 0 && std::popcount(missing) == 1 &&
           (missing & empty) != 0;
  });
}

}  // namespace ttt::search
