#include "line_board.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "board.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {

namespace {

// The widest of `lines`, in columns: the board's text is ASCII, one column a byte.
std::size_t widest(const std::vector<std::string>& lines) {
  std::size_t width = 0;
  for (const std::string& line : lines) {
    width = std::max(width, line.size());
  }
  return width;
}

}  // namespace

bool usual_board(const Match& match) {
  const Variant& variant = match.variant();
  return !variant.cube() && variant.rows == kSize && variant.columns == kSize;
}

std::vector<std::string> line_board(const Match& match, std::optional<int> width) {
  if (!match.variant().cube()) {
    return usual_board(match) ? board_lines(match) : numbered_board_lines(match);
  }
  std::vector<std::string> lines = layer_board_lines(match, false);
  if (width && widest(lines) > static_cast<std::size_t>(std::max(*width, 0))) {
    lines = layer_board_lines(match, true);
  }
  return lines;
}

std::string board_rule(const Match& match) {
  if (usual_board(match)) {
    return "";
  }
  return match.variant().cube() ? board_text(match.variant()) : rule_text(match.variant());
}

}  // namespace ttt
