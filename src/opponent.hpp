// The computer's move: an exhaustive negamax search of the rest of the game.
#pragma once

#include "board.hpp"

namespace ttt {

// Scores are seen from the side to move: +kWinScore when it already has a line,
// -kWinScore when the other side has, 0 for a draw. Each level of the search moves
// a non-zero score one step toward 0, so a quicker win and a slower loss score higher.
constexpr int kWinScore = 1000;
constexpr int kNoScore = -9999;  // nothing examined yet

// A move code names the cell row * kMoveBase + column.
constexpr int kMoveBase = 10;
constexpr int kNoMove = kNoScore * kMoveBase + kNoScore;  // no empty cell to play

constexpr int move_row(int code) { return code / kMoveBase; }
constexpr int move_column(int code) { return code % kMoveBase; }

// The score of `board` for `to_move`, with both sides playing their best to the end.
// Trial marks are written into the board and every cell is put back before returning.
int negamax(Board& board, char to_move, char other);

// The move code of the best empty cell for `own`; among equal scores the last cell in
// row-major order wins. kNoMove when no cell is empty. The board is left as it came.
int find_best_move(Board& board, char own, char opponent);

}  // namespace ttt
