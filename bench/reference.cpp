/*
 * Plays out every continuation of a position to find the best move. The root tries each empty cell
 * and negamax scores the replies by recursion, asking check_win for a finished line before it
 * looks for moves. All levels share one board, so each trial mark is taken back before the next
 * cell is tried.
 */
#include "reference.hpp"

#include <algorithm>
#include <array>

#include "opponent.hpp"

namespace ttt::reference {

namespace {

struct Scan {
  int row_step;
  int column_step;
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};

// The start ranges keep every step on the board: the rising diagonal goes up a row per step, so it
// starts no higher than row kLineLength - 1.
constexpr std::array<Scan, 4> kScans{{
    {1, 1, 0, kSize - kLineLength, 0, kSize - kLineLength},
    {-1, 1, kLineLength - 1, kSize - 1, 0, kSize - kLineLength},
    {1, 0, 0, kSize - kLineLength, 0, kSize - 1},
    {0, 1, 0, kSize - 1, 0, kSize - kLineLength},
}};

bool fills_line(const Board& board, const Scan& scan, int row, int column, char mark) {
  if (board[row][column] != mark) {
    return false;
  }
  int count = 1;
  for (int step = 1; step < kLineLength; ++step) {
    if (board[row + step * scan.row_step][column + step * scan.column_step] == mark) {
      ++count;
    }
  }
  return count == kLineLength;
}

char check_win_base(const Board& board, char mark) {
  for (const Scan& scan : kScans) {
    for (int row = scan.first_row; row <= scan.last_row; ++row) {
      for (int column = scan.first_column; column <= scan.last_column; ++column) {
        if (fills_line(board, scan, row, column, mark)) {
          return mark;
        }
      }
    }
  }
  return kNoMark;
}

// Takes a point off per level, so quick wins and slow losses score best: a win one move away comes
// back as kWinScore - 1. kNoScore, left when no cell was empty, becomes a draw's 0.
int step_toward_zero(int score) {
  if (score == kNoScore || score == 0) {
    return 0;
  }
  return score > 0 ? score - 1 : score + 1;
}

}  // namespace

char check_win(const Board& board) {
  if (check_win_base(board, kMarkX) != kNoMark) {
    return kMarkX;
  }
  if (check_win_base(board, kMarkO) != kNoMark) {
    return kMarkO;
  }
  return kNoMark;
}

int negamax(Board& board, char to_move, char other) {
  if (check_win(board) == to_move) {
    return kWinScore;
  }
  if (check_win(board) == other) {
    return -kWinScore;
  }
  int best = kNoScore;
  for (Row& row : board) {
    for (char& cell : row) {
      if (cell != kEmpty) {
        continue;
      }
      cell = to_move;
      const int score = -negamax(board, other, to_move);
      cell = kEmpty;
      best = std::max(best, score);
    }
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
      // Equal scores replace the earlier choice, so the last of the best cells in row order is
      // played.
      if (score >= best_score) {
        best_score = score;
        best_row = row;
        best_column = column;
      }
    }
  }
  return best_column + best_row * kMoveBase;
}

}  // namespace ttt::reference
