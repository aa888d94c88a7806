// What the full screen waits on: the signals held back while it plays, the watch that
// wakes the network layer's wait, and the wait for a key, a signal or a move.
#pragma once

#include <array>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#ifdef TICTACTOE_WAIT_WITH_POLL
#include <thread>
#endif

#include "input_watch.hpp"
#include "match.hpp"
#include "peer.hpp"

namespace ttt::screen {

#ifdef _WIN32

// While it lives: Ctrl-C, Ctrl-Break and the console's closing no longer end the program at
// once but are noted by a console control handler, as the ending signals are elsewhere,
// and wake the wait for a key. The handler goes with it.
class SignalGuard {
 public:
  SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  SignalGuard(SignalGuard&&) = delete;
  SignalGuard& operator=(SignalGuard&&) = delete;
  ~SignalGuard();
};

// What ended the game since the last SignalGuard began, numbered as the signal that ends
// it elsewhere (Ctrl-C 2, as SIGINT; Ctrl-Break 21, as SIGBREAK; the console closed 1, as
// SIGHUP), or 0.
int caught_signal();

// What the network layer's waits watch beside the connection: looked at between their
// short steps, they end once the console holds input records or an ending has been noted.
class Wakeups : public InputWatch {
 public:
  explicit Wakeups(const SignalGuard& /*signals*/) {}

  // None: the console cannot be waited on beside a socket.
  [[nodiscard]] int descriptor() const override { return -1; }
  [[nodiscard]] bool ready() const override;
};

#else

// The signals that end the game, and those that ncurses handles itself (a new window
// size, a suspend): all are held back except while the game waits for a key.
constexpr std::array kHeldSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP};
constexpr std::size_t kEndingSignals = 4;  // the first four of kHeldSignals

// While it lives: the ending signals only note their number, and every held signal
// waits until the game waits for a key, so that none is lost between a check and a
// blocking wait. Puts the handlers and the signal mask back as they were.
//
// Where the system has no signalfd and ppoll (TICTACTOE_WAIT_WITH_POLL), a signal let
// through also writes its number to a self-pipe, so that a wait that began just after the
// signal came still wakes.
class SignalGuard {
 public:
  SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  SignalGuard(SignalGuard&&) = delete;
  SignalGuard& operator=(SignalGuard&&) = delete;
  ~SignalGuard();

  // The signal mask to wait with: every held signal let through.
  [[nodiscard]] const sigset_t& open() const { return open_; }
  // The signals held back.
  [[nodiscard]] const sigset_t& held_signals() const { return held_; }
#ifdef TICTACTOE_WAIT_WITH_POLL
  // The self-pipe's end to wait on, or -1 when it could not be made.
  [[nodiscard]] int wakeup() const { return pipe_[0]; }
#endif

 private:
  std::array<struct sigaction, kHeldSignals.size()> saved_{};
  sigset_t previous_{};
  sigset_t open_{};
  sigset_t held_{};
#ifdef TICTACTOE_WAIT_WITH_POLL
  std::array<int, 2> pipe_{-1, -1};  // read end, write end
#endif
};

// The number of the ending signal that came since the last SignalGuard began, or 0.
int caught_signal();

// One descriptor that can be read while standard input can, or while a held signal waits
// to be let through: what the network layer watches beside its connection, so that a key
// or a signal ends its wait. The signals are never read from it, only let through.
//
// With TICTACTOE_WAIT_WITH_POLL it is the signal guard's self-pipe, the held signals are
// let through during the network layer's wait, and a thread of its own, which takes no
// signal, writes to the pipe once standard input can be read after each arm().
class Wakeups : public InputWatch {
 public:
  explicit Wakeups(const SignalGuard& signals);
  Wakeups(const Wakeups&) = delete;
  Wakeups& operator=(const Wakeups&) = delete;
  Wakeups(Wakeups&&) = delete;
  Wakeups& operator=(Wakeups&&) = delete;
  ~Wakeups() override { close_all(); }

  // The descriptor to wait on.
  [[nodiscard]] int descriptor() const override { return either_; }
  // True when it can be read now.
  [[nodiscard]] bool ready() const override;
#ifdef TICTACTOE_WAIT_WITH_POLL
  // Empties the self-pipe, and has the thread watch standard input until it can be read.
  void arm() const;
#endif

 private:
  void close_all();

#ifdef TICTACTOE_WAIT_WITH_POLL
  std::array<int, 2> requests_{-1, -1};  // arm() to the thread: read end, write end
  std::thread watcher_;
#else
  int signals_;
#endif
  int either_;
};

#endif

// The opponent over a network while the match goes on, and what is watched beside it.
struct Remote {
  Peer* peer = nullptr;  // none without a network, and none once the match is over
  const Wakeups* wakeups = nullptr;
  std::optional<int> early;  // the next game's first move (a cell), come before its key
};

// Waits on the opponent and on the wake-ups together, as the network layer
// waits: for the opponent's move while it may send one (on its turn, or between games
// before its first move of the next one has come), else with the opponent silent; given
// `patience`, for that long at most, the opponent silent. The move's cell, if it came first.
std::optional<int> wait_on_opponent(const Match& match, Remote& remote,
                                    std::optional<std::chrono::milliseconds> patience);

// What one wait ended with: the opponent's move, the end of the input, or neither (a key
// may be ready, or a held signal came, or the time given ran out).
struct Woken {
  std::optional<int> move;  // its cell
  bool input_ended = false;
};

// Waits once, with no key ready, for the next key, signal or move, or for `patience` when
// given: then the opponent is to stay silent (a move is a fault). Waits in ppoll (or poll
// and the self-pipe) with the held signals let through (beside the connection, in the
// network layer's wait): no processor time is used meanwhile. On Windows it waits on the
// console's input and on the noted ending together (beside the connection, in the network
// layer's short steps).
Woken wait_beside_keys(const Match& match, Remote& remote, const SignalGuard& signals,
                       std::optional<std::chrono::milliseconds> patience = std::nullopt);

// Waits once, with no key ready and no opponent, for the next key or signal: the end of the
// input then.
Woken wait_for_keys(const SignalGuard& signals);

}  // namespace ttt::screen
