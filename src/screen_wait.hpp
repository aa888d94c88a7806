// What the full screen waits on: the signals held back while it plays, the descriptor
// that wakes the network layer's wait, and the wait for a key, a signal or a move.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <optional>
#include <utility>

#include "match.hpp"
#include "peer.hpp"

namespace ttt::screen {

// The signals that end the game, and those that ncurses handles itself (a new window
// size, a suspend): all are held back except while the game waits for a key.
constexpr std::array kHeldSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP};
constexpr std::size_t kEndingSignals = 4;  // the first four of kHeldSignals

// While it lives: the ending signals only note their number, and every held signal
// waits until the game waits for a key, so that none is lost between a check and a
// blocking wait. Puts the handlers and the signal mask back as they were.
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

 private:
  std::array<struct sigaction, kHeldSignals.size()> saved_{};
  sigset_t previous_{};
  sigset_t open_{};
  sigset_t held_{};
};

// The number of the ending signal that came since the last SignalGuard began, or 0.
int caught_signal();

// One descriptor that can be read while standard input can, or while a held signal waits
// to be let through: what the network layer watches beside its connection, so that a key
// or a signal ends its wait. The signals are never read from it, only let through.
class Wakeups {
 public:
  explicit Wakeups(const SignalGuard& signals);
  Wakeups(const Wakeups&) = delete;
  Wakeups& operator=(const Wakeups&) = delete;
  Wakeups(Wakeups&&) = delete;
  Wakeups& operator=(Wakeups&&) = delete;
  ~Wakeups() { close_all(); }

  // The descriptor to wait on.
  [[nodiscard]] int descriptor() const { return either_; }

 private:
  void close_all();

  int signals_;
  int either_;
};

// The opponent over a network while the match goes on, and what is watched beside it.
struct Remote {
  Peer* peer = nullptr;  // none without a network, and none once the match is over
  const Wakeups* wakeups = nullptr;
  std::optional<std::pair<int, int>> early;  // the next game's first move, come before its key
};

// What one wait ended with: the opponent's move, the end of the input, or neither (a key
// may be ready, or a held signal came).
struct Woken {
  std::optional<std::pair<int, int>> move;
  bool input_ended = false;
};

// Waits once, with no key ready, for the next key, signal or move. Waits in ppoll with the
// held signals let through (beside the connection, in the network layer's wait): no
// processor time is used meanwhile.
Woken wait_beside_keys(const Match& match, Remote& remote, const SignalGuard& signals);

}  // namespace ttt::screen
