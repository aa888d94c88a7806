/*
 * Fills a board with the empty mark and tests for a full one, stopping at the first cell holding
 * neither mark.
 */
#include "board.hpp"

#include <algorithm>

namespace ttt {

void initialize_board(Board& board) {
  for (Row& row : board) {
    row.fill(kEmpty);
  }
}

bool draw(const Board& board, char first, char second) {
  const auto filled = [first, second](char cell) { return cell == first || cell == second; };
  return std::ranges::all_of(
      board, [&filled](const Row& row) { return std::ranges::all_of(row, filled); });
}

}  // namespace ttt
