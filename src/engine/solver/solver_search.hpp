// The search behind Solver: the board as two bit sets, the lines and the symmetries of one
// variant, the table of positions, and alpha-beta negamax with its refinements. Scores are
// absolute here: a win whose line is made with the e-th mark on the board scores
// kDistanceBase - e (its loss the negation) when distances count, kValueWin when only the
// value does; a draw 0; a guess from the open lines lies strictly between.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "solver.hpp"
#include "solver_mirror.hpp"
#include "solver_table.hpp"
#include "symmetry.hpp"

namespace ttt::search {

constexpr int kDistanceBase = 1000;  // a win made with the e-th mark: 1000 - e
constexpr int kValueWin = 900;       // a win, when only the value counts
constexpr int kGuessLimit = 800;     // the open lines' guess stays within +-(this - 1)
constexpr int kInfinity = 30000;
constexpr int kToTheEnd = kMaxCells;  // a depth that reaches the end of any game

// The marks in a set of cells. Where the processor's own instruction is not assumed (the
// portable builds), std::popcount is a call into the run-time library: counting in the
// word's bits is several times quicker, and the search counts at every position.
inline int popcount(Cells cells) {
#ifdef __POPCNT__
  return std::popcount(cells);
#else
  cells -= (cells >> 1) & 0x5555555555555555ULL;
  cells = (cells & 0x3333333333333333ULL) + ((cells >> 2) & 0x3333333333333333ULL);
  cells = (cells + (cells >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<int>((cells * 0x0101010101010101ULL) >> 56);
#endif
}

// Whether `cells` holds more than one cell.
constexpr bool several(Cells cells) { return (cells & (cells - 1)) != 0; }

enum class Scoring { distance, value };

// Whether `score` proves a win (above 0) or a loss (below): the guess never reaches it.
constexpr bool is_decided(int score) { return score >= kGuessLimit || score <= -kGuessLimit; }

// The threads of one search: the positions the helpers have counted so far, and the flag
// that tells them to stop once the main thread is done.
struct Team {
  std::atomic<std::uint64_t> positions{0};
  std::atomic<bool> done{false};
};

// The positions searched and the limit on the search, checked every few thousand of them.
// A helper thread adds its positions to its team's and stops when the team is done.
struct Limit {
  Budget budget;
  ProgressReport progress = nullptr;
  void* context = nullptr;
  Team* helps = nullptr;
};

class Search {
 public:
  // The lines as they stand for the side to move and the other side.
  struct Scan {
    Cells own_wins = 0;     // cells that complete a line of the side to move
    Cells their_wins = 0;   // cells that complete a line of the other side
    bool own_live = false;  // the side to move can still complete some line
    bool their_live = false;
    Cells live_cells = 0;  // cells of lines that either side can still complete
  };

  Search(const Variant& variant, bool use_table);

  // Sets the board, which must hold no line and as many X marks as O marks or one more.
  void set(Position position);
  void begin(const Limit& limit);  // starts counting positions and watching the limit
  [[nodiscard]] bool stopped() const { return stopped_; }
  [[nodiscard]] std::uint64_t positions() const { return positions_; }
  [[nodiscard]] const Limit& limit() const { return limit_; }
  [[nodiscard]] Position position() const { return {x_, o_}; }
  // Helpers search beside this one, counting into `team` (none: no longer): the progress
  // report counts their positions too. Then their count is added to this search's.
  void lead(const Team* team) { team_ = team; }
  void add_positions(std::uint64_t positions) { positions_ += positions; }
  // A helper's positions not yet added to its team's, added.
  void flush();

  // The score of the position for the side to move, as alpha-beta within (alpha, beta):
  // exact inside the window, a bound outside it. `depth` moves at most, then a guess.
  int position_score(Scoring scoring, int alpha, int beta, int depth);
  // The score of playing `cell` for the side to move: the child's score negated, or the
  // score of the line the cell completes.
  int move_score(Scoring scoring, int cell, int alpha, int beta, int depth);

  // Cells of the side to move that complete its own line; of the other side likewise.
  [[nodiscard]] Cells own_lines() const;
  [[nodiscard]] Cells their_lines() const;
  [[nodiscard]] Cells empty() const { return full_ & ~(x_ | o_); }
  [[nodiscard]] int marks() const { return marks_; }
  [[nodiscard]] const Variant& variant() const { return variant_; }
  // Empty cells, the most promising first, `first` (if any) before all.
  int order(Cells cells, int first, std::array<int, kMaxCells>& out) const;

  void play(int cell);  // a mark of the side to move
  void undo(int cell);  // takes back the last mark, which is on `cell`
  // The turn goes to the other side with no mark played, and comes back: what the threat
  // search asks when it asks what a side could do if it moved now.
  void pass() { ++marks_; }
  void unpass() { --marks_; }

  [[nodiscard]] static int win_score(Scoring scoring, int marks);

  // What the proof search and the threat search read of the board. Sides: 0 is X, 1 is O.
  [[nodiscard]] Scan scan() const;
  [[nodiscard]] int turn() const { return marks_ % 2; }  // the side to move
  [[nodiscard]] Cells mover() const { return (marks_ % 2 == 0) ? x_ : o_; }
  [[nodiscard]] Cells other() const { return (marks_ % 2 == 0) ? o_ : x_; }
  // The empty cells of the lines where `side` has exactly `marks` marks and the other
  // side none.
  [[nodiscard]] Cells open_cells(int side, int marks) const;
  // The cells that complete a line of the side to move, of the other side, and those
  // that make a line of the side to move one mark short (a four, in gomoku's terms).
  struct Fours {
    Cells own_wins = 0;
    Cells their_wins = 0;
    Cells own_fours = 0;
  };
  [[nodiscard]] Fours fours() const;
  // The cells that complete a line of `side` through `cell`.
  [[nodiscard]] Cells wins_through(int cell, int side) const;
  // Every cell of every line through `cell`.
  [[nodiscard]] Cells reach(int cell) const { return reach_[cell]; }
  // Every cell of the lines through `cell` free of the other side's marks in which `side`
  // has at least `marks` marks.
  [[nodiscard]] Cells lines_through(int cell, int side, int marks) const;
  // Whether the attacker's lines can all be paired (see paired_lines); the pairs' cells
  // in `pairs` if given.
  [[nodiscard]] bool paired(bool attacker_moves, Cells* pairs = nullptr) const;
  // The cells of a line through the empty `cell` that `side` completes there; 0 for none.
  [[nodiscard]] Cells winning_line(int cell, int side) const;
  // What keeps `attacker` (to move or not) from every line: a mark of the other side in
  // each line that holds one, the empty cells of each other line that needs more marks
  // than the attacker has moves left, and `pairs`, which must hold two cells of each line
  // left.
  [[nodiscard]] Cells blocking_cells(int attacker, bool attacker_moves, Cells pairs) const;
  // `zone` grown so that each line free of the other side's marks with an empty cell
  // outside it has two empty cells inside it: then marks of `attacker` outside the zone
  // never take a line's last two empty cells.
  [[nodiscard]] Cells closed_zone(Cells zone, int attacker) const;
  // The frame of the position's canonical image; of the position after the side to move
  // plays `cell`.
  [[nodiscard]] int canonical_frame() const;
  [[nodiscard]] int child_frame(int cell) const;
  // Cells seen in `frame`, and back.
  [[nodiscard]] Cells image(int frame, Cells cells) const;
  [[nodiscard]] Cells preimage(int frame, Cells cells) const;
  static Cells one_dead_cell(Cells moves, Cells live_cells);
  // The key of the position's canonical image; of the position after the side to move
  // plays `cell`.
  [[nodiscard]] std::uint64_t canonical_key() const;
  [[nodiscard]] std::uint64_t child_key(int cell) const;
  // Whether child_key keys the positions after a move by their canonical images, so that
  // two moves with one key lead to symmetric positions.
  [[nodiscard]] bool children_canonical() const { return marks_ + 1 <= keyed_marks_; }
  // Counts one position and looks at the limit now and then; stopped() tells.
  void count_position();
  // What the progress report says besides the positions: set by the proof search.
  void report(const char* question, std::uint64_t proof, std::uint64_t disproof);

 private:
  // A position's key in the table, and the frame of its canonical image.
  struct Key {
    std::uint64_t hash;
    int frame;
  };

  int negamax(Scoring scoring, int alpha, int beta, int depth);
  int searched(Scoring scoring, Key key, int alpha, int beta, int depth, Cells moves);
  std::optional<int> forced(Scoring scoring, const Scan& lines, Cells& moves) const;
  std::optional<int> recall(std::uint64_t hash, int frame, int alpha, int beta, int depth,
                            int& first) const;
  [[nodiscard]] int guess() const;
  [[nodiscard]] bool drawn_enough(const Scan& lines, int alpha, int beta, bool to_the_end) const;
  [[nodiscard]] std::uint64_t key(Scoring scoring, int& frame) const;
  // The frames whose hashes key a position of `marks` marks: all, or frame 0 alone. Only
  // those hashes are kept up to date from a position to the next.
  [[nodiscard]] int keyed_frames(int marks) const { return marks <= keyed_marks_ ? frames_ : 1; }

  Variant variant_;
  std::vector<Cells> lines_;
  std::array<std::vector<int>, kMaxCells> lines_through_{};  // indices into lines_
  std::array<Cells, kMaxCells> reach_{};
  bool lines_apart_ = false;  // no two lines share more than one cell
  Cells full_ = 0;
  Symmetries symmetries_;
  int frames_;  // how many symmetries the board has
  // Positions of at most this many marks are keyed by their canonical image, the others
  // by themselves (frame 0): every board but a cube keys them all so.
  int keyed_marks_;
  Mirrors mirrors_;
  // Each side's key of a mark on each cell, in every frame (side, cell, frame).
  std::array<std::array<std::array<std::uint64_t, kMaxFrames>, kMaxCells>, 2> zobrist_{};
  std::array<std::uint64_t, kMaxFrames> hash_{};  // of the board in each frame
  std::vector<Table> table_;                      // none for the plain search
  std::array<std::array<int, kMaxCells>, 2> history_{};

  Cells x_ = 0;
  Cells o_ = 0;
  int marks_ = 0;
  std::array<std::array<std::uint8_t, kMaxLines>, 2> count_{};  // X's and O's marks by line

  Limit limit_;
  ProofProgress progress_;
  std::uint64_t positions_ = 0;
  std::uint64_t flushed_ = 0;   // a helper's positions already added to its team's
  const Team* team_ = nullptr;  // the helpers this search leads, if any
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point last_report_;
  bool stopped_ = false;
};

}  // namespace ttt::search
