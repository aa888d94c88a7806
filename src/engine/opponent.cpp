#include "opponent.hpp"

#include <algorithm>
#include <bit>
#include <limits>
#include <vector>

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

// The easier levels' search on a board of any shape: the negamax above over sets of cells,
// where only the side that just moved can have completed a line.
class ShallowSearch {
 public:
  explicit ShallowSearch(const Variant& variant)
      : misere_(variant.misere), through_(variant.cells()), all_(board_cells(variant)) {
    for (const Cells line : lines_of(variant)) {
      for (Cells cells = line; cells != 0; cells &= cells - 1) {
        through_[std::countr_zero(cells)].push_back(line);
      }
    }
  }

  [[nodiscard]] BoardScores scores(Position position, int depth) const {
    const bool x_to_move = std::popcount(position.x) == std::popcount(position.o);
    const Cells own = x_to_move ? position.x : position.o;
    const Cells other = x_to_move ? position.o : position.x;
    BoardScores scores{};
    scores.fill(kNoScore);
    for (Cells empty = all_ & ~(own | other); empty != 0; empty &= empty - 1) {
      const int cell = std::countr_zero(empty);
      scores[cell] = -score(other, own | (Cells{1} << cell), cell, depth - 1);
    }
    return scores;
  }

 private:
  // True when the lines through `cell` include one that `marks` fills.
  [[nodiscard]] bool completes(Cells marks, int cell) const {
    return std::ranges::any_of(through_[cell],
                               [marks](Cells line) { return (marks & line) == line; });
  }

  // The score for the side to move, holding `mover`, after the other side, now holding
  // `other`, played `last`.
  [[nodiscard]] int score(Cells mover, Cells other, int last, int depth) const {
    if (completes(other, last)) {
      return misere_ ? kWinScore : -kWinScore;
    }
    if (depth == 0) {
      return 0;
    }
    int best = kNoScore;
    for (Cells empty = all_ & ~(mover | other); empty != 0; empty &= empty - 1) {
      const int cell = std::countr_zero(empty);
      best = std::max(best, -score(other, mover | (Cells{1} << cell), cell, depth - 1));
    }
    return step_toward_zero(best);
  }

  bool misere_;
  std::vector<std::vector<Cells>> through_;  // the lines through each cell
  Cells all_;
};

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

BoardScores shallow_scores(const Variant& variant, Position position, int depth) {
  return ShallowSearch(variant).scores(position, depth);
}

int draw_best(const BoardScores& scores, int cells, std::mt19937_64& random) {
  const auto counts = [](int score) { return score != kNoScore && score != kUnproven; };
  int best = kNoScore;
  for (int cell = 0; cell < cells; ++cell) {
    if (counts(scores[cell])) {
      best = std::max(best, scores[cell]);
    }
  }
  std::array<int, kMaxCells> choices{};
  int count = 0;
  for (int cell = 0; cell < cells; ++cell) {
    if (counts(scores[cell]) && scores[cell] == best) {
      choices[count++] = cell;
    }
  }
  if (count == 0) {
    return -1;
  }
  return choices[draw_below(random, static_cast<std::uint64_t>(count))];
}

}  // namespace ttt
