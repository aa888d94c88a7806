#include "engine.hpp"

#include <algorithm>
#include <bit>

#include "board.hpp"
#include "book.hpp"
#include "opponent.hpp"
#include "solver.hpp"

namespace ttt {

namespace {

bool x_to_move(Position position) { return std::popcount(position.x) == std::popcount(position.o); }

// The default game: 3 x 3, three in a row, searched to the end by negamax on the board
// of characters at every move.
class BoardEngine final : public Engine {
 public:
  Pick best_move(Position position, const Budget& /*budget*/) override {
    Board board = board_of(position);
    const auto [own, other] = marks(position);
    return {find_best_move(board, own, other), false, std::nullopt};
  }

  // Every cell is scored exactly: the cells with the highest score.
  EqualPicks equal_moves(Position position, const Budget& budget) override {
    const Cells cells = highest_cells(cell_scores(position, Level::perfect, budget), kCells);
    const int last = 63 - std::countl_zero(cells);
    return {{move_of(Variant{}, cells == 0 ? -1 : last), false, std::nullopt}, cells};
  }

  BoardScores cell_scores(Position position, Level level, const Budget& /*budget*/) override {
    Board board = board_of(position);
    const auto [own, other] = marks(position);
    const CellScores cells = score_cells(board, own, other, depth_of(level));
    BoardScores scores{};
    scores.fill(kNoScore);
    std::ranges::copy(cells, scores.begin());
    return scores;
  }

  // cppcheck-suppress unusedFunction ; the tests check the game's rules against it
  [[nodiscard]] AfterMove after(Position position, char /*mover*/) const override {
    const Board board = board_of(position);
    const char winner = check_win(board);
    const Cells line_cells =
        winner == kNoMark ? 0 : lines_filled(Variant{}, winner == kMarkX ? position.x : position.o);
    return {winner, line_cells, draw(board, kMarkO, kMarkX)};
  }

 private:
  static Board board_of(Position position) {
    Board board{};
    initialize_board(board);
    for (int cell = 0; cell < kCells; ++cell) {
      const Cells bit = Cells{1} << cell;
      if ((position.x & bit) != 0) {
        cell_at(board, cell) = kMarkX;
      } else if ((position.o & bit) != 0) {
        cell_at(board, cell) = kMarkO;
      }
    }
    return board;
  }

  // The mark to move and the other.
  static std::pair<char, char> marks(Position position) {
    return x_to_move(position) ? std::pair{kMarkX, kMarkO} : std::pair{kMarkO, kMarkX};
  }
};

// Every other board: the solver at the perfect level, a shallow search of the same rules at
// the easier ones. The solver's table lives as long as the engine, so that what one move
// proved serves the next.
class SolverEngine final : public Engine {
 public:
  SolverEngine(const Variant& variant, int threads)
      : variant_(variant), solver_(variant, true, threads) {}

  Pick best_move(Position position, const Budget& budget) override {
    if (const std::optional<Choice> planned = planned_move(variant_, position)) {
      return pick_of(*planned);
    }
    return pick_of(solver_.best_move(position, budget));
  }

  // A move the cube's book plans has no proved equals: it alone keeps the game on the
  // book's lines.
  EqualPicks equal_moves(Position position, const Budget& budget) override {
    if (const std::optional<Choice> planned = planned_move(variant_, position)) {
      return {pick_of(*planned), 0};
    }
    const Equals equals = solver_.equal_moves(position, budget);
    return {pick_of(equals.best), equals.cells};
  }

  BoardScores cell_scores(Position position, Level level, const Budget& budget) override {
    if (level == Level::perfect) {
      return solver_.cell_scores(position, budget);
    }
    return shallow_scores(variant_, position, depth_on(level, variant_));
  }

  [[nodiscard]] AfterMove after(Position position, char mover) const override {
    // Only the side that just moved can have completed a line.
    const Cells line_cells = lines_filled(variant_, mover == kMarkX ? position.x : position.o);
    const char other = mover == kMarkX ? kMarkO : kMarkX;
    const char winner = line_cells == 0 ? kNoMark : variant_.misere ? other : mover;
    return {winner, line_cells, std::popcount(position.x | position.o) == variant_.cells()};
  }

 private:
  // The solver's move as the match sees it: its value only where the board is not
  // searched to the end.
  [[nodiscard]] Pick pick_of(const Choice& choice) const {
    Pick pick{move_of(variant_, choice.cell), !searched_to_the_end(variant_), std::nullopt};
    if (pick.bounded && choice.proven) {
      pick.value = choice.score;
    }
    return pick;
  }

  Variant variant_;
  Solver solver_;
};

}  // namespace

std::unique_ptr<Engine> make_engine(const Variant& variant, int threads) {
  if (variant.is_default()) {
    return std::make_unique<BoardEngine>();
  }
  return std::make_unique<SolverEngine>(variant, threads);
}

}  // namespace ttt
