/*
 * Turns a match into the text lines of its board, choosing the drawing by the variant's shape.
 * drawn_board extends what line_board returns, while usual_board settles both the bare drawing and
 * the silence of board_rule, so the two agree. Nothing is printed or stored here.
 */
#include "line_board.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "board.hpp"
#include "ultimate.hpp"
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
  // Rows and columns say nothing of layers, so a cube is ruled out first.
  return !variant.cube() && variant.rows == kSize && variant.columns == kSize;
}

std::vector<std::string> line_board(const Match& match, std::optional<int> width) {
  if (!match.variant().cube()) {
    return usual_board(match) ? board_lines(match) : numbered_board_lines(match);
  }
  std::vector<std::string> lines = layer_board_lines(match, false);
  // A negative width counts as 0: cast unsigned as it is, it would become huge and pass as wide
  // enough. Lines of exactly `width` columns still fit, and an unknown width keeps the layers side
  // by side.
  if (width && widest(lines) > static_cast<std::size_t>(std::max(*width, 0))) {
    lines = layer_board_lines(match, true);
  }
  return lines;
}

std::vector<std::string> drawn_board(const Match& match, std::optional<int> width) {
  std::vector<std::string> lines = line_board(match, width);
  if (!match.variant().ultimate) {
    return lines;
  }
  const UltimateBoard board = match.ultimate_board();
  std::vector<std::string> notes = closed_boards_lines(board);
  if (!board.over()) {
    notes.push_back(play_in_text(board));
  }
  // Without notes the separating empty line is left out too.
  if (!notes.empty()) {
    lines.emplace_back();
    lines.insert(lines.end(), notes.begin(), notes.end());
  }
  return lines;
}

std::string board_rule(const Match& match) {
  if (usual_board(match)) {
    return "";
  }
  const Variant& variant = match.variant();
  return variant.cube() || variant.ultimate ? board_text(variant) : rule_text(variant);
}

}  // namespace ttt
