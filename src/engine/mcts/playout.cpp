#include "playout.hpp"

#include <bit>

namespace ttt {

namespace {

// A small board and the cells of it that a move of some kind takes.
struct Choice {
  int board = -1;
  Nine cells = 0;
};

// Keeps one of the candidates offered so far, each with the same chance (reservoir draw).
class Reservoir {
 public:
  void offer(int board, Nine cells, PlayoutRandom& random) {
    if (cells == 0) {
      return;
    }
    ++seen_;
    if (seen_ == 1 || random.below(seen_) == 0) {
      choice_ = {board, cells};
    }
  }
  [[nodiscard]] bool found() const { return seen_ != 0; }
  [[nodiscard]] int cell(PlayoutRandom& random) const {
    const auto count = static_cast<unsigned>(std::popcount(choice_.cells));
    return ultimate_cell(choice_.board,
                         nth_bit(choice_.cells, static_cast<int>(random.below(count))));
  }

 private:
  Choice choice_;
  unsigned seen_ = 0;
};

// The boards where a move would send the opponent to its advantage: closed ones, which let
// it play anywhere, and those where it would win the small board at once.
Nine unsafe_boards(const UltimateBoard& board) {
  const std::array<Nine, kSmallBoards>& theirs = board.to_move() == kMarkX ? board.o : board.x;
  auto unsafe = board.closed();
  for (unsigned boards = kAllNine & ~unsafe; boards != 0; boards &= boards - 1) {
    const int small = std::countr_zero(boards);
    if ((completing_cells(theirs[small]) & board.empty(small)) != 0) {
      unsafe = static_cast<Nine>(unsafe | 1U << small);
    }
  }
  return unsafe;
}

// A random cell among those that send the opponent to no board of unsafe_boards, or among
// all when every one does.
int safe_move(const UltimateBoard& board, PlayoutRandom& random) {
  const Nine unsafe = unsafe_boards(board);
  Reservoir safe;
  for (unsigned boards = board.open_boards(); boards != 0; boards &= boards - 1) {
    const int small = std::countr_zero(boards);
    safe.offer(small, static_cast<Nine>(board.empty(small) & ~unsafe), random);
  }
  return safe.found() ? safe.cell(random) : random_ultimate_move(board, random);
}

}  // namespace

std::uint64_t PlayoutRandom::next() {
  std::uint64_t z = state_ += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int nth_bit(Nine cells, int nth) {
  unsigned rest = cells;
  for (int skipped = 0; skipped < nth; ++skipped) {
    rest &= rest - 1;
  }
  return std::countr_zero(rest);
}

int random_ultimate_move(const UltimateBoard& board, PlayoutRandom& random) {
  const Nine open = board.open_boards();
  int total = 0;
  for (unsigned boards = open; boards != 0; boards &= boards - 1) {
    total += std::popcount(board.empty(std::countr_zero(boards)));
  }
  auto nth = static_cast<int>(random.below(static_cast<unsigned>(total)));
  for (unsigned boards = open;; boards &= boards - 1) {
    const int small = std::countr_zero(boards);
    const int here = std::popcount(board.empty(small));
    if (nth < here) {
      return ultimate_cell(small, nth_bit(board.empty(small), nth));
    }
    nth -= here;
  }
}

int tactical_move(const UltimateBoard& board, PlayoutRandom& random) {
  const bool x_moves = board.to_move() == kMarkX;
  const std::array<Nine, kSmallBoards>& own = x_moves ? board.x : board.o;
  const std::array<Nine, kSmallBoards>& theirs = x_moves ? board.o : board.x;
  const Nine game_boards = completing_cells(x_moves ? board.x_won : board.o_won);
  Reservoir wins;
  Reservoir blocks;
  for (unsigned boards = board.open_boards(); boards != 0; boards &= boards - 1) {
    const int small = std::countr_zero(boards);
    const Nine empty = board.empty(small);
    const auto win = static_cast<Nine>(completing_cells(own[small]) & empty);
    if (win != 0 && (game_boards >> small & 1U) != 0) {
      return ultimate_cell(small, std::countr_zero(win));
    }
    wins.offer(small, win, random);
    if (!wins.found()) {
      blocks.offer(small, static_cast<Nine>(completing_cells(theirs[small]) & empty), random);
    }
  }
  if (wins.found()) {
    return wins.cell(random);
  }
  if (blocks.found()) {
    return blocks.cell(random);
  }
  return safe_move(board, random);
}

char tactical_playout(UltimateBoard board, PlayoutRandom& random) {
  while (!board.over()) {
    board.play(tactical_move(board, random));
  }
  return board.winner();
}

}  // namespace ttt
