// The coach's verdict on a move, as a value: the better cell the mover passed over and what
// the move cost. Each front end words it.
#pragma once

#include <optional>
#include <vector>

#include "budget.hpp"
#include "scores.hpp"
#include "ultimate_engine.hpp"
#include "variant.hpp"

namespace ttt {

// What a move cost, said of the best cell that the mover passed over.
enum class Cost {
  win,          // a win became a draw or a loss
  quicker_win,  // still a win, but a slower one
  draw,         // a draw became a loss
  slower_loss,  // still a loss, but a quicker one
};

// What a proven score is worth to the mover, whatever the distance.
enum class Value { loss, draw, win };

constexpr Value value_of(int score) {
  if (score > 0) {
    return Value::win;
  }
  return score == 0 ? Value::draw : Value::loss;
}

// True when `cost` lowers the game's value: a missed win or a draw given away, not a slower
// win or a quicker loss.
constexpr bool loses_value(Cost cost) { return cost == Cost::win || cost == Cost::draw; }

// Which of several best cells a verdict names: the last in row-major order, the one the
// perfect level picks, or the first.
enum class Tie { last, first };

// The verdict on a move that was not the best: the cell the perfect level would have
// picked (a move code) and what the move cost.
struct Verdict {
  int best;
  Cost cost;
};

// The verdict on a move to the cell `move` (a move code) on `variant`, given every cell's
// score for the mover just before it; nothing when no cell was better. Cells the search
// proved nothing about are passed over, and a move it proved nothing about is not judged.
// Where the scores count the moves to the end every cost is named; on larger boards only
// a lost value is: a missed win (Cost::win) or a draw given away (Cost::draw).
std::optional<Verdict> judge(const Variant& variant, const BoardScores& scores, int move,
                             Tie tie = Tie::last);

// What the ultimate board's search proved of a move: as good as the best (or in a game
// already lost), a mistake, or nothing within the time; for a mistake, the better cell and
// the values before the move and after it, for the mover.
struct UltimateWeighing {
  enum class Kind { as_good, mistake, unproved } kind = Kind::as_good;
  int best = kNoCell;
  Value was = Value::draw;
  Value made = Value::draw;
};

// Weighs the move to `cell` after `before` (cells of the grid) with `engine`: the value
// before it within `first`, then the value after it within `whole`.
UltimateWeighing weigh_ultimate_move(UltimateEngine& engine, std::vector<int> before, int cell,
                                     const Budget& first, const Budget& whole);

// True when the search proved every empty cell of `variant` in `scores`: the verdict then
// says what the position was worth, not just at least that.
bool every_cell_proven(const Variant& variant, const BoardScores& scores);

}  // namespace ttt
