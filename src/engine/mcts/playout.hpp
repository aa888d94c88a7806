// The tree search's playouts on the ultimate board: a game played to its end from a
// position by a quick policy that takes the wins at hand and blocks the opponent's, else
// moves at random where it gives nothing away. No allocation: a playout is a few dozen moves on a
// copy of the board.
#pragma once

#include <cstdint>

#include "ultimate.hpp"

namespace ttt {

// A small, fast generator (splitmix64) for the playouts' draws: the same seed gives the
// same numbers everywhere.
class PlayoutRandom {
 public:
  explicit PlayoutRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A number from 0 to bound - 1, bound above 0.
  unsigned below(unsigned bound) { return static_cast<unsigned>((next() >> 32) * bound >> 32); }

 private:
  std::uint64_t state_;
};

// The `nth` (from 0) set bit of `cells`, which holds more than nth.
int nth_bit(Nine cells, int nth);

// A random cell among those the side to move may play; the game is not over.
int random_ultimate_move(const UltimateBoard& board, PlayoutRandom& random);

// The playouts' move for the side to move, the game not over: a small-board win that wins
// the game, else a small-board win, else a cell that stops the opponent's small-board win,
// else a random cell that sends the opponent neither to a closed board nor to one it would
// win at once (any cell when all do); where several boards offer one, a random board.
int tactical_move(const UltimateBoard& board, PlayoutRandom& random);

// The winner (kNoMark for a draw) of `board` played to its end by tactical_move.
char tactical_playout(UltimateBoard board, PlayoutRandom& random);

}  // namespace ttt
