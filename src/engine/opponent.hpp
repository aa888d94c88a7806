// The computer's move: a negamax search of the rest of the game, to its end for the
// perfect opponent and a move or two ahead for the easier ones. The default game is played
// on the 3x3 board here; the easier levels on every other board have a shallow search of
// their own here too, and the perfect level there is the solver's.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "board.hpp"
#include "level.hpp"
#include "scores.hpp"
#include "variant.hpp"

namespace ttt {

// Scores (scores.hpp) are seen from the side to move: +kWinScore when it already has a
// line, -kWinScore when the other side has, 0 for a draw. Each level of the search moves a
// non-zero score one step toward 0, so a quicker win and a slower loss score higher. A
// position at the depth limit of a shallow search scores 0, as a draw would: the easier
// opponents see wins and losses only as far ahead as they look.
constexpr int kFullDepth = kCells;  // deep enough to reach the end of any game

// The score of `board` for `to_move`, with both sides playing their best for `depth`
// more moves (to the end of the game with kFullDepth). Trial marks are written into the
// board and every cell is put back before returning.
int negamax(Board& board, char to_move, char other, int depth = kFullDepth);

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

// How many moves ahead, its own included, the easier levels look on `variant`. In misère
// the medium level looks one move further than in the usual game, so that it sees what
// blocking means there: a line is lost by the one who completes it, so the threat to stop
// is the opponent's move after which every cell left would complete a line of one's own.
// Easy (one move) takes a win at hand, and in misère keeps off its own lines when it can.
constexpr int depth_on(Level level, const Variant& variant) {
  if (level == Level::medium && variant.misere) {
    return 3;
  }
  return depth_of(level);
}

// Every cell's score for the side to move in `position` on `variant` (X moves when both
// sides have as many marks), looking `depth` moves ahead on the scale of negamax: a line
// made loses for its maker in misère and wins otherwise, a full board is a draw, and a
// position at the depth limit scores 0. The position must hold no line yet.
BoardScores shallow_scores(const Variant& variant, Position position, int depth);

// A cell index drawn from `random` among the first `cells` scores that score highest,
// taken in row-major order; taken cells and unproven ones never count. -1 when no cell
// counts.
int draw_best(const BoardScores& scores, int cells, std::mt19937_64& random);

}  // namespace ttt
