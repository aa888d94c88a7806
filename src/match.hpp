// The rules of a match, with no input or output: who holds each mark, whose move it is,
// placing a mark, the result and the score, the undo history, the computer's move, the
// hint and the coach's verdict. Front ends read keys or lines, call this, and draw.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board.hpp"
#include "opponent.hpp"
#include "options.hpp"
#include "variant.hpp"

namespace ttt {

// Who plays a mark: someone at this keyboard, the computer's search, or the opponent at
// the other end of a network connection.
enum class Seat { human, computer, remote };

// Wins and draws over the games finished so far. `first` counts the wins of the player
// at this keyboard (X with two players), `second` those of the other side.
struct Score {
  int first = 0;
  int second = 0;
  int draws = 0;
};

// What a move cost, said of the best cell that the mover passed over.
enum class Cost {
  win,          // a win became a draw or a loss
  quicker_win,  // still a win, but a slower one
  draw,         // a draw became a loss
  slower_loss,  // still a loss, but a quicker one
};

// The coach's verdict on a move that was not the best: the cell find_best_move would have
// picked (a move code) and what the move cost.
struct Verdict {
  int best;
  Cost cost;
};

// The verdict on a move to the cell `move` (a move code), given every cell's score for the
// mover just before it; nothing when no cell was better.
std::optional<Verdict> judge(const CellScores& scores, int move);

// The coach's words for `verdict`, said of `mover` ("Your move", "Player X's move"): one
// line that starts "Coach: " and names the better cell as "row R, column C".
std::string coach_line(const Verdict& verdict, const std::string& mover);

// What placing a mark came to.
enum class Placed {
  placed,       // the mark is on the board
  outside,      // no such cell
  taken,        // the cell holds a mark already
  not_playing,  // the game is over: nothing can be placed
};

// The seed that a match for `settings` starts from: --seed when given; otherwise a fresh
// one for the easier levels, and 0 where nothing random is drawn.
std::uint64_t match_seed(const Settings& settings);

class Match {
 public:
  // A match as `settings` ask for it: seats, number of games, level, coach. `seed` feeds
  // the easier levels' random choices. Over a network (settings.host or settings.connect)
  // this keyboard's seat is human and the other remote; the host moves first in game 1.
  Match(const Settings& settings, std::uint64_t seed);

  // The game under way, from 1, and how many the match has.
  [[nodiscard]] int game() const { return game_; }
  [[nodiscard]] int games() const { return games_; }

  [[nodiscard]] const Board& board() const { return board_; }

  // The board's shape and rules, and the mark in a cell (kEmpty, kPlayer or kComputer),
  // row and column from 0. Front ends read the board through these, on every variant.
  [[nodiscard]] const Variant& variant() const { return settings_.variant; }
  [[nodiscard]] char at(int row, int column) const { return board_[row][column]; }
  // True when (row, column) lies on a line of the winner's.
  [[nodiscard]] bool winning(int row, int column) const {
    return (winning_cells() & cell_bit(row, column)) != 0;
  }

  // Who plays `mark` in the game under way. X always moves first.
  [[nodiscard]] Seat seat(char mark) const;

  // The mark to move, or kNoMark when the game is over.
  [[nodiscard]] char to_move() const;

  // The moves of the game under way, as move codes, oldest first.
  [[nodiscard]] const std::vector<int>& history() const { return history_; }

  [[nodiscard]] bool game_over() const { return winner_ != kNoMark || full_; }
  // The winner's mark; kNoMark while the game goes on or when it ended in a draw.
  [[nodiscard]] char winner() const { return winner_; }
  // The cells of the winner's lines (bit row * kSize + column); 0 without a winner.
  [[nodiscard]] CellSet winning_cells() const;

  // The score over the games finished so far, this one included once it is over.
  [[nodiscard]] const Score& score() const { return score_; }
  // True once the last game of the match is over.
  [[nodiscard]] bool match_over() const { return game_ == games_ && game_over(); }

  // The side to move puts its mark on (row, column), both from 0. A human's move is judged
  // by the coach first, when the coach is on.
  Placed place(int row, int column);

  // The computer, whose move it must be, chooses its cell and places its mark there.
  // Returns the move code.
  int computer_move();

  // The cell find_best_move picks for the side to move, as a move code; kNoMove when the
  // game is over. The board is not changed.
  [[nodiscard]] int hint() const;

  // Takes moves back to the previous turn of a player at this keyboard: against the
  // computer its reply and the move before it, with two players the last move. Never
  // across games, never over a network, never once the game is over. False when there was
  // nothing to take back.
  bool undo();

  // The coach's verdict on the last move made at this keyboard, when the coach is on and
  // the move was not the best; cleared by the next such move and by undo.
  [[nodiscard]] const std::optional<Verdict>& advice() const { return advice_; }

  // Starts the next game once this one is over. False when the match is over.
  bool next_game();

 private:
  void start_game();
  void after_move();

  Settings settings_;
  int games_;
  int game_ = 1;
  Board board_{};
  std::vector<int> history_;
  char winner_ = kNoMark;
  bool full_ = false;
  Score score_;
  std::optional<Verdict> advice_;
  std::mt19937_64 random_;
};

}  // namespace ttt
