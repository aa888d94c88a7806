// Recording the games played into a file of SGF game trees (--record=FILE): each game is
// appended, whole and in one write, once it is left.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "match.hpp"
#include "record.hpp"
#include "record_read.hpp"

namespace ttt {

#ifndef _WIN32
// The system's write(), or what a test puts in its place to see a write fail.
using WriteCall = long (*)(int descriptor, const void* data, std::size_t size);
#endif

// The record file of one run, opened once for appending. Two games in it never mix, and a
// game that cannot be written whole leaves the file as it was, not even when two processes
// append to it at once: each goes in with a single write at the file's end, under a lock
// that every writer of ours takes, and a write cut short is taken back. The file never grows
// past kMaxRecordBytes, the most the game reads back.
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

  // Before any game: a file already too full to take one more game is a failure kept for
  // failure(), so that no game is played only to be lost. A missing file has room; nothing
  // is created.
  void check_room();

  // Before any game, once the file has room: a record whose last game tree was cut off
  // before its end (a crash, a power cut) would swallow the next game, and be refused whole.
  // The cut tree is taken out, under the lock that every writer takes, and the line that
  // says so is given back to be told. Nothing for a record that ends whole, a missing one,
  // or one that the reader does not take for a record at all.
  std::optional<std::string> take_out_cut_game();

  // Opens the file, once, as the first match begins (so that a run that plays no game
  // leaves no file behind): it is created when it is missing. A file that cannot be opened,
  // or that is too full for one more game, is a failure kept for failure(); nothing is
  // appended then.
  void open();

  // Appends `game` as one game tree. A failure is kept for failure(); the first one is told.
  // A game that would take the file past its limit is not written.
  void append(const GameRecord& game);

  // Keeps `game` as the one to append should an ending signal (SIGINT, SIGTERM, SIGHUP,
  // SIGQUIT; Ctrl-C, Ctrl-Break or the console closed on Windows) end the program before the
  // next append(), which forgets it.
  void keep_for_signal(const GameRecord& game) const;

  // Until the program ends: the ending signals append the game kept, if any, the same way
  // as append(), then end the program as the signal would have (on Windows with status 128
  // plus the signal's number, as the full screen does). Without a file, changes nothing.
  void append_on_signals() const;

  // "cannot write the record FILE: reason" once a game could not be appended, or the file
  // could not be opened or is full.
  [[nodiscard]] const std::optional<std::string>& failure() const { return failure_; }

  // For the tests: the most bytes the file may hold, in place of kMaxRecordBytes.
  void limit_to(std::size_t most_bytes);
#ifndef _WIN32
  // For the tests: the call that writes each game, in place of the system's write().
  void write_with(WriteCall call) { write_ = call; }
#endif

 private:
  void fail(int error_number);
  void fail(const std::string& reason);
  // True when a file of `size` bytes has room for the largest game; otherwise a failure.
  bool room_for_a_game(std::size_t size);

  std::optional<std::string> path_;
  bool opened_ = false;
  std::size_t limit_;
#ifdef _WIN32
  void* file_ = nullptr;  // the file's HANDLE
#else
  int descriptor_ = -1;
  WriteCall write_;
#endif
  std::optional<std::string> failure_;
};

// The signals that end the game in the line mode, each appending the game kept: the same as
// end it on the full screen.
#ifndef _WIN32
inline constexpr std::array kAppendingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
#endif

// The one line that says that the record `path` ended inside game `cut`, now taken out:
// "FILE: game 50 was cut off before its end and is taken out; the next game goes in after
// game 49", the file's name escaped as error lines show it.
std::string cut_out_line(const std::string& path, const CutGame& cut);

// The seats of `match` as a record names them: "Player" and "Computer (LEVEL)" against the
// computer at the match's level, "Player X" and "Player O" for two players, "Player" and "Opponent"
// over the network (the player being the one at this keyboard). First the side that plays X.
std::pair<std::string, std::string> seat_names(const Match& match);

// The game under way in `match` as a record holds it, dated `date`; abandoned ("Void") while
// it is not over.
GameRecord game_record(const Match& match, const std::string& date);

// Today's local date, as YYYY-MM-DD.
std::string today();

// Records the games of one match as each is left: when the next game starts, and for the
// last game (or the one abandoned) when this ends.
class MatchRecorder {
 public:
  // Records the games of `match` to `recorder`: nothing when it records nothing. `match`
  // must outlive this.
  MatchRecorder(Recorder& recorder, Match& match);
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
};

}  // namespace ttt
