// The board, its marks, and the tests for a line and for a full board.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace ttt {

constexpr int kSize = 3;        // rows and columns
constexpr int kLineLength = 3;  // equal marks in a row that win

constexpr char kEmpty = '~';
constexpr char kMarkX = 'X';  // moves first: the player's mark unless the computer opens
constexpr char kMarkO = 'O';
constexpr char kNoMark = '\0';  // "no line" in a mark-valued result

// The mark to move once `moves` moves are made, which is the mark of the move at index
// `moves` (counted from 0): X moves first, then the marks take turns.
constexpr char mark_to_move(std::size_t moves) { return moves % 2 == 0 ? kMarkX : kMarkO; }

// Nine cells stored row by row, read as board[row][column]; row 0 is the top row.
using Row = std::array<char, kSize>;
using Board = std::array<Row, kSize>;
constexpr int kCells = kSize * kSize;
static_assert(sizeof(Board) == kCells, "the nine cells must be contiguous");

// A set of cells, one bit per cell: bit row * kSize + column.
using CellSet = std::uint32_t;
constexpr CellSet kCellSets = CellSet{1} << kCells;  // how many sets of cells there are

constexpr CellSet cell_bit(int row, int column) { return CellSet{1} << (row * kSize + column); }

namespace detail {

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
    {1, 1, 0, kSize - kLineLength, 0, kSize - kLineLength},       // down-right
    {-1, 1, kLineLength - 1, kSize - 1, 0, kSize - kLineLength},  // up-right
    {1, 0, 0, kSize - kLineLength, 0, kSize - 1},                 // down a column
    {0, 1, 0, kSize - 1, 0, kSize - kLineLength},                 // along a row
}};

// True when `cells` fills a line: every scan walks each of its lines cell by cell.
constexpr bool fills_line(CellSet cells) {
  for (const Scan& scan : kScans) {
    for (int row = scan.first_row; row <= scan.last_row; ++row) {
      for (int column = scan.first_column; column <= scan.last_column; ++column) {
        int count = 0;
        for (int step = 0; step < kLineLength; ++step) {
          const CellSet cell =
              cell_bit(row + step * scan.row_step, column + step * scan.column_step);
          count += (cells & cell) != 0 ? 1 : 0;
        }
        if (count == kLineLength) {
          return true;
        }
      }
    }
  }
  return false;
}

// For every set of cells, whether it fills a line: worked out once, at compile time, so
// that the winner test is two reads of the board and two lookups.
constexpr std::array<bool, kCellSets> kFillsLine = [] {
  std::array<bool, kCellSets> table{};
  for (CellSet cells = 0; cells < kCellSets; ++cells) {
    table[cells] = fills_line(cells);
  }
  return table;
}();

static_assert(kFillsLine[0b100'010'001] && kFillsLine[0b001'010'100] && kFillsLine[0b111'000'000] &&
                  kFillsLine[0b010'010'010] && !kFillsLine[0b011'101'110] && !kFillsLine[0],
              "lines are found, and only lines");

}  // namespace detail

// The winner test and the reads of the board are defined here, in the header, so that the
// search inlines them into every position it visits, in any build.

// The cells that hold `mark`, read afresh from the board: nine compares, written out so
// that every build turns them into straight-line code.
inline CellSet cells_holding(const Board& board, char mark) {
  return [&]<int... cell>(std::integer_sequence<int, cell...> /*cells*/) {
    return ((board[cell / kSize][cell % kSize] == mark ? CellSet{1} << cell : 0) | ...);
  }
  (std::make_integer_sequence<int, kCells>{});
}

// Cell `index` (row * kSize + column): the nine cells are the board's bytes, row by row,
// so an index reaches its cell without a division into row and column.
inline char& cell_at(Board& board, int index) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a view of the board's bytes
  return reinterpret_cast<char*>(&board)[index];
}

// Writes the empty mark into every cell.
void initialize_board(Board& board);

// Returns `mark` when it fills at least one line, otherwise kNoMark.
inline char check_win_base(const Board& board, char mark) {
  return detail::kFillsLine[cells_holding(board, mark)] ? mark : kNoMark;
}

// Returns 'X' when 'X' fills a line, otherwise 'O' when 'O' does, otherwise kNoMark.
inline char check_win(const Board& board) {
  if (check_win_base(board, kMarkX) != kNoMark) {
    return kMarkX;
  }
  if (check_win_base(board, kMarkO) != kNoMark) {
    return kMarkO;
  }
  return kNoMark;
}

// True when every cell holds `first` or `second`: no cell is left to play.
// It knows nothing of lines; a full board with a line is full all the same.
bool draw(const Board& board, char first, char second);

}  // namespace ttt
