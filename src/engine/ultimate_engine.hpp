// The seam between the match and the ultimate board's search (ultimate.hpp): the computer's
// move at each level, the hint and what the coach needs, whatever search answers them. A
// game is the cells of the 9 x 9 grid played in it, oldest first, X first; moves in and out
// are cells, values are on the scores' scale for the side to move (above 0 a win, 0 a
// draw, below 0 a loss), given only where the search proved them.
#pragma once

#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "budget.hpp"
#include "level.hpp"
#include "variant.hpp"

namespace ttt {

// The perfect level's choice: its move (a cell), whether its value is proved and what it
// is, and the other cells proved worth as much (what --vary draws among; empty when the
// move's value is not proved).
struct UltimatePick {
  int cell = kNoCell;
  std::optional<int> value;
  std::vector<int> equals;
};

class UltimateEngine {
 public:
  UltimateEngine() = default;
  UltimateEngine(const UltimateEngine&) = delete;
  UltimateEngine& operator=(const UltimateEngine&) = delete;
  UltimateEngine(UltimateEngine&&) = delete;
  UltimateEngine& operator=(UltimateEngine&&) = delete;
  virtual ~UltimateEngine() = default;

  // The strongest move the search finds for the side to move after `played`, a game not
  // over, within `budget`, with what it proved; kNoCell when the game is over.
  virtual UltimatePick best_move(std::span<const int> played, const Budget& budget) = 0;

  // The move of an easier level (easy, medium) after `played`, drawn with `random`.
  virtual int level_move(std::span<const int> played, Level level, std::mt19937_64& random) = 0;

  // The value of the game after `played` for the side to move, if the search proves it
  // within `budget`; what the coach weighs a move by.
  virtual std::optional<int> proved_value(std::span<const int> played, const Budget& budget) = 0;
};

// The search for the ultimate board, on `threads` threads where it can use them.
std::unique_ptr<UltimateEngine> make_ultimate_engine(int threads = 1);

}  // namespace ttt
