// The one seam between the match and the searches: the match asks an engine for the
// perfect level's move, every cell's score at a level, and how a move left the board,
// whichever search stands behind it (the default game's negamax, or the solver on every
// other board). Moves are move codes and scores are on one scale (scores.hpp).
#pragma once

#include <memory>
#include <optional>

#include "budget.hpp"
#include "level.hpp"
#include "scores.hpp"
#include "variant.hpp"

namespace ttt {

// How the last move left the board: the mark that won (in misère the side that did not
// complete the line; kNoMark for none), the cells of the lines that ended the game, and
// whether the board is full.
struct AfterMove {
  char winner;
  Cells line_cells;
  bool full;
};

// The perfect level's move, and what is known of it. On the boards that are not searched
// to the end (`bounded`), the search proves what it can within its time: the move's value
// for the side to move when it proved it (above 0 a win, 0 a draw, below 0 a loss).
struct Pick {
  int move = kNoMove;
  bool bounded = false;
  std::optional<int> value;
};

// The perfect level's move with the moves proved to be worth as much: what --vary draws
// among. `cells` holds the move's own cell and each other cell that the search proved of
// equal value (bits by cell index, row * columns + column), all within one budget; none
// when the move's own value is not proved, and then only `pick` counts.
struct EqualPicks {
  Pick pick;
  Cells cells = 0;
};

class Engine {
 public:
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  Engine(Engine&&) = delete;
  Engine& operator=(Engine&&) = delete;
  virtual ~Engine() = default;

  // The perfect level's move for the side to move in `position`, a position whose game is
  // not over; kNoMove when there is none.
  virtual Pick best_move(Position position, const Budget& budget) = 0;

  // best_move with the moves proved as good, within `budget` for the whole.
  virtual EqualPicks equal_moves(Position position, const Budget& budget) = 0;

  // Every cell's score for the side to move: at the perfect level exact where the search
  // proved it within `budget` (kUnproven elsewhere), at the easier levels looking as far
  // ahead as the level does; kNoScore for a taken cell.
  virtual BoardScores cell_scores(Position position, Level level, const Budget& budget) = 0;

  // How `position` stands once `mover` (kMarkX for X, kMarkO for O) has moved there.
  [[nodiscard]] virtual AfterMove after(Position position, char mover) const = 0;
};

// The engine for `variant`: the negamax for the default game, the solver for every other,
// whose proof search runs on `threads` threads. It keeps what it proved for one move to
// serve the next.
std::unique_ptr<Engine> make_engine(const Variant& variant, int threads = 1);

}  // namespace ttt
