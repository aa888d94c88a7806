// The rules of a match, with no input or output: who holds each mark, whose move it is,
// placing a mark, the result and the score, the undo history, the computer's move, the
// hint and the coach's verdict. Front ends read keys or lines, call this, and draw.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "board.hpp"
#include "coach.hpp"
#include "engine.hpp"
#include "first.hpp"
#include "game.hpp"
#include "level.hpp"
#include "ultimate_engine.hpp"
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

// When the coach judges a move made at this keyboard: as it is placed, or once the front end
// has drawn it (see Match::judgement).
enum class Coaching { now, later };

// What placing a mark came to.
enum class Placed {
  placed,       // the mark is on the board
  outside,      // no such cell, or none that the rules let the side to move play now
  taken,        // the cell holds a mark already
  not_playing,  // the game is over: nothing can be placed
};

// Which end of a network connection this keyboard is, if any.
enum class Network { none, host, guest };

// What a match is: who sits where, how many games, the board, the computer's level and
// the coach.
struct MatchSetup {
  First first = First::human;  // who moves first, and so plays X, in game 1 against the computer
  bool two_players = false;    // both marks played at this keyboard
  Network network = Network::none;  // the host moves first in game 1; the guest second
  int games = 1;
  Variant variant;
  Level level = Level::perfect;
  bool coach = false;
  bool vary = false;           // pick at random among the cells the level scores best
  double think_seconds = 2.0;  // the search's time for one move, where the board needs it
  int threads = 1;             // the search's threads, on the boards other than 3x3
  std::vector<int> opening;    // moves already made in game 1, as move codes (--resume)
};

class Match {
 public:
  // A match as `setup` says. `seed` feeds the random choices: the easier levels', and the
  // perfect level's with --vary. Over a network this keyboard's seat is human and the
  // other remote.
  Match(const MatchSetup& setup, std::uint64_t seed);

  // The game under way, from 1, and how many the match has.
  [[nodiscard]] int game() const { return game_; }
  [[nodiscard]] int games() const { return games_; }

  // The board's shape and rules, and the mark in a cell (kEmpty, kMarkX or kMarkO),
  // row and column from 0 (kEmpty off the board). Front ends read the board through these.
  [[nodiscard]] const Variant& variant() const { return setup_.variant; }
  [[nodiscard]] char at(int row, int column) const;
  // True when (row, column) lies on the line that ended the game: the winner's, or in
  // misère the loser's.
  [[nodiscard]] bool winning(int row, int column) const;
  // The game's cells, their names and plan, its legal moves and results: what the front
  // ends draw and read moves by, on any board. The same for a cell by its index.
  [[nodiscard]] const Game& rules() const { return *rules_; }
  [[nodiscard]] char at_cell(int cell) const;
  [[nodiscard]] bool winning_cell(int cell) const;
  // The marks on the board, on every board but the ultimate one (whose cells are more than
  // a Position holds).
  [[nodiscard]] Position position() const { return position_; }

  // The game under way as the ultimate board's bit boards: where the next move may go and
  // which small boards are won or full. On the ultimate board only.
  [[nodiscard]] UltimateBoard ultimate_board() const { return ttt::ultimate_board(played()); }

  // Who plays `mark` in the game under way. X always moves first.
  [[nodiscard]] Seat seat(char mark) const;

  // The mark to move, or kNoMark when the game is over.
  [[nodiscard]] char to_move() const;

  // The moves of the game under way, as move codes, oldest first.
  [[nodiscard]] const std::vector<int>& history() const { return history_; }

  [[nodiscard]] bool game_over() const { return over_; }
  // The winner's mark; kNoMark while the game goes on or when it ended in a draw. In
  // misère the winner is the side that did not complete the line.
  [[nodiscard]] char winner() const { return winner_; }

  // The score over the games finished so far, this one included once it is over.
  [[nodiscard]] const Score& score() const { return score_; }
  // True once the last game of the match is over.
  [[nodiscard]] bool match_over() const { return game_ == games_ && game_over(); }

  // The side to move puts its mark on (row, column), both from 0. A human's move is judged
  // by the coach first, when the coach is on; with Coaching::later it is left unjudged, for
  // judgement() and advise().
  Placed place(int row, int column, Coaching coaching = Coaching::now);
  // The same for the cell `cell` of rules().
  Placed place_cell(int cell, Coaching coaching = Coaching::now);

  // The computer, whose move it must be, chooses its cell and places its mark there.
  // Returns the move code. The perfect level plays the engine's best move; the easier
  // levels, and the perfect one with --vary, draw among the cells that score best at the
  // level.
  int computer_move();

  // The same in two steps, so that the search can run on another thread while nothing
  // changes the match: the computer's choice (which `stop`, when raised, cuts short), then
  // its mark placed on that cell.
  [[nodiscard]] int choose_move(const std::atomic<bool>* stop = nullptr);
  void play_move(int move);

  // The cell the perfect level picks for the side to move, as a move code, within the
  // think time (or until `stop` is raised), with what its search proved of it; kNoMove
  // when the game is over. The board is not changed.
  [[nodiscard]] Pick hint(const std::atomic<bool>* stop = nullptr) const;

  // The coach's verdict on the last move, placed with Coaching::later at this keyboard: a
  // search (cut short by `stop`) that changes nothing, and may run on another thread while
  // nothing else changes the match. Nothing when the coach is off or has nothing to say.
  [[nodiscard]] std::optional<Verdict> judgement(const std::atomic<bool>* stop = nullptr) const;
  // Keeps `verdict` as the coach's word on the last move: what advice() says.
  void advise(const std::optional<Verdict>& verdict) { advice_ = verdict; }
  // True when the coach judges the moves made at this keyboard.
  [[nodiscard]] bool coaching() const { return setup_.coach; }
  // How well the computer plays, whether or not it holds a seat.
  [[nodiscard]] Level level() const { return setup_.level; }

  // Takes the last move back, whoever made it and whatever the game: a move made here that
  // never reached the opponent, since the game ended before it was sent.
  void withdraw();

  // Takes moves back to the previous turn of a player at this keyboard: against the
  // computer its reply and the move before it, with two players the last move. Against
  // the computer also once the game is over, taking its result off the score. Never across
  // games, never over a network. False when there was nothing to take back.
  bool undo();

  // The coach's verdict on the last move made at this keyboard, when the coach is on and
  // the move was not the best; cleared by the next such move and by undo.
  [[nodiscard]] const std::optional<Verdict>& advice() const { return advice_; }

  // Starts the next game once this one is over. False when the match is over.
  bool next_game();

  // Has next_game() call `hook` with the game it leaves, before the next one starts; an
  // empty hook, nothing.
  void when_game_left(std::function<void(const Match&)> hook) { game_left_ = std::move(hook); }

 private:
  void start_game();
  void put(int move, char mark);
  [[nodiscard]] std::vector<int> played() const;  // the cells of history()
  void after_move();
  void take_result_back();  // the finished game's result, off the score
  [[nodiscard]] std::optional<Verdict> coach_verdict(Position before, int move,
                                                     const std::atomic<bool>* stop) const;
  [[nodiscard]] std::optional<Verdict> ultimate_verdict(std::vector<int> before, int cell,
                                                        const std::atomic<bool>* stop) const;
  [[nodiscard]] int ultimate_choice(const Budget& reply);
  [[nodiscard]] Budget budget(const std::atomic<bool>* stop = nullptr) const;

  MatchSetup setup_;
  int games_;
  int game_ = 1;
  Position position_;        // on every board but the ultimate one
  std::vector<char> marks_;  // each cell's mark, on every board
  std::vector<int> line_;    // the cells of the line that ended the game
  std::vector<int> history_;
  char winner_ = kNoMark;
  bool over_ = false;
  Score score_;
  std::optional<Verdict> advice_;
  std::function<void(const Match&)> game_left_;
  std::mt19937_64 random_;
  std::shared_ptr<const Game> rules_;  // the same for every copy: it never changes
  // Kept for the whole match so that what it proved for one move serves the next. Copies
  // of the match share it: what it keeps holds for every position of the variant and only
  // saves time. (A copy is not to be played on another thread at the same time.)
  std::shared_ptr<Engine> engine_;
  std::shared_ptr<UltimateEngine> ultimate_;  // instead of engine_ on the ultimate board
};

}  // namespace ttt
