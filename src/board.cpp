#include "board.hpp"

namespace ttt {

namespace {

// One family of lines: the direction it runs in and the cells it may start from.
struct Scan {
  int row_step;
  int column_step;
  int first_row;
  int last_row;
  int first_column;
  int last_column;
};

// Diagonals first, then columns, then rows; a line is found the same in any order.
constexpr std::array<Scan, 4> kScans{{
    {1, 1, 0, kSize - kLineLength, 0, kSize - kLineLength},                // down-right
    {-1, 1, kLineLength - 1, kSize - 1, 0, kSize - kLineLength},           // up-right
    {1, 0, 0, kSize - kLineLength, 0, kSize - 1},                          // down a column
    {0, 1, 0, kSize - 1, 0, kSize - kLineLength},                          // along a row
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

}  // namespace

void initialize_board(Board& board) {
  for (Row& row : board) {
    for (char& cell : row) {
      cell = kEmpty;
    }
  }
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

char check_win(const Board& board) {
  if (check_win_base(board, kPlayer) != kNoMark) {
    return kPlayer;
  }
  if (check_win_base(board, kComputer) != kNoMark) {
    return kComputer;
  }
  return kNoMark;
}

bool draw(const Board& board, char first, char second) {
  for (const Row& row : board) {
    for (char cell : row) {
      if (cell != first && cell != second) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace ttt
