// The full screen's waits: the signal guard, the wake-up descriptor beside the
// connection, and one wait for a key, a signal or the opponent's move.
#include "screen_wait.hpp"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <ctime>

namespace ttt::screen {

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set by the handler
volatile std::sig_atomic_t caught_signal_number = 0;

extern "C" void note_signal(int signal_number) { caught_signal_number = signal_number; }

// True when standard input, which poll found ready, has ended or failed: it is hung up,
// or ready with nothing to read.
bool input_ended(const pollfd& input) {
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
    return true;
  }
  int waiting = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): ioctl's interface is variadic
  const int failed = ioctl(STDIN_FILENO, FIONREAD, &waiting);
  return failed != 0 || waiting == 0;
}

// True when the opponent may send a move now: on its turn, or between games before its
// first move of the next one has come.
bool opponent_may_move(const Match& match, const Remote& remote) {
  if (match.game_over()) {
    return !match.match_over() && !remote.early;
  }
  return match.seat(match.to_move()) == Seat::remote;
}

// Waits on standard input and the connection together, the connection watched as the
// network layer watches it; the opponent's move, if it came first. Held signals that
// came meanwhile stay held: the caller lets them through.
std::optional<std::pair<int, int>> watch(const Match& match, Remote& remote) {
  std::optional<std::pair<int, int>> move;
  if (opponent_may_move(match, remote)) {
    move = remote.peer->receive_move_or_input(remote.wakeups->descriptor());
  } else {
    remote.peer->wait_for_input(remote.wakeups->descriptor());
  }
  return move;
}

}  // namespace

SignalGuard::SignalGuard() {
  caught_signal_number = 0;
  struct sigaction noting {};
  noting.sa_handler = note_signal;  // no SA_RESTART: the wait ends at once
  sigemptyset(&noting.sa_mask);
  sigset_t held;
  sigemptyset(&held);
  for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
    sigaction(kHeldSignals[i], i < kEndingSignals ? &noting : nullptr, &saved_[i]);
    sigaddset(&held, kHeldSignals[i]);
  }
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
  held_ = held;
  open_ = previous_;
  for (const int signal_number : kHeldSignals) {
    sigdelset(&open_, signal_number);
  }
}

SignalGuard::~SignalGuard() {
  for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
    sigaction(kHeldSignals[i], &saved_[i], nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

int caught_signal() { return caught_signal_number; }

Wakeups::Wakeups(const SignalGuard& signals)
    : signals_(signalfd(-1, &signals.held_signals(), SFD_CLOEXEC | SFD_NONBLOCK)),
      either_(epoll_create1(EPOLL_CLOEXEC)) {
  for (const int watched : {STDIN_FILENO, signals_}) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = watched;
    if (watched < 0 || either_ < 0 || epoll_ctl(either_, EPOLL_CTL_ADD, watched, &event) != 0) {
      close_all();
      throw NetworkError("cannot watch the keys beside the connection");
    }
  }
}

void Wakeups::close_all() {
  for (const int owned : {either_, signals_}) {
    if (owned >= 0) {
      close(owned);
    }
  }
}

Woken wait_beside_keys(const Match& match, Remote& remote, const SignalGuard& signals) {
  if (remote.peer != nullptr) {
    if (auto move = watch(match, remote)) {
      return Woken{.move = move};
    }
  }
  const timespec now{};
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const bool ended =
      ppoll(&input, 1, remote.peer != nullptr ? &now : nullptr, &signals.open()) > 0 &&
      input_ended(input);
  return Woken{.move = std::nullopt, .input_ended = ended};
}

}  // namespace ttt::screen
