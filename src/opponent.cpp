#include "opponent.hpp"

#include <algorithm>
#include <bit>
#include <limits>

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

// cppcheck-suppress constParameter ; drawing a number advances the generator
std::uint64_t draw_below(std::mt19937_64& generator, std::uint64_t bound) {
  // Raw outputs at or above the largest multiple of `bound` are drawn again, so that
  // every value below `bound` is equally likely.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
  for (;;) {
    const std::uint64_t raw = generator();
    if (raw < limit) {
      return raw % bound;
    }
  }
}

int negamax(Board& board, char to_move, char other, int depth) {
  if (check_win(board) == to_move) {
    return kWinScore;
  }
  if (check_win(board) == other) {
    return -kWinScore;
  }
  if (depth == 0) {
    return 0;
  }
  int best = kNoScore;
  // Every cell tried is put back before the next, so the empty cells found here are
  // the empty cells all along; they are tried in row-major order, lowest bit first.
  for (CellSet empty = cells_holding(board, kEmpty); empty != 0; empty &= empty - 1) {
    char& cell = cell_at(board, std::countr_zero(empty));
    cell = to_move;
    const int score = -negamax(board, other, to_move, depth - 1);
    cell = kEmpty;
    best = std::max(best, score);
  }
  return step_toward_zero(best);
}

int negamax(Board& board, char to_move, char other) {
  return negamax(board, to_move, other, kFullDepth);
}

CellScores score_cells(Board& board, char own, char opponent, int depth) {
  CellScores scores{};
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      int& score = scores[row * kSize + column];
      char& cell = board[row][column];
      if (cell != kEmpty) {
        score = kNoScore;
        continue;
      }
      cell = own;
      score = -negamax(board, opponent, own, depth - 1);
      cell = kEmpty;
    }
  }
  return scores;
}

int best_cell(const CellScores& scores) {
  int best_score = kNoScore;
  int best_row = kNoScore;
  int best_column = kNoScore;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      const int score = scores[row * kSize + column];
      if (score != kNoScore && score >= best_score) {  // ties go to the later cell
        best_score = score;
        best_row = row;
        best_column = column;
      }
    }
  }
  return best_column + best_row * kMoveBase;
}

int find_best_move(Board& board, char own, char opponent) {
  return best_cell(score_cells(board, own, opponent));
}

int choose_move(Board& board, char own, char opponent, Level level, std::mt19937_64& random) {
  if (level == Level::perfect) {
    return find_best_move(board, own, opponent);
  }
  const CellScores scores = score_cells(board, own, opponent, depth_of(level));
  const int best = *std::ranges::max_element(scores);
  if (best == kNoScore) {
    return kNoMove;
  }
  std::array<int, kCells> choices{};
  int count = 0;
  for (int index = 0; index < kCells; ++index) {
    if (scores[index] == best) {
      choices[count++] = move_code(index / kSize, index % kSize);
    }
  }
  return choices[draw_below(random, static_cast<std::uint64_t>(count))];
}

}  // namespace ttt
