// One TCP connection that carries the protocol's lines: sending, reading whole lines within
// the length limit, heartbeats and the silence limit, and waiting on it (and on the input
// that the front end watches beside it) with deadlines. The network layer's own part;
// nothing else includes it.
#pragma once

#include <asio.hpp>

#ifndef _WIN32
#include <poll.h>
#endif

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "input_watch.hpp"
#include "protocol.hpp"

namespace ttt {

using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;

// Something a connection did that the protocol does not allow, said as what "it" did, so
// that the caller can name the other side: "the opponent", "a connection from ...".
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The other side closed the connection.
class Closed : public Fault {
 public:
  Closed() : Fault("left the game") {}
};

// "10 seconds", or "500 milliseconds" for a wait shortened for the tests.
std::string wait_text(std::chrono::milliseconds time);

// The system's words for `error`, without the trailing full stop and line break that some
// systems add.
std::string reason(const asio::error_code& error);

// poll() on sockets, and on the input watched beside them where the system allows it.
#ifdef _WIN32
using PollFd = WSAPOLLFD;
#else
using PollFd = pollfd;
#endif
int poll_for(PollFd* fds, std::size_t count, int milliseconds);
// The reason the last poll_for failed, and the one that means "try again".
int last_poll_error();
extern const int kInterrupted;

// Milliseconds from now to `deadline`, for poll: 0 once it has passed.
int milliseconds_until(Clock::time_point deadline);

// Opens /dev/null on standard input and standard error where they are closed, before any
// socket is made: no connection can then take their numbers, to be read as the keyboard
// or to be sent error text, and a closed input reads as ended. Standard output is left
// as it is, so that writing to it still fails as it should.
void fill_closed_standard_descriptors();

// Turns on the options a game's connection wants: lines go out at once, and the system
// watches a connection that has gone quiet.
void tune(tcp::socket& socket);

class Connection {
 public:
  enum class Ready { socket, other, timeout };

  explicit Connection(const Timeouts& timeouts);
  // A connection whose socket shares `io` with others (a host's callers share the
  // listener's), so that each costs the system one descriptor only.
  Connection(std::shared_ptr<asio::io_context> io, const Timeouts& timeouts);

  asio::io_context& io() { return *io_; }
  tcp::socket& socket() { return socket_; }

  // Sends one line, its line break included.
  void send(const std::string& line);

  // Waits until the socket has something to read, `other` (or nothing, when null) can be
  // read, or `deadline` passes.
  Ready wait(const InputWatch* other, Clock::time_point deadline);

  // Reads what has arrived, once wait() said it can be read.
  void fill();

  // The next whole line that has arrived, without its line break (and a CR before it);
  // nothing while none has.
  std::optional<std::string> take_line();

  // The next line, waiting for it until `deadline`; nothing when the deadline passes first.
  std::optional<std::string> read_line(Clock::time_point deadline);

  // The next message other than a heartbeat, sending this side's heartbeats meanwhile;
  // nothing when `other` became readable first, or `until` passed first. A goodbye is a
  // fault.
  std::optional<Message> next_message(const InputWatch* other,
                                      std::optional<Clock::time_point> until = std::nullopt);

  // Waits until `other` is readable, sending heartbeats meanwhile, and holds one move that
  // arrives for next_message or arrived_message to give. Anything else but heartbeats, or
  // a second move, is a fault.
  void wait_holding_move(const InputWatch& other);

  // The next message other than a heartbeat that has already arrived, read without
  // waiting; nothing when none has. A goodbye is a fault.
  std::optional<Message> arrived_message();

  // From now on a move has `axes` numbers, one on each axis of the match's game; before,
  // kFlatMoveAxes. A move with another count is not a line of the protocol.
  void expect_move_axes(int axes) { move_axes_ = axes; }

  // Says goodbye, stops sending, and when `linger`, waits a moment for the other side to
  // close too, so that no line in flight is lost to a reset. Never throws.
  void close(bool linger) noexcept;

 private:
  std::shared_ptr<asio::io_context> io_;
  tcp::socket socket_{*io_};
  Timeouts timeouts_;
  std::string received_;         // what arrived and is not yet a whole line
  std::optional<Message> held_;  // a move that came while it was waited for no move
  Clock::time_point last_sent_;
  Clock::time_point last_heard_;
  int move_axes_ = kFlatMoveAxes;

  // The next message other than a heartbeat: the one held, else among the whole lines
  // received.
  std::optional<Message> buffered_message();
  // The same among the whole lines received only.
  std::optional<Message> received_message();

  // Checks that the peer has not been silent for too long and sends a heartbeat when one
  // is due; the time of the next such check.
  Clock::time_point keep_alive();
};

}  // namespace ttt
