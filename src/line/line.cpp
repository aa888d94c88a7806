#include "line.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "board.hpp"
#include "console.hpp"
#include "exit_status.hpp"
#include "line_board.hpp"
#include "match.hpp"
#include "meet.hpp"
#include "peer.hpp"
#include "remote_seat.hpp"
#include "search_thread.hpp"
#include "variant.hpp"
#include "watched_input.hpp"
#include "words.hpp"

namespace ttt {

namespace {

constexpr const char* kBanner = "This is TIC TAC TOE game.";
constexpr const char* kHeading = "Please enter position of your move.";
constexpr const char* kPromptStart = "Enter ";  // then the axis's name: "Enter row:   "
constexpr const char* kPromptEnd = ":   ";
constexpr const char* kWrongNumber = "Wrong number. Please enter a number 1, 2 or 3.";
constexpr const char* kWrongNumberFrom = "Wrong number. Please enter a number from 1 to ";
constexpr const char* kTaken = "This place was already taken.";
constexpr const char* kNextGamePrompt = "Press Enter for the next game.";
constexpr const char* kWaitingForMove = "Waiting for the opponent's move...";
constexpr int kStandardInput = 0;  // the file descriptor

// Every line break goes out at once, so that whatever reads the other end of a pipe
// sees each line as soon as it is complete.
void line_break() {
  std::cout << '\n';
  flush_output();
}

// A prompt goes out at once too: the game then waits behind it for the answer.
void prompt(const char* text) {
  std::cout << text;
  flush_output();
}

// Reads a coordinate, a row or a column, typed as a number from 1 to `count`, into a
// zero-based index.
// Anything else that can be typed is an invalid entry.
ReadStatus read_index(int& index, int count) {
  NumberRead typed{};
  try {
    typed = read_standard_input();
  } catch (const NetworkError&) {
    line_break();  // ends the prompt's line, so that the error is told on a line of its own
    throw;
  }
  if (typed.status != ReadStatus::number) {
    return typed.status;
  }
  index = typed.value - 1;
  return index >= 0 && index < count ? ReadStatus::number : ReadStatus::invalid;
}

// Refuses a coordinate outside the board, of which there are `count`. The usual board, where
// every axis counts 1 to 3, keeps its own words; any other names the range of what was asked.
void reject(const Match& match, int count) {
  line_break();
  const std::vector<Axis>& axes = match.rules().axes();
  if (std::ranges::all_of(axes, [](const Axis& axis) { return axis.size == kSize; })) {
    std::cout << kWrongNumber;
  } else {
    std::cout << kWrongNumberFrom << count << '.';
  }
}

// Asks for a coordinate on `axis` ("Enter row:   ") until one in range is typed; the
// first axis is asked once, anything but a number in range going back to the heading.
ReadStatus read_coordinate(const Match& match, const Axis& axis, bool first, int& index) {
  const std::string asking = kPromptStart + axis.name + kPromptEnd;
  for (;;) {
    // No line break first: at a terminal the echoed Enter key has already made one.
    prompt(asking.c_str());
    const ReadStatus status = read_index(index, axis.size);
    if (status == ReadStatus::invalid) {
      reject(match, axis.size);
    }
    if (status != ReadStatus::invalid || first) {
      return status;
    }
  }
}

// Asks for a move, one coordinate an axis of the game (a row, then a column), until they
// name a cell the side to move may play, and puts its mark there, for the coach to judge
// once it is drawn; the heading names the player when two take turns. False when the input
// ends first; the board is then unchanged.
bool get_user_move(Match& match) {
  const char mark = match.to_move();
  const std::vector<Axis>& axes = match.rules().axes();
  for (;;) {
    line_break();
    if (two_players(match)) {
      std::cout << "Player " << mark << ", please enter position of your move.";
    } else {
      std::cout << kHeading;
    }
    line_break();
    std::vector<int> coordinates(axes.size(), 0);
    ReadStatus status = ReadStatus::number;
    for (std::size_t axis = 0; axis < axes.size() && status == ReadStatus::number; ++axis) {
      status = read_coordinate(match, axes[axis], axis == 0, coordinates[axis]);
    }
    if (status == ReadStatus::ended) {
      return false;
    }
    if (status == ReadStatus::invalid) {
      continue;
    }
    const int cell = match.rules().cell(coordinates);
    const Placed placed = match.place_cell(cell, Coaching::later);
    if (placed == Placed::placed) {
      return true;
    }
    line_break();
    if (placed == Placed::outside && match.variant().ultimate) {
      std::cout << outside_board_text(match.ultimate_board(), cell);
    } else {
      std::cout << kTaken;
    }
  }
}

// A text on a line of its own below an empty one.
void announce(const std::string& text) {
  line_break();
  std::cout << text;
  line_break();
}

// Draws the board of `match` on standard output, as it stands: an empty line, then its rows
// with their separators (and on the other boards the numbers, on the ultimate board what
// is closed and where to play), then a line break.
void write_board(const Match& match) {
  for (const std::string& line : drawn_board(match, output_width())) {
    line_break();
    std::cout << line;
  }
  line_break();
}

// Says the rule above the board, on any board but the usual one: "4 in a row wins.", on a
// cube "4x4x4 board, 4 in a row wins.", on the ultimate board "Ultimate board, 3 small
// boards in a row win.".
void announce_rule(const Match& match) {
  if (!usual_board(match)) {
    announce(board_rule(match) + '.');
  }
}

// What is said when the input ends in the middle of a game.
std::string abandoned_text() { return std::string(kInputEndedText) + ' ' + kGameAbandonedText; }

// Sends the move just made at this keyboard to `peer`, when there is one.
void send_last_move(const Match& match, Peer* peer) {
  if (peer != nullptr) {
    peer->send_move(match.rules(), match.rules().cell_of_move(match.history().back()));
  }
}

// The coach's verdict on the move just made at this keyboard, kept for advice(). Over a
// network the search runs on a thread of its own while the opponent is kept: heartbeats go
// out, and what the opponent sends is read and checked.
void judge_last_move(Match& match, Peer* peer) {
  if (peer == nullptr || !match.coaching() || match.variant().is_default()) {
    match.advise(match.judgement());
    return;
  }
  constexpr std::chrono::milliseconds kStep{50};
  std::optional<Verdict> verdict;
  SearchThread search(
      [&match, &verdict](const std::atomic<bool>& stop) { verdict = match.judgement(&stop); });
  while (!search.wait_for(kStep)) {
    peer->wait_for_input(nullptr, std::chrono::steady_clock::now() + kStep);
  }
  search.join();
  match.advise(verdict);
}

// Waits for the opponent's move and makes it, checked against our own copy of the rules.
void make_remote_move(Match& match, Peer& peer) {
  line_break();
  std::cout << kWaitingForMove;
  line_break();
  place_remote_move(match, peer.receive_move(match.rules()));
}

// Plays the game under way to its end, the opponent's moves coming from `peer` over a
// network (none otherwise), below `heading` when there is one. False when the input ended
// first.
bool play_game(Match& match, MatchRecorder& recording, Peer* peer,
               const std::string& heading = {}) {
  if (!heading.empty()) {
    announce(heading);
  }
  announce_rule(match);
  write_board(match);
  recording.moved();
  std::optional<std::string> advice;  // the coach's word on the last human move
  while (!match.game_over()) {
    const char mark = match.to_move();
    const Seat seat = match.seat(mark);
    if (seat == Seat::human) {
      if (!get_user_move(match)) {
        return false;
      }
    } else if (seat == Seat::remote && peer != nullptr) {
      make_remote_move(match, *peer);
    } else {
      match.computer_move();
    }
    clear_screen();
    // At a terminal the other side's opening clears the heading away: it goes back above
    // the board, so that it is in view when the player is first asked for a move.
    if (!heading.empty() && seat != Seat::human && match.history().size() == 1 &&
        output_is_terminal()) {
      announce(heading);
    }
    // So does the rule, whichever side opened.
    if (seat != Seat::human && match.history().size() == 1 && output_is_terminal()) {
      announce_rule(match);
    }
    write_board(match);
    recording.moved();
    // The move is judged once it is drawn, and sent once judged.
    if (seat == Seat::human) {
      judge_last_move(match, peer);
      send_last_move(match, peer);
      if (match.advice()) {
        advice = coach_line(match.rules(), *match.advice(), mover_name(match, mark));
      }
    }
    // The coach speaks below the last drawing before the next heading or the end, so
    // that it stays on screen with the board it talks about; it waits for the computer's
    // reply, not for a person's.
    if (advice && (match.game_over() || match.seat(match.to_move()) != Seat::computer)) {
      line_break();
      std::cout << *advice;
      advice.reset();
    }
  }
  announce(result_text(match));
  return true;
}

// Standard input read through `buffer` for as long as this lives.
class InputThrough {
 public:
  explicit InputThrough(std::streambuf& buffer) : previous_(std::cin.rdbuf(&buffer)) {}
  InputThrough(const InputThrough&) = delete;
  InputThrough& operator=(const InputThrough&) = delete;
  InputThrough(InputThrough&&) = delete;
  InputThrough& operator=(InputThrough&&) = delete;
  ~InputThrough() { std::cin.rdbuf(previous_); }

 private:
  std::streambuf* previous_;
};

// Says a failed connection's news on standard error, as one line.
void report(const std::string& text) { std::cerr << "tictactoe: " << text << '\n' << std::flush; }

// Writes one of the meeting's lines.
void say(const std::string& text) {
  std::cout << text;
  line_break();
}

// Which mark this side plays in the game under way, and who moves first.
std::string sides_text(const Match& match) {
  if (match.seat(kMarkX) == Seat::human) {
    return "You play X and move first.";
  }
  return "You play O; the opponent moves first.";
}

// What a match's loop does differently over the network than at this keyboard: the peer
// (none here), each game's heading, what leaving the match says and does (the status it
// ends with), and the wait at a terminal for the player to be ready for the next game.
struct MatchSide {
  Peer* peer = nullptr;
  std::function<std::string(const Match&)> heading;
  std::function<int(const Match&)> left;
  std::function<bool()> ready;
};

// Plays `match` game after game until it is over or the player leaves it; the status.
int play_match(Match& match, MatchRecorder& recording, const MatchSide& side) {
  for (;;) {
    if (!play_game(match, recording, side.peer, side.heading(match))) {
      return side.left(match);
    }
    if (match.games() > 1) {
      std::cout << score_line(match);
      line_break();
    }
    if (match.match_over()) {
      if (side.peer != nullptr) {
        side.peer->leave();
      }
      return kPlayedToTheEnd;
    }
    // At a terminal the result and the score stay in view until the player is ready.
    if (output_is_terminal()) {
      prompt(kNextGamePrompt);
      if (!side.ready()) {
        return side.left(match);
      }
    }
    match.next_game();
    clear_screen();  // at a terminal each game starts on a screen of its own
  }
}

// The match against an opponent over the network: the host's terms on both sides, the
// moves checked on both sides, and a goodbye at the end.
int play_over_network(const MatchPlan& plan, Recorder& recorder) {
  TerminalEnd end(kStandardInput);
  std::optional<Peer> met = meet_opponent(plan.setup, *plan.meeting, say, report, &end);
  if (!met) {
    std::cout << kInputEndedText;
    line_break();
    return kInputEnded;
  }
  Peer& peer = *met;
  Match match(agreed_setup(plan.setup, peer.terms()), plan.seed);
  MatchRecorder recording(recorder, match);
  WatchedInput input(peer, kStandardInput);
  const InputThrough through(input);
  MatchSide side;
  side.peer = &peer;
  // The heading, kept in view at a terminal as against the computer.
  side.heading = [](const Match& game) {
    const std::string number =
        game.games() > 1 ? game_number_text(game.game(), game.games()) + ".\n" : "";
    return number + sides_text(game);
  };
  side.left = [&peer](const Match&) {
    announce(abandoned_text());
    peer.leave();
    return kInputEnded;
  };
  // The opponent's first move of the next game may come while the player is not yet
  // ready, and waits to be read.
  side.ready = [&input] {
    input.hold_moves(true);
    bool ready = false;
    try {
      ready = wait_for_line();
    } catch (const NetworkError&) {
      line_break();  // ends the prompt's line, so that the error is told on a line of its own
      throw;
    }
    input.hold_moves(false);
    return ready;
  };
  return play_match(match, recording, side);
}

// The line above each game of a match against the computer or between two players: which
// game it is, and who plays what.
std::string game_heading(const Match& match) {
  const std::string game = game_number_text(match.game(), match.games());
  if (two_players(match)) {
    return game + ".";
  }
  return game + (match.seat(kMarkX) == Seat::human ? ": you play X and move first."
                                                   : ": you play O; the computer moves first.");
}

// Says that the input ended, with the score of the games finished so far in a match, as
// the full screen does when the player leaves.
int input_ended(const Match& match) {
  announce(abandoned_text());
  if (match.games() > 1) {
    std::cout << score_line(match);
    line_break();
  }
  return kInputEnded;
}

}  // namespace

int play(const MatchPlan& plan, Recorder& recorder) {
  recorder.append_on_signals();
  std::cout << kBanner;
  line_break();
  if (plan.meeting) {
    return play_over_network(plan, recorder);
  }

  Match match(plan.setup, plan.seed);
  MatchRecorder recording(recorder, match);
  MatchSide side;
  side.heading = [](const Match& game) {
    return game.games() > 1 ? game_heading(game) : std::string();
  };
  side.left = input_ended;
  side.ready = wait_for_line;
  return play_match(match, recording, side);
}

}  // namespace ttt
