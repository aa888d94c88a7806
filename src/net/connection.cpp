#include "connection.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <utility>

#include "budget.hpp"

namespace ttt {

namespace {

constexpr std::size_t kChunk = 4096;

// True when `error` says that the other side closed the connection, whether or not it
// read everything first.
bool closed(const asio::error_code& error) {
  return error == asio::error::eof || error == asio::error::connection_reset ||
         error == asio::error::broken_pipe || error == asio::error::connection_aborted;
}

// Milliseconds between two looks at an input that cannot be waited on beside a socket.
constexpr int kInputStep = 50;

}  // namespace

std::string wait_text(std::chrono::milliseconds time) {
  if (time.count() % 1000 != 0) {
    return std::to_string(time.count()) + " milliseconds";
  }
  const auto whole = time.count() / 1000;
  return seconds_text(static_cast<double>(whole)) + (whole == 1 ? " second" : " seconds");
}

std::string reason(const asio::error_code& error) {
  std::string text = error.message();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

#ifdef _WIN32

int poll_for(PollFd* fds, std::size_t count, int milliseconds) {
  return WSAPoll(fds, static_cast<ULONG>(count), milliseconds);
}

int last_poll_error() { return WSAGetLastError(); }

const int kInterrupted = WSAEINTR;

#else

int poll_for(PollFd* fds, std::size_t count, int milliseconds) {
  return ::poll(fds, count, milliseconds);
}

int last_poll_error() { return errno; }

const int kInterrupted = EINTR;

#endif

void fill_closed_standard_descriptors() {
#ifndef _WIN32
  for (const int fd : {STDIN_FILENO, STDERR_FILENO}) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
      continue;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
#endif
}

int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

void tune(tcp::socket& socket) {
  asio::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  socket.set_option(asio::socket_base::keep_alive(true), ignored);
}

Connection::Connection(const Timeouts& timeouts)
    : Connection(std::make_shared<asio::io_context>(), timeouts) {}

Connection::Connection(std::shared_ptr<asio::io_context> io, const Timeouts& timeouts)
    : io_(std::move(io)), timeouts_(timeouts), last_sent_(Clock::now()), last_heard_(last_sent_) {}

void Connection::send(const std::string& line) {
  asio::error_code error;
  asio::write(socket_, asio::buffer(line), error);
  if (closed(error)) {
    throw Closed();
  }
  if (error) {
    throw Fault("lost the connection (" + reason(error) + ")");
  }
  last_sent_ = Clock::now();
}

Connection::Ready Connection::wait(const InputWatch* other, Clock::time_point deadline) {
  for (;;) {
    std::array<PollFd, 2> fds{};
    fds[0].fd = socket_.native_handle();
    fds[0].events = POLLIN;
    std::size_t count = 1;
    int milliseconds = milliseconds_until(deadline);
    // An input that cannot be waited on beside a socket (a Windows console or pipe): the
    // socket is waited on in short steps, and the input looked at between them.
    const int input = other != nullptr ? other->descriptor() : -1;
    if (other != nullptr && input < 0) {
      if (other->ready()) {
        return Ready::other;
      }
      milliseconds = std::min(milliseconds, kInputStep);
    }
    if (input >= 0) {
      fds[1].fd = static_cast<decltype(PollFd::fd)>(input);  // a SOCKET on Windows
      fds[1].events = POLLIN;
      count = 2;
    }
    const int ready = poll_for(fds.data(), count, milliseconds);
    if (ready < 0 && last_poll_error() == kInterrupted) {
      continue;
    }
    if (ready < 0) {
      throw Fault("could not be watched (" +
                  reason({last_poll_error(), asio::error::get_system_category()}) + ")");
    }
    // The other descriptor first: a peer that never stops sending must not keep the
    // player's own input waiting. What the peer sent stays for the next wait.
    if (count == 2 && fds[1].revents != 0) {
      return Ready::other;
    }
    if (fds[0].revents != 0) {
      return Ready::socket;
    }
    if (ready == 0 && milliseconds_until(deadline) == 0) {
      return Ready::timeout;
    }
  }
}

void Connection::fill() {
  std::array<char, kChunk> chunk{};
  asio::error_code error;
  const std::size_t count = socket_.read_some(asio::buffer(chunk), error);
  if (closed(error)) {
    throw Closed();
  }
  if (error) {
    throw Fault("lost the connection (" + reason(error) + ")");
  }
  received_.append(chunk.data(), count);
}

std::optional<std::string> Connection::take_line() {
  const std::size_t end = received_.find('\n');
  if ((end == std::string::npos ? received_.size() : end + 1) > kMaxLineLength) {
    throw Fault("sent a line longer than " + std::to_string(kMaxLineLength) + " bytes");
  }
  if (end == std::string::npos) {
    return std::nullopt;
  }
  std::string line = received_.substr(0, end);
  received_.erase(0, end + 1);
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  last_heard_ = Clock::now();
  return line;
}

std::optional<std::string> Connection::read_line(Clock::time_point deadline) {
  for (;;) {
    if (auto line = take_line()) {
      return line;
    }
    if (wait(nullptr, deadline) == Ready::timeout) {
      return std::nullopt;
    }
    fill();
  }
}

std::optional<Message> Connection::buffered_message() {
  if (held_) {
    return std::exchange(held_, std::nullopt);
  }
  return received_message();
}

std::optional<Message> Connection::received_message() {
  while (auto line = take_line()) {
    std::optional<Message> message = parse_message(*line, move_axes_);
    if (!message) {
      throw Fault("sent a line that is not part of the protocol");
    }
    if (message->verb == Verb::bye) {
      throw Fault("left the game");
    }
    if (message->verb != Verb::alive) {
      return message;
    }
  }
  return std::nullopt;
}

std::optional<Message> Connection::arrived_message() {
  if (wait(nullptr, Clock::now()) == Ready::socket) {
    fill();
  }
  return buffered_message();
}

Clock::time_point Connection::keep_alive() {
  const Clock::time_point now = Clock::now();
  // Silence is judged by whole lines: bytes that never make one do not keep a peer alive.
  // A line that arrived while this side was busy elsewhere counts: what is waiting is read
  // before the peer is judged.
  if (now - last_heard_ >= timeouts_.silence) {
    if (wait(nullptr, now) == Ready::socket) {
      fill();
    }
    if (received_.find('\n') == std::string::npos) {
      throw Fault("has sent no line for " + wait_text(timeouts_.silence));
    }
    last_heard_ = now;
  }
  if (now - last_sent_ >= timeouts_.heartbeat) {
    send(alive_line());
  }
  return std::min(last_heard_ + timeouts_.silence, last_sent_ + timeouts_.heartbeat);
}

void Connection::wait_holding_move(const InputWatch& other) {
  for (;;) {
    while (std::optional<Message> message = received_message()) {
      if (message->verb != Verb::move) {
        throw Fault("sent a line that is not part of the protocol");
      }
      if (held_) {
        throw Fault("moved out of turn");
      }
      held_ = message;
    }
    switch (wait(&other, keep_alive())) {
      case Ready::socket:
        fill();
        break;
      case Ready::other:
        return;
      case Ready::timeout:
        break;
    }
  }
}

std::optional<Message> Connection::next_message(const InputWatch* other,
                                                std::optional<Clock::time_point> until) {
  for (;;) {
    if (std::optional<Message> message = buffered_message()) {
      return message;
    }
    const Clock::time_point check = keep_alive();
    switch (wait(other, until ? std::min(check, *until) : check)) {
      case Ready::socket:
        fill();
        break;
      case Ready::other:
        return std::nullopt;
      case Ready::timeout:
        if (until && Clock::now() >= *until) {
          return std::nullopt;
        }
        break;
    }
  }
}

void Connection::close(bool linger) noexcept {
  asio::error_code ignored;
  asio::write(socket_, asio::buffer(goodbye_line()), ignored);
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  const Clock::time_point deadline = Clock::now() + timeouts_.farewell;
  try {
    // A peer that keeps sending is not waited for past the deadline.
    while (linger && Clock::now() < deadline && wait(nullptr, deadline) == Ready::socket) {
      fill();
      received_.clear();
    }
  } catch (const Fault&) {
    // It closed or failed: either way it is gone.
  }
  socket_.close(ignored);
}

}  // namespace ttt
