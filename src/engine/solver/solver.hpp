// The search for every board: m x n cells, k in a row, normal or misère, and the cubes of
// 3 or 4 a side. Alpha-beta negamax over bit boards with a table of positions shared by a
// board's symmetric images, and proof-number search with wins by fours beyond the boards
// it searches to the end. No input or output: it returns scores and moves.
//
// The engine plays a cube through the same calls as a flat board, cells indexed as
// cube_cell gives them: from any Qubic position, best_move (or equal_moves) returns a move
// with `proven` set and its score (kProvenWin, 0, -kProvenWin: the position's value for
// the side to move) when the proof search settles it within the budget, else the best
// move of a search by depth, unproved; cell_scores gives each cell's value likewise. Each
// returns within its budget, give or take a few thousand positions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "budget.hpp"
#include "scores.hpp"
#include "variant.hpp"

namespace ttt {

namespace search {
class Search;
class Prover;
class ProofTable;
class MisereProver;
}  // namespace search

// Boards the perfect level searches to the end at every move (scores.hpp names the sizes).
// Larger boards search within a time budget.
constexpr bool searched_to_the_end(const Variant& variant) {
  return variant.cells() <= (variant.misere ? kMaxSearchedMisereCells : kMaxSearchedCells);
}

// The move a search settles on: a cell (row * columns + column, on a cube cube_cell's
// index; -1 when none is empty or a line is already made), its score when proven, and
// whether it was.
struct Choice {
  int cell = -1;
  int score = kUnproven;
  bool proven = false;
};

// The perfect level's move and the cells proved to be worth as much: `cells` holds the
// move's own cell and every other cell whose value the search proved equal to it (bits by
// cell index), or nothing when the move's own value is not proved.
struct Equals {
  Choice best;
  Cells cells = 0;
};

// The cells among the first `cells` of `scores` whose proved score is the highest, as bits
// by cell index; taken cells and unproved ones never count.
Cells highest_cells(const BoardScores& scores, int cells);

// The exact value of a position, proven by search: who wins with perfect play.
enum class Outcome { x_wins, draw, o_wins };

struct Proof {
  std::optional<Outcome> outcome;  // none when the budget ran out or the search was stopped
  std::uint64_t positions = 0;     // positions searched
};

// How far a proof has got, as its progress report tells it.
struct ProofProgress {
  std::uint64_t positions = 0;  // searched so far
  // The question a proof-number search is answering now ("X wins", "O wins"), with its
  // root's proof and disproof numbers: the least number of positions still to prove
  // that the answer is yes, and no. Null where the search is alpha-beta.
  const char* question = nullptr;
  std::uint64_t proof = 0;
  std::uint64_t disproof = 0;
};
using ProgressReport = void (*)(const ProofProgress& progress, void* context);

// The entries of a proof search's table that fit in `megabytes` MiB, as a power of two:
// 2^15 to a megabyte, rounded down to a power of two.
int proof_table_bits(std::uint64_t megabytes);

class Solver {
 public:
  // A solver for `variant`, with a table of positions that it keeps from one search to the
  // next, so that the moves of one game reuse what earlier moves proved.
  // Without `use_table` the search keeps no table of positions and proves by alpha-beta
  // alone: the plain search that the tests and benchmarks compare with. The proof search
  // runs on `threads` threads, with one table; the alpha-beta and misère's proof search on one.
  explicit Solver(const Variant& variant, bool use_table = true, int threads = 1);
  Solver(Solver&& other) noexcept;
  Solver& operator=(Solver&& other) noexcept;
  Solver(const Solver&) = delete;
  Solver& operator=(const Solver&) = delete;
  ~Solver();

  // The perfect level's move. Boards of at most 16 cells: the highest exact score, the last
  // cell in row-major order among equals, as the 3x3 search picks. Up to 25 cells (misère:
  // 20): a move that keeps the position's value, a win in one first. Larger: iterative
  // deepening within `budget`, exact where it finishes, else the deepest finished
  // iteration's move; never misses a win in one nor leaves a single threat unblocked.
  // Positions of the opening book (book.hpp) take the book's move, which this search made.
  Choice best_move(Position position, const Budget& budget);
  // best_move without the opening book: always a search. What the book is made of.
  Choice searched_move(Position position, const Budget& budget);
  // best_move with the moves proved as good, within the same `budget`: the boards whose
  // scores count the moves to the end score every cell and take the highest; the others
  // search the best move first and with the time left prove each other cell of its value
  // or not. Where the best move's value is not proved, best_move's own move alone.
  Equals equal_moves(Position position, const Budget& budget);
  // Positions searched by the last best_move, searched_move or solve.
  [[nodiscard]] std::uint64_t positions() const;

  // Every cell's score for the side to move, as far as `budget` allows: kNoScore for a
  // taken cell (and for indices past the board's cells), kUnproven where nothing was
  // proven, and for every empty cell once a line is made. Indexed row * columns + column.
  // Positions of the opening book score the book's move at once with its proven score,
  // the position's value, which no other cell exceeds.
  BoardScores cell_scores(Position position, const Budget& budget);

  // Proves the value of `position`; `progress` is called about once a second from inside
  // the search with how far it has got, when given. Normal play by proof numbers (whether
  // the side to move wins, then whether the other side does); misère by proof numbers
  // (whether the other side loses, then whether the side to move does) on the boards
  // where they are quicker, else by alpha-beta.
  // A position that already holds a line is proven without a search.
  Proof solve(Position position, const Budget& budget, ProgressReport progress = nullptr,
              void* context = nullptr);

  // Taking a proof of solve up again, in this run or a later one. The proof search's table,
  // shared by its threads: read or fill it only between solves.
  search::ProofTable& proof_table();
  // The question that the last solve's proof search was on when it ended: 0, whether the
  // side to move wins; 1, whether the other side does, the first answered no.
  [[nodiscard]] int proof_question() const { return question_; }
  // Makes the next solve (of the same position) start at `question`, as proof_question
  // tells it; any solve after that starts at 0 again.
  void resume_question(int question) { resume_at_ = question; }
  // Makes the proof search's table one of 2^bits entries, as proof_table_bits gives them,
  // instead of the board's own size: before the first solve or proof_table.
  void size_proof_table(int bits);

 private:
  std::optional<Outcome> proved_outcome(Position position);
  std::optional<Choice> proved_choice(const Budget& budget);
  // cell_scores without the book's move, which `booked` holds where the book has one.
  BoardScores searched_scores(Position position, const Budget& budget,
                              const std::optional<Choice>& booked);
  void proved_scores(BoardScores& scores, const Budget& budget,
                     const std::optional<Choice>& booked);
  // How far the proofs of a cell's value have got.
  enum class Asked : std::uint8_t { mover_wins, other_wins, answered };
  Asked ask(int cell, Asked asked, int& score);
  Cells proved_equal(const Choice& best, const Budget& budget);
  std::optional<bool> keeps(int cell, bool win, int& depth);
  std::optional<Outcome> misere_outcome();
  std::optional<Choice> misere_choice(const Budget& budget);

  Variant variant_;
  bool use_table_;
  std::unique_ptr<search::Search> search_;
  std::unique_ptr<search::Prover> prover_;
  int question_ = 0;                              // of the last solve's proof search
  int resume_at_ = 0;                             // the question the next solve starts at
  std::unique_ptr<search::MisereProver> misere_;  // misère only
};

}  // namespace ttt
