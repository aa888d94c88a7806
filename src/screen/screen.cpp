// The full screen's loop: the opponent met, the terminal taken, each key or move carried out
// on the match and the screen drawn again, and a summary left when it ends. The terminal
// is screen_session's, the keys screen_keys', the drawing screen_draw's.
#include "screen.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "console.hpp"
#include "exit_status.hpp"
#include "match.hpp"
#include "meet.hpp"
#include "peer.hpp"
#include "remote_seat.hpp"
#include "screen_cursor.hpp"
#include "screen_draw.hpp"
#include "screen_keys.hpp"
#include "screen_layout.hpp"
#include "screen_session.hpp"
#include "screen_text.hpp"
#include "screen_wait.hpp"
#include "search_thread.hpp"
#include "watched_input.hpp"
#include "words.hpp"

namespace ttt {

namespace {

using screen::after_game_text;
using screen::can_take_back;
using screen::caught_signal;
using screen::Command;
using screen::cursor_cell;
using screen::cursor_to;
using screen::draw;
using screen::Event;
using screen::Key;
using screen::Layout;
using screen::move_cursor;
using screen::Remote;
using screen::SignalGuard;
using screen::View;

// What the screen shows as a game of `match` starts: the cursor on the game's middle cell
// (by its axes, not its plan: on 4x4x4 layer 2, row 2, column 2), nothing more.
View fresh_view(const Match& match) {
  View view;
  cursor_to(view, match.rules(), screen::starting_cell(match.rules()));
  return view;
}

// Takes the last moves back, where that works; `peer` is the opponent over a network.
void undo(Match& match, View& view, const Peer* peer) {
  if (peer != nullptr) {
    view.message = "No undo over the network.";
  } else if (!match.undo()) {
    view.message = "Nothing to undo.";
  }
}

// How the full screen ended.
struct Ending {
  bool left = false;  // by a key, or because the input ended
  int signal = 0;     // or by this signal
};

// The match on the screen, and what goes with it while the keys are read.
struct Play {
  Match& match;
  const SignalGuard& signals;
  Remote& remote;
  bool colour = false;
  View view;
  std::optional<Ending> ending;  // set when the game ended while a search ran
};

// How long a search may take before the keys are looked at, and how often they are
// looked at while it runs.
constexpr std::chrono::milliseconds kGlance{50};

// What a key that would change the game gets while the computer thinks, or the hint or
// the coach does.
constexpr const char* kComputerBusy = "Wait for the computer's move.";
constexpr const char* kThinking = "Thinking...";
constexpr const char* kStillThinking = "Still thinking.";

// Draws the screen as it stands, the cursor first put where a move may go on the ultimate
// board.
void draw(Play& play) {
  screen::keep_cursor_playable(play.view, play.match);
  draw(play.match, play.view, play.colour);
}

// Answers the key `event` while a search runs: the cursor moves, a new window size is
// drawn, anything else that would change the game gets `busy`. False for `q`.
bool key_while_searching(Play& play, const Event& event, const char* busy) {
  const Layout layout = screen::window_layout(play.match.rules().plan());
  const Key key = screen::key_command(event, layout, play.match);
  if (key.command == Command::quit) {
    return false;
  }
  if (!key.ignored && layout.fits && !move_cursor(play.view, key, play.match, layout)) {
    play.view.message = key.known ? busy : "No such key.";
  }
  draw(play);
  return true;
}

// Runs `search` on a thread of its own while the keys, the signals and the opponent are
// looked after (see key_while_searching). `q`, an ending signal or the end of the input
// stop the search and end the game: false then, with the ending noted. The message shown
// before the search is shown again after it.
bool search_live(Play& play, const std::function<void(const std::atomic<bool>&)>& search,
                 const char* busy) {
  const std::string message = play.view.message;
  SearchThread thread(search);
  while (!thread.wait_for(kGlance)) {
    const Event event = screen::next_event(play.match, play.remote, play.signals, kGlance);
    if (event.kind == Event::Kind::ended) {
      play.ending = Ending{caught_signal() == 0, caught_signal()};
      return false;
    }
    if (event.kind == Event::Kind::key && !key_while_searching(play, event, busy)) {
      play.ending = Ending{true, 0};
      return false;
    }
  }
  thread.join();
  play.view.message = message;
  return true;
}

// Lets the computer make its moves until a player at this keyboard is to move. On any
// board but the usual one, where its search can take a while, the board is drawn as it
// stands first, and the keys are looked after while it thinks. False when the game ended
// meanwhile.
bool computer_turn(Play& play) {
  Match& match = play.match;
  if (match.game_over() || match.seat(match.to_move()) != Seat::computer) {
    return true;
  }
  const bool quick = match.variant().is_default();
  if (!quick) {
    draw(play);
  }
  while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
    if (quick) {
      match.computer_move();
      continue;
    }
    int move = kNoMove;
    const auto choose = [&match, &move](const std::atomic<bool>& stop) {
      move = match.choose_move(&stop);
    };
    if (!search_live(play, choose, kComputerBusy)) {
      return false;
    }
    match.play_move(move);
  }
  if (match.game_over()) {
    play.view.message = after_game_text(match);
  }
  return true;
}

// Places the mark of the player at this keyboard at the cursor; it is sent to the opponent
// when the game is played over a network. Where the coach's search can take a while, the
// mark is drawn before the coach judges it. False when the game ended meanwhile.
bool place_at_cursor(Play& play) {
  Match& match = play.match;
  View& view = play.view;
  const bool judge_later = match.coaching() && !match.variant().is_default();
  const int cell = cursor_cell(view, match.rules());
  switch (match.place_cell(cell, judge_later ? Coaching::later : Coaching::now)) {
    case Placed::placed:
      if (judge_later) {
        view.message = kThinking;
        draw(play);
        std::optional<Verdict> verdict;
        const auto judging = [&match, &verdict](const std::atomic<bool>& stop) {
          verdict = match.judgement(&stop);
        };
        const bool judged = search_live(play, judging, kStillThinking);
        view.message.clear();
        if (!judged) {
          if (play.remote.peer != nullptr) {
            match.withdraw();  // never sent: the opponent's board has no such move
          }
          return false;
        }
        match.advise(verdict);
      }
      if (play.remote.peer != nullptr) {
        play.remote.peer->send_move(match.rules(), cell);
      }
      break;
    case Placed::taken:
      view.message = "Taken.";
      break;
    case Placed::outside:
    case Placed::not_playing:
      break;
  }
  return true;
}

// Places the mark of the player at this keyboard on `cell`, the cursor taken there. On the
// ultimate board a cell that may not be played is refused with the reason, the cursor
// left where it is. False when the game ended meanwhile.
bool place_at(Play& play, int cell) {
  const Match& match = play.match;
  if (match.variant().ultimate) {
    if (const std::optional<std::string> refusal = screen::refusal_text(match, cell)) {
      play.view.message = *refusal;
      return true;
    }
  }
  cursor_to(play.view, match.rules(), cell);
  return place_at_cursor(play);
}

// Puts the cursor on the cell the perfect level picks, and names it; a hint that can take
// a while says so first. False when the game ended meanwhile.
bool show_hint(Play& play) {
  Match& match = play.match;
  Pick hint;
  if (match.variant().is_default()) {
    hint = match.hint();
  } else {
    play.view.message = kThinking;
    draw(play);
    const auto search = [&match, &hint](const std::atomic<bool>& stop) {
      hint = match.hint(&stop);
    };
    if (!search_live(play, search, kStillThinking)) {
      return false;
    }
  }
  const int cell = match.rules().cell_of_move(hint.move);
  cursor_to(play.view, match.rules(), cell);
  play.view.message = "Hint: " + cell_name(match.rules(), cell) + hint_proof(hint) + ".";
  return true;
}

// Carries out `key`, read with the board laid out as `layout`, while a game is under way.
// False when the game ended meanwhile.
bool play_key(Play& play, const Key& key, const Layout& layout) {
  Match& match = play.match;
  View& view = play.view;
  view.message.clear();
  bool going = true;
  if (!move_cursor(view, key, match, layout)) {
    switch (key.command) {
      case Command::place_at:
        going = place_at(play, key.cell);
        break;
      case Command::place_here:
        going = place_at_cursor(play);
        break;
      case Command::undo:
        undo(match, view, play.remote.peer);
        break;
      case Command::hint:
        going = show_hint(play);
        break;
      default:
        view.message = key.known ? "" : "No such key.";
        break;
    }
  }
  if (going && match.game_over()) {
    view.message = after_game_text(match);
  }
  return going;
}

// Makes the opponent's move to `cell` that came while the screen showed `view`: at once
// in the game under way, or kept for the next game when it came between games.
void take_move(Match& match, View& view, Remote& remote, int cell) {
  if (match.game_over()) {
    remote.early = cell;
    return;
  }
  place_remote_move(match, cell);
  view.message = match.game_over() ? after_game_text(match) : "";
}

// Starts the next game once a key asks for it, with the opponent's first move when that
// came already.
void start_next_game(Match& match, View& view, Remote& remote) {
  match.next_game();
  view = fresh_view(match);
  if (remote.early) {
    const int cell = *remote.early;
    remote.early.reset();
    take_move(match, view, remote, cell);
  }
}

// Carries out `key` once a game is over: `u` takes the last move back where that works,
// any other key starts the next game. False when the key leaves: the match is over.
bool after_game_key(Play& play, const Key& key) {
  Match& match = play.match;
  if (key.command == Command::undo && can_take_back(match)) {
    if (match.undo()) {
      play.view.message.clear();
    }
    return true;
  }
  if (match.match_over()) {
    return false;
  }
  start_next_game(match, play.view, play.remote);
  return true;
}

// Carries out the key `event`. False when it leaves: `q`, any key once the match is over,
// or the end of the game while a search ran. On the opponent's turn a key gets only a word.
bool key_event(Play& play, const Event& event) {
  const Match& match = play.match;
  const Layout layout = screen::window_layout(match.rules().plan());
  const Key key = screen::key_command(event, layout, match);
  if (key.ignored) {
    return true;
  }
  if (key.command == Command::quit) {
    return false;
  }
  if (!layout.fits) {
    return true;  // the game waits for a larger window
  }
  if (match.game_over()) {
    return after_game_key(play, key);
  }
  if (match.seat(match.to_move()) == Seat::remote) {
    play.view.message = "Wait for the opponent's move.";
    return true;
  }
  return play_key(play, key, layout);
}

// Reads keys and plays them until the player leaves, the match is over and a key is
// pressed, or a signal ends the game. Over a network the opponent's moves are made as
// they come, and the opponent is left as soon as the match is over.
Ending play_keys(Play& play) {
  Match& match = play.match;
  Remote& remote = play.remote;
  for (;;) {
    if (!computer_turn(play)) {
      return *play.ending;
    }
    draw(play);
    if (remote.peer != nullptr && match.match_over()) {
      remote.peer->leave();
      remote.peer = nullptr;
    }
    const Event event = screen::next_event(match, remote, play.signals);
    if (event.kind == Event::Kind::ended) {
      return Ending{caught_signal() == 0, caught_signal()};
    }
    if (event.kind == Event::Kind::move) {
      take_move(match, play.view, remote, event.cell);
    } else if (!key_event(play, event)) {
      return play.ending.value_or(Ending{true, 0});
    }
  }
}

// Leaves on the normal screen the last board, its result, and the score of a match.
void write_summary(const Match& match) {
  std::cout << '\n';
  for (const std::string& line : board_lines(match)) {
    std::cout << line << '\n';
  }
  std::cout << '\n' << (match.game_over() ? result_text(match) : kGameAbandonedText) << '\n';
  if (match.games() > 1) {
    std::cout << score_line(match) << '\n';
  }
  flush_output();
}

// Plays `match` on the terminal of type `type`, with `peer` the opponent over a network
// when there is one: the terminal is taken, and given back exactly as it was however the
// game ends. Nothing when the terminal refuses the screen: the reason is said then.
std::optional<Ending> play_on_terminal(Match& match, const char* type, Peer* peer,
                                       Recorder& recorder) {
  const screen::TerminalModes modes;  // put back last, once ncurses has given the terminal back
  const SignalGuard signals;
  std::optional<screen::Wakeups> wakeups;
  if (peer != nullptr) {
    wakeups.emplace(signals);
  }
  const screen::Session session;
  if (const std::optional<std::string> reason = session.refusal(type)) {
    wrong_command_line(*reason);
    return std::nullopt;
  }
  Remote remote;
  remote.peer = peer;
  remote.wakeups = wakeups ? &*wakeups : nullptr;
  const MatchRecorder recording(recorder, match);  // each game as it is left
  Play play{match, signals, remote, session.colour(), fresh_view(match), std::nullopt};
  return play_keys(play);
}

}  // namespace

int play_full_screen(const MatchPlan& plan, Recorder& recorder) {
  const char* type = std::getenv("TERM");  // NOLINT(concurrency-mt-unsafe): one thread
  // Before an opponent is met: a terminal that cannot play ends nobody's wait.
  if (const std::optional<std::string> reason = screen::unusable_terminal(type)) {
    return wrong_command_line(*reason);
  }
  std::optional<Peer> peer;
  MatchSetup agreed = plan.setup;
  if (plan.meeting) {
    // In lines, before the full screen starts: the meeting's lines on standard output, the
    // dropped callers on standard error, the end of standard input at a terminal watched.
    const Say say = [](const std::string& line) {
      std::cout << line << '\n';
      flush_output();
    };
    const Report report = [](const std::string& line) {
      std::cerr << "tictactoe: " << line << '\n' << std::flush;
    };
    TerminalEnd end(STDIN_FILENO);
    peer = meet_opponent(plan.setup, *plan.meeting, say, report, &end);
    if (!peer) {
      std::cout << kInputEndedText << '\n' << std::flush;
      return kInputEnded;
    }
    agreed = agreed_setup(plan.setup, peer->terms());
  }
  Match match(agreed, plan.seed);
  const std::optional<Ending> ending =
      play_on_terminal(match, type, peer ? &*peer : nullptr, recorder);
  if (!ending) {
    return kWrongCommandLine;
  }
  if (peer) {
    peer->leave();
  }
  if (ending->signal != 0) {
    return signal_status(ending->signal);
  }
  write_summary(match);
  return match.match_over() ? kPlayedToTheEnd : kInputEnded;
}

}  // namespace ttt
