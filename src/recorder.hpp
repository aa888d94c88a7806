// Recording the games played into a file of SGF game trees (--record=FILE): each game is
// appended, whole and in one write, once it is left.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "match.hpp"
#include "options.hpp"
#include "record.hpp"

namespace ttt {

// The record file of one run, opened once for appending. Two games in it never mix, not
// even when two processes append to it at once: each goes in with a single write() on a
// descriptor opened with O_APPEND.
class Recorder {
 public:
  // Appends to the file at `path` once it is opened; with no path, records nothing.
  explicit Recorder(std::optional<std::string> path);
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  Recorder(Recorder&&) = delete;
  Recorder& operator=(Recorder&&) = delete;
  ~Recorder();

  // True when there is a file to record to.
  [[nodiscard]] bool recording() const { return path_.has_value(); }

  // Opens the file, once, as the first match begins (so that a run that plays no game
  // leaves no file behind): it is created when it is missing. A file that cannot be opened
  // is a failure kept for failure().
  void open();

  // Appends `game` as one game tree. A failure is kept for failure(); the first one is told.
  void append(const GameRecord& game);

  // Keeps `game` as the one to append should SIGINT, SIGTERM or SIGHUP end the program
  // before the next append(), which forgets it.
  void keep_for_signal(const GameRecord& game) const;

  // Until the program ends: SIGINT, SIGTERM and SIGHUP append the game kept, if any, then
  // end the program as the signal would have. Without a file, changes nothing.
  void append_on_signals() const;

  // "cannot write the record FILE: reason" once a game could not be appended, or the file
  // could not be opened.
  [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

 private:
  void fail(int error_number);
  void fail(const std::string& reason);

  std::optional<std::string> path_;
  bool opened_ = false;
#ifdef _WIN32
  void* file_ = nullptr;  // the file's HANDLE
#else
  int descriptor_ = -1;
#endif
  std::optional<std::string> failure_;
};

// The seats of `match` as a record names them: "Player" and "Computer (LEVEL)" against the
// computer, "Player X" and "Player O" for two players, "Player" and "Opponent" over the
// network (the player being the one at this keyboard). First the side that plays X.
std::pair<std::string, std::string> seat_names(const Match& match, Level level);

// The game under way in `match` as a record holds it, dated `date`; abandoned ("Void") while
// it is not over.
GameRecord game_record(const Match& match, Level level, const std::string& date);

// Today's local date, as YYYY-MM-DD.
std::string today();

// Records the games of one match as each is left: when the next game starts, and for the
// last game (or the one abandoned) when this ends.
class MatchRecorder {
 public:
  // Records the games of `match`, played at `level`, to `recorder`: nothing when it records
  // nothing. `match` must outlive this.
  MatchRecorder(Recorder& recorder, Match& match, Level level);
  MatchRecorder(const MatchRecorder&) = delete;
  MatchRecorder& operator=(const MatchRecorder&) = delete;
  MatchRecorder(MatchRecorder&&) = delete;
  MatchRecorder& operator=(MatchRecorder&&) = delete;
  // The game under way is left: it is appended, abandoned when it is not over.
  ~MatchRecorder();

  // Keeps the game as it stands now for a signal that ends the program (the line mode).
  void moved();

 private:
  void left(const Match& match);

  Recorder& recorder_;
  Match& match_;
  Level level_;
};

}  // namespace ttt
