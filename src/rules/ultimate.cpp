/*
 * Plays ultimate tic-tac-toe on nine-bit sets, with line questions answered from tables built at
 * compile time. A game is replayed from its cells through play(), which updates the marks, the won
 * and full boards and the place the opponent is sent to. open_boards() turns that state into the
 * boards now playable, and legal() and both move generators rest on it.
 */
#include "ultimate.hpp"

#include <bit>
#include <numeric>

namespace ttt {

namespace {

// Octal, one digit per row of three bits: rows, columns, then the two diagonals. 0421 is bits 8, 4
// and 0.
constexpr std::array<Nine, 8> kLines{0007, 0070, 0700, 0111, 0222, 0444, 0421, 0124};

// For each of the 512 sets of a small board's cells, whether it holds three in a row.
constexpr std::array<bool, kAllNine + 1> kThree = [] {
  std::array<bool, kAllNine + 1> table{};
  for (unsigned cells = 0; cells <= kAllNine; ++cells) {
    for (const Nine line : kLines) {
      table[cells] = table[cells] || (cells & line) == line;
    }
  }
  return table;
}();

// For each of the 512 sets of a small board's cells, the cells that would complete a three.
constexpr std::array<Nine, kAllNine + 1> kCompleting = [] {
  std::array<Nine, kAllNine + 1> table{};
  for (unsigned cells = 0; cells <= kAllNine; ++cells) {
    for (const Nine line : kLines) {
      const unsigned missing = line & ~cells;
      if ((missing & (missing - 1)) == 0 && missing != 0) {
        table[cells] = static_cast<Nine>(table[cells] | missing);
      }
    }
  }
  return table;
}();

}  // namespace

bool holds_three(Nine cells) { return kThree[cells & kAllNine]; }

Nine threes_held(Nine cells) {
  return std::accumulate(kLines.begin(), kLines.end(), Nine{0}, [cells](Nine held, Nine line) {
    return (cells & line) == line ? static_cast<Nine>(held | line) : held;
  });
}

Nine completing_cells(Nine cells) { return kCompleting[cells & kAllNine]; }

Nine UltimateBoard::open_boards() const {
  if (over()) {
    return 0;
  }
  const Nine open = static_cast<Nine>(kAllNine & ~closed());
  // The test for kAnyBoard comes first because a shift by -1 is undefined. A closed target falls
  // through to every open board.
  if (sent_to != kAnyBoard && (open >> sent_to & 1U) != 0) {
    return static_cast<Nine>(1U << sent_to);
  }
  return open;
}

char UltimateBoard::winner() const {
  if (holds_three(x_won)) {
    return kMarkX;
  }
  return holds_three(o_won) ? kMarkO : kNoMark;
}

bool UltimateBoard::over() const { return winner() != kNoMark || closed() == kAllNine; }

char UltimateBoard::at(int cell) const {
  const Nine bit = static_cast<Nine>(1U << inner_of(cell));
  if ((x[board_of(cell)] & bit) != 0) {
    return kMarkX;
  }
  return (o[board_of(cell)] & bit) != 0 ? kMarkO : kEmpty;
}

bool UltimateBoard::legal(int cell) const {
  if (cell < 0 || cell >= kUltimateCells) {
    return false;
  }
  const int board = board_of(cell);
  return (open_boards() >> board & 1U) != 0 && (empty(board) >> inner_of(cell) & 1U) != 0;
}

void UltimateBoard::play(int cell) {
  const int board = board_of(cell);
  const int inner = inner_of(cell);
  const Nine bit = static_cast<Nine>(1U << board);
  std::array<Nine, kSmallBoards>& mover = to_move() == kMarkX ? x : o;
  mover[board] = static_cast<Nine>(mover[board] | 1U << inner);
  // A win is tested before fullness, so a board won with its last cell never counts as full.
  if (holds_three(mover[board])) {
    Nine& won = to_move() == kMarkX ? x_won : o_won;
    won = static_cast<Nine>(won | bit);
  } else if (empty(board) == 0) {
    full = static_cast<Nine>(full | bit);
  }
  // Cell 11 (row 1, column 2) is place 5 of board 0 and sends the opponent to board 5. The count
  // goes up last, since to_move() above depends on it.
  sent_to = inner;
  ++moves;
}

UltimateBoard ultimate_board(std::span<const int> played) {
  UltimateBoard board;
  for (const int cell : played) {
    board.play(cell);
  }
  return board;
}

std::vector<int> ultimate_moves(const UltimateBoard& board) {
  std::vector<int> moves;
  for (int cell = 0; cell < kUltimateCells; ++cell) {
    if (board.legal(cell)) {
      moves.push_back(cell);
    }
  }
  return moves;
}

int fill_ultimate_moves(const UltimateBoard& board, UltimateCells& cells) {
  int count = 0;
  // Each step clears the lowest set bit. With boards 0 and 1 open and empty, cell 9 follows cell
  // 2, not cell 3.
  for (Nine boards = board.open_boards(); boards != 0; boards &= boards - 1) {
    const int small = std::countr_zero(boards);
    for (Nine empty = board.empty(small); empty != 0; empty &= empty - 1) {
      cells[static_cast<std::size_t>(count++)] =
          static_cast<std::uint8_t>(ultimate_cell(small, std::countr_zero(empty)));
    }
  }
  return count;
}

}  // namespace ttt
