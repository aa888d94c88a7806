// The full screen's waits: the signal guard, the wake-ups watched beside the connection,
// and one wait for a key, a signal or the opponent's move.
#include "screen_wait.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef TICTACTOE_WAIT_WITH_POLL
#include <fcntl.h>

#include <cerrno>
#include <system_error>
#else
#include <sys/epoll.h>
#include <sys/signalfd.h>

#include <ctime>
#endif

namespace ttt::screen {

namespace {

// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set by the handler
volatile std::sig_atomic_t caught_signal_number = 0;

#ifdef TICTACTOE_WAIT_WITH_POLL

constexpr std::size_t kDeferredSignals = kHeldSignals.size() - kEndingSignals;
// Written to the self-pipe when standard input can be read; the signals write their number.
constexpr unsigned char kInputReady = 0;

// The self-pipe's write end while a SignalGuard lives, or -1.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): read by the handlers
volatile std::sig_atomic_t wakeup_writer = -1;

// For each held signal that does not end the game: whether it came while let through.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): set by the handler
std::array<volatile std::sig_atomic_t, kDeferredSignals> deferred{};

// Writes `byte` to the self-pipe; a full pipe wakes its reader already. Safe in a handler.
void write_wakeup(unsigned char byte) {
  const int saved_errno = errno;
  [[maybe_unused]] const ssize_t written = write(wakeup_writer, &byte, 1);
  errno = saved_errno;
}

extern "C" void note_signal(int signal_number) {
  caught_signal_number = signal_number;
  write_wakeup(static_cast<unsigned char>(signal_number));
}

// A new window size or a suspend, noted while let through and handed on once held again.
extern "C" void defer_signal(int signal_number) {
  for (std::size_t i = 0; i < kDeferredSignals; ++i) {
    if (kHeldSignals[kEndingSignals + i] == signal_number) {
      deferred[i] = 1;
    }
  }
  write_wakeup(static_cast<unsigned char>(signal_number));
}

// Restarted calls: with the self-pipe no wait needs to be interrupted, and the network
// layer's reads and writes must not be.
constexpr int kHandlerFlags = SA_RESTART;

// A pipe whose ends do not block and are not inherited, or {-1, -1}.
std::array<int, 2> quiet_pipe() {
  std::array<int, 2> ends{-1, -1};
  if (pipe(ends.data()) != 0) {
    return {-1, -1};
  }
  for (const int end : ends) {
    // NOLINTBEGIN(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
    // NOLINTEND(cppcoreguidelines-pro-type-vararg)
  }
  return ends;
}

// Reads the self-pipe empty: what it held has been acted on.
void drain(int reader) {
  std::array<unsigned char, 64> bytes{};
  ssize_t got = 0;
  do {
    got = read(reader, bytes.data(), bytes.size());
  } while (got > 0);
}

// While it lives, the held signals are let through as ppoll lets them through: the ending
// ones to the guard's handler, the others only noted (a signal let through before the wait
// begins must wake it through the pipe), and handed to their own handlers (ncurses', or the
// defaults) at its end, once held again.
class LetThrough {
 public:
  explicit LetThrough(const SignalGuard& signals);
  LetThrough(const LetThrough&) = delete;
  LetThrough& operator=(const LetThrough&) = delete;
  LetThrough(LetThrough&&) = delete;
  LetThrough& operator=(LetThrough&&) = delete;
  ~LetThrough();

 private:
  const SignalGuard& signals_;
  std::array<struct sigaction, kDeferredSignals> own_{};
  sigset_t holding_{};
};

LetThrough::LetThrough(const SignalGuard& signals) : signals_(signals) {
  struct sigaction deferring {};
  deferring.sa_handler = defer_signal;
  deferring.sa_flags = kHandlerFlags;
  sigemptyset(&deferring.sa_mask);
  for (std::size_t i = 0; i < kDeferredSignals; ++i) {
    sigaction(kHeldSignals[kEndingSignals + i], &deferring, &own_[i]);
  }
  pthread_sigmask(SIG_SETMASK, &signals.open(), &holding_);
}

LetThrough::~LetThrough() {
  pthread_sigmask(SIG_SETMASK, &holding_, nullptr);
  bool any = false;
  for (std::size_t i = 0; i < kDeferredSignals; ++i) {
    sigaction(kHeldSignals[kEndingSignals + i], &own_[i], nullptr);
    if (deferred[i] != 0) {
      deferred[i] = 0;
      static_cast<void>(raise(kHeldSignals[kEndingSignals + i]));  // pending until let through
      any = true;
    }
  }
  if (any) {
    pthread_sigmask(SIG_SETMASK, &signals_.open(), nullptr);
    pthread_sigmask(SIG_SETMASK, &holding_, nullptr);
  }
}

// Writes kInputReady to the self-pipe once standard input can be read, after each byte
// read from `requests`; returns when the other end of `requests` is closed.
void watch_input(int requests) {
  std::array<pollfd, 2> fds{{{STDIN_FILENO, POLLIN, 0}, {requests, POLLIN, 0}}};
  unsigned char request = 0;
  while (read(requests, &request, 1) == 1) {
    fds[0].revents = 0;
    if (poll(fds.data(), fds.size(), -1) > 0 && fds[0].revents != 0) {
      write_wakeup(kInputReady);
    }
  }
}

// Polls standard input and the self-pipe, the held signals let through meanwhile; true
// when standard input is ready, its poll entry then in `input`.
bool poll_input(pollfd& input, int milliseconds, const SignalGuard& signals) {
  drain(signals.wakeup());
  std::array<pollfd, 2> fds{{input, {signals.wakeup(), POLLIN, 0}}};
  {
    const LetThrough through(signals);
    if (poll(fds.data(), fds.size(), milliseconds) <= 0) {
      return false;
    }
  }
  input = fds[0];
  return input.revents != 0;
}

#else

extern "C" void note_signal(int signal_number) { caught_signal_number = signal_number; }

constexpr int kHandlerFlags = 0;  // no SA_RESTART: the wait ends at once

// ppoll on standard input with the held signals let through, for up to `milliseconds` (or
// for as long as it takes, when negative); true when it is ready.
bool poll_input(pollfd& input, int milliseconds, const SignalGuard& signals) {
  constexpr long kMilli = 1000;
  constexpr long kNanosPerMilli = 1000000;
  const timespec patience{milliseconds / kMilli, (milliseconds % kMilli) * kNanosPerMilli};
  return ppoll(&input, 1, milliseconds < 0 ? nullptr : &patience, &signals.open()) > 0;
}

#endif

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

// Waits on standard input and the connection together, the connection watched as the
// network layer watches it; the opponent's move, if it came first. Given `patience`, for
// that long at most, the opponent silent meanwhile. Held signals that came meanwhile stay
// held: the caller lets them through.
std::optional<int> watch(const Match& match, Remote& remote,
                         [[maybe_unused]] const SignalGuard& signals,
                         std::optional<std::chrono::milliseconds> patience) {
#ifdef TICTACTOE_WAIT_WITH_POLL
  remote.wakeups->arm();
  const LetThrough through(signals);  // noted only: handed on as it ends
#endif
  return wait_on_opponent(match, remote, patience);
}

}  // namespace

SignalGuard::SignalGuard()
#ifdef TICTACTOE_WAIT_WITH_POLL
    : pipe_(quiet_pipe())
#endif
{
  caught_signal_number = 0;
#ifdef TICTACTOE_WAIT_WITH_POLL
  wakeup_writer = pipe_[1];
#endif
  struct sigaction noting {};
  noting.sa_handler = note_signal;
  noting.sa_flags = kHandlerFlags;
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
#ifdef TICTACTOE_WAIT_WITH_POLL
  wakeup_writer = -1;
  for (const int end : pipe_) {
    if (end >= 0) {
      close(end);
    }
  }
#endif
}

int caught_signal() { return caught_signal_number; }

#ifdef TICTACTOE_WAIT_WITH_POLL

Wakeups::Wakeups(const SignalGuard& signals) : requests_(quiet_pipe()), either_(signals.wakeup()) {
  const char* const failure = "cannot watch the keys beside the connection";
  if (either_ < 0 || requests_[0] < 0) {
    close_all();
    throw NetworkError(failure);
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
  fcntl(requests_[0], F_SETFL, fcntl(requests_[0], F_GETFL) & ~O_NONBLOCK);  // the thread waits
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);  // the thread takes no signal
  try {
    watcher_ = std::thread(watch_input, requests_[0]);
  } catch (const std::system_error&) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close_all();
    throw NetworkError(failure);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Wakeups::arm() const {
  drain(either_);
  const unsigned char request = 1;
  [[maybe_unused]] const ssize_t written = write(requests_[1], &request, 1);
}

void Wakeups::close_all() {
  if (requests_[1] >= 0) {
    close(requests_[1]);  // the thread's read ends
  }
  if (watcher_.joinable()) {
    watcher_.join();
  }
  if (requests_[0] >= 0) {
    close(requests_[0]);
  }
}

#else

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

#endif

bool Wakeups::ready() const {
  pollfd either{either_, POLLIN, 0};
  return poll(&either, 1, 0) > 0;
}

namespace {

// Waits up to `milliseconds` (-1: for as long as it takes) for a key or a held signal.
Woken wait_on_keys(int milliseconds, const SignalGuard& signals) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const bool ended = poll_input(input, milliseconds, signals) && input_ended(input);
  return Woken{.move = std::nullopt, .input_ended = ended};
}

}  // namespace

Woken wait_beside_keys(const Match& match, Remote& remote, const SignalGuard& signals,
                       std::optional<std::chrono::milliseconds> patience) {
  if (remote.peer != nullptr) {
    if (auto move = watch(match, remote, signals, patience)) {
      return Woken{.move = move};
    }
  }
  int milliseconds = -1;  // for as long as it takes
  if (remote.peer != nullptr) {
    milliseconds = 0;  // the connection's wait has waited already
  } else if (patience) {
    milliseconds = static_cast<int>(patience->count());
  }
  return wait_on_keys(milliseconds, signals);
}

Woken wait_for_keys(const SignalGuard& signals) { return wait_on_keys(-1, signals); }

}  // namespace ttt::screen
