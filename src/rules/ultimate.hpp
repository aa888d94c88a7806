// Ultimate tic-tac-toe on bit boards: nine small 3 x 3 boards laid out as a 3 x 3 board of
// boards. A move in cell c of a small board sends the opponent to the small board at place
// c; a small board won by three in a row, or full, is closed; a player sent to a closed
// board may play in any open one. Three won small boards in a row win; a game with no move
// left and no such line is a draw.
//
// A cell of the whole grid is row * 9 + column, from 0 at the top left; a small board, and
// a cell within one, count from 0 row by row (board 2 is the top-right one).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "board.hpp"

namespace ttt {

constexpr int kUltimateSide = 9;  // the grid's rows and columns
constexpr int kUltimateCells = kUltimateSide * kUltimateSide;
constexpr int kSmallSide = 3;  // a small board's rows and columns, and the boards' per side
constexpr int kSmallBoards = kSmallSide * kSmallSide;
constexpr int kAnyBoard = -1;  // sent to no board in particular: any open one

// A set of the cells of one small board, or of the small boards, one bit each (bit
// row * 3 + column).
using Nine = std::uint16_t;
constexpr Nine kAllNine = 0x1ff;

// True when `cells` holds three in a row (looked up); the cells of every three it holds.
bool holds_three(Nine cells);
Nine threes_held(Nine cells);
// The cells, taken or not, that would complete a three in a row with `cells` (looked up):
// masked with a board's empty cells, where a side wins that board at once.
Nine completing_cells(Nine cells);

constexpr int board_of(int cell) {
  return cell / kUltimateSide / kSmallSide * kSmallSide + cell % kUltimateSide / kSmallSide;
}
constexpr int inner_of(int cell) {
  return cell / kUltimateSide % kSmallSide * kSmallSide + cell % kUltimateSide % kSmallSide;
}
constexpr int ultimate_cell(int board, int inner) {
  return (board / kSmallSide * kSmallSide + inner / kSmallSide) * kUltimateSide +
         board % kSmallSide * kSmallSide + inner % kSmallSide;
}

// A game in progress, as bit boards: each small board's X and O cells, the boards each side
// won, the full ones, where the side to move is sent, and how many moves were made.
struct UltimateBoard {
  std::array<Nine, kSmallBoards> x{};
  std::array<Nine, kSmallBoards> o{};
  Nine x_won = 0;
  Nine o_won = 0;
  Nine full = 0;            // full and won by neither
  int sent_to = kAnyBoard;  // the board the side to move must play in, if open
  int moves = 0;

  [[nodiscard]] char to_move() const { return mark_to_move(static_cast<std::size_t>(moves)); }
  [[nodiscard]] Nine closed() const { return x_won | o_won | full; }
  // The small boards the side to move may play in: the one it is sent to when open, else
  // every open one. None once the game is over.
  [[nodiscard]] Nine open_boards() const;
  // The empty cells of small board `board`.
  [[nodiscard]] Nine empty(int board) const {
    return static_cast<Nine>(kAllNine & ~(x[board] | o[board]));
  }
  // The mark that won (kNoMark for none), and whether the game is over.
  [[nodiscard]] char winner() const;
  [[nodiscard]] bool over() const;
  // The mark in `cell` of the grid: kEmpty, kMarkX or kMarkO.
  [[nodiscard]] char at(int cell) const;
  // True when the side to move may play `cell`.
  [[nodiscard]] bool legal(int cell) const;
  // The side to move plays `cell`, which must be legal.
  void play(int cell);
};

// The game `played` (cells of the grid, oldest first, X first), each move legal.
UltimateBoard ultimate_board(std::span<const int> played);

// Every cell the side to move may play, in order of the cells.
std::vector<int> ultimate_moves(const UltimateBoard& board);

// The same cells, board by board, written into `cells` without allocating; how many.
using UltimateCells = std::array<std::uint8_t, kUltimateCells>;
int fill_ultimate_moves(const UltimateBoard& board, UltimateCells& cells);

}  // namespace ttt
