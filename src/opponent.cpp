#include "opponent.hpp"

#include <algorithm>
#include <bit>

namespace ttt {

namespace {

// Hands a score up one level: one step toward 0, and "nothing examined" (a full
// board) becomes a draw.
int step_toward_zero(int score) {
  if (score == kNoScore || score == 0) {
    return 0;
  }
  return score > 0 ? score - 1 : score + 1;
}

}  // namespace

// Flattened: the winner test and the reads of the board are inlined into every visit,
// where the search spends its time, and only the recursion remains a call.
[[gnu::flatten]] int negamax(Board& board, char to_move, char other) {
  if (check_win(board) == to_move) {
    return kWinScore;
  }
  if (check_win(board) == other) {
    return -kWinScore;
  }
  int best = kNoScore;
  // Every cell tried is put back before the next, so the empty cells found here are
  // the empty cells all along; they are tried in row-major order, lowest bit first.
  for (CellSet empty = cells_holding(board, kEmpty); empty != 0; empty &= empty - 1) {
    const int index = std::countr_zero(empty);
    char& cell = board[index / kSize][index % kSize];
    cell = to_move;
    const int score = -negamax(board, other, to_move);
    cell = kEmpty;
    best = std::max(best, score);
  }
  return step_toward_zero(best);
}

int find_best_move(Board& board, char own, char opponent) {
  int best_score = kNoScore;
  int best_row = kNoScore;
  int best_column = kNoScore;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      char& cell = board[row][column];
      if (cell != kEmpty) {
        continue;
      }
      cell = own;
      const int score = -negamax(board, opponent, own);
      cell = kEmpty;
      if (score >= best_score) {  // ties go to the later cell
        best_score = score;
        best_row = row;
        best_column = column;
      }
    }
  }
  return best_column + best_row * kMoveBase;
}

}  // namespace ttt
