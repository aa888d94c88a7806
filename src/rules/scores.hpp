// The one scale of scores and the one name of a cell that both searches, the engine, the
// match and the coach share.
#pragma once

#include <array>

#include "variant.hpp"

namespace ttt {

// Scores are seen from the side to move, higher is better: above 0 a win, 0 a draw, below
// 0 a loss (in misère the side that completes a line loses). A cell's score is what
// playing there is worth to the mover: kWinScore for a move that wins at once, kWinScore
// - n for a win whose deciding move comes n moves later, the negation for losses. Boards
// too large for exact distances score wins that are not immediate as kProvenWin, and
// losses likewise. The easier levels' shallow searches score a position at their depth
// limit 0, as a draw.
constexpr int kWinScore = 1000;
constexpr int kProvenWin = 500;
constexpr int kNoScore = -9999;   // a taken cell; in a search, nothing examined yet
constexpr int kUnproven = -9998;  // the search proved nothing about this cell in time

// True when `score` is what the search proved of a cell: neither a taken cell nor one it
// proved nothing about.
constexpr bool proven(int score) { return score != kNoScore && score != kUnproven; }

// Every cell's score for the side to move, indexed row * columns + column; kNoScore past
// the board's cells.
using BoardScores = std::array<int, kMaxCells>;

// The sizes of board that the searches tell apart, named once. The largest boards whose
// scores count the moves to the end, as on 3x3: beyond them a score tells a win, a draw or
// a loss, not how soon. The largest that the perfect level searches to the end at every
// move, in normal play and in misère; beyond them a search has a time budget.
constexpr int kMaxCountedCells = 16;
constexpr int kMaxSearchedCells = 25;
constexpr int kMaxSearchedMisereCells = 20;
constexpr bool counts_distance(const Variant& variant) {
  return variant.cells() <= kMaxCountedCells;
}

// A move code names the cell row * kMoveBase + column, both from 0, on every flat board;
// on a cube, layer * kMoveBase * kMoveBase + row * kMoveBase + column.
constexpr int kMoveBase = 10;
constexpr int kNoMove = kNoScore * kMoveBase + kNoScore;  // no empty cell to play

constexpr int move_row(int code) { return code / kMoveBase; }
constexpr int move_column(int code) { return code % kMoveBase; }
constexpr int move_code(int row, int column) { return row * kMoveBase + column; }
constexpr int cube_move_layer(int code) { return code / (kMoveBase * kMoveBase); }
constexpr int cube_move_row(int code) { return code / kMoveBase % kMoveBase; }
constexpr int cube_move_code(int layer, int row, int column) {
  return (layer * kMoveBase + row) * kMoveBase + column;
}

// The move code of cell index `cell` on `variant`; kNoMove for a cell below 0.
constexpr int move_of(const Variant& variant, int cell) {
  if (cell < 0) {
    return kNoMove;
  }
  if (variant.cube()) {
    const auto [layer, row, column] = cube_coordinates(variant, cell);
    return cube_move_code(layer, row, column);
  }
  return move_code(cell / variant.columns, cell % variant.columns);
}
// The cell index of `move`, a move code, on `variant`.
constexpr int cell_index(const Variant& variant, int move) {
  if (variant.cube()) {
    return cube_cell(variant, cube_move_layer(move), cube_move_row(move), move_column(move));
  }
  return move_row(move) * variant.columns + move_column(move);
}

}  // namespace ttt
