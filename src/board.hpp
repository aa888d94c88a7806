// The board, its marks, and the tests for a line and for a full board.
#pragma once

#include <array>
#include <cstdint>

namespace ttt {

constexpr int kSize = 3;        // rows and columns
constexpr int kLineLength = 3;  // equal marks in a row that win

constexpr char kEmpty = '~';
constexpr char kPlayer = 'X';
constexpr char kComputer = 'O';
constexpr char kNoMark = '\0';  // "no line" in a mark-valued result

// Nine cells stored row by row, read as board[row][column]; row 0 is the top row.
using Row = std::array<char, kSize>;
using Board = std::array<Row, kSize>;
constexpr int kCells = kSize * kSize;
static_assert(sizeof(Board) == kCells, "the nine cells must be contiguous");

// A set of cells, one bit per cell: bit row * kSize + column.
using CellSet = std::uint64_t;

// The cells that hold `mark`, read afresh from the board.
CellSet cells_holding(const Board& board, char mark);

// Writes the empty mark into every cell.
void initialize_board(Board& board);

// Returns `mark` when it fills at least one line, otherwise kNoMark.
char check_win_base(const Board& board, char mark);

// Returns 'X' when 'X' fills a line, otherwise 'O' when 'O' does, otherwise kNoMark.
char check_win(const Board& board);

// True when every cell holds `first` or `second`: no cell is left to play.
// It knows nothing of lines; a full board with a line is full all the same.
bool draw(const Board& board, char first, char second);

}  // namespace ttt
