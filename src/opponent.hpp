// The computer's move: a negamax search of the rest of the game, to its end for the
// perfect opponent and a move or two ahead for the easier ones.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "board.hpp"

namespace ttt {

// Scores are seen from the side to move: +kWinScore when it already has a line,
// -kWinScore when the other side has, 0 for a draw. Each level of the search moves
// a non-zero score one step toward 0, so a quicker win and a slower loss score higher.
// A position at the depth limit of a shallow search scores 0, as a draw would: the
// easier opponents see wins and losses only as far ahead as they look.
constexpr int kWinScore = 1000;
constexpr int kNoScore = -9999;     // nothing examined yet; also a taken cell's score
constexpr int kFullDepth = kCells;  // deep enough to reach the end of any game

// A move code names the cell row * kMoveBase + column.
constexpr int kMoveBase = 10;
constexpr int kNoMove = kNoScore * kMoveBase + kNoScore;  // no empty cell to play

constexpr int move_row(int code) { return code / kMoveBase; }
constexpr int move_column(int code) { return code % kMoveBase; }
constexpr int move_code(int row, int column) { return row * kMoveBase + column; }

// The score of `board` for `to_move`, with both sides playing their best for `depth`
// more moves (to the end of the game with kFullDepth). Trial marks are written into the
// board and every cell is put back before returning.
int negamax(Board& board, char to_move, char other, int depth);

// The score of `board` for `to_move`, with both sides playing their best to the end.
int negamax(Board& board, char to_move, char other);

// What each cell is worth to `own` if it plays there now, looking `depth` moves ahead,
// that move included; kNoScore for a taken cell. Indexed row * kSize + column.
using CellScores = std::array<int, kCells>;
CellScores score_cells(Board& board, char own, char opponent, int depth = kFullDepth);

// The move code of the last cell in row-major order with the highest score; kNoMove when
// every cell is taken.
int best_cell(const CellScores& scores);

// The move code of the best empty cell for `own`; among equal scores the last cell in
// row-major order wins. kNoMove when no cell is empty. The board is left as it came.
int find_best_move(Board& board, char own, char opponent);

enum class Level {
  easy,     // takes a win when it sees one, otherwise any cell
  medium,   // also blocks a line that the opponent could complete at once
  perfect,  // searches to the end and never loses
};

// How many moves ahead, its own included, the computer looks at each level.
constexpr int depth_of(Level level) {
  switch (level) {
    case Level::easy:
      return 1;
    case Level::medium:
      return 2;
    case Level::perfect:
      break;
  }
  return kFullDepth;
}

// A number from 0 to bound - 1 (bound above 0) drawn from the raw output of `generator`,
// which the standard fixes to the bit; the mapping is this program's own, so a seed
// gives the same numbers with every compiler and standard library.
std::uint64_t draw_below(std::mt19937_64& generator, std::uint64_t bound);

// The computer's move code at `level`: the perfect level plays find_best_move, the
// others a cell drawn from `random` among those that score highest at their depth.
// kNoMove when no cell is empty. The board is left as it came.
int choose_move(Board& board, char own, char opponent, Level level, std::mt19937_64& random);

}  // namespace ttt
