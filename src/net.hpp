// The network layer: a connection to the opponent's game, the line protocol spoken over it
// (doc/protocol.md) and the checks on every line that arrives. No drawing, no keys, no rules.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>

#include "options.hpp"

namespace ttt {

constexpr int kProtocolVersion = 1;
// The longest line either side may send, its line break included.
constexpr std::size_t kMaxLineLength = 64;

// The network or the opponent failed: what() says what happened, in plain words, and
// never repeats what the opponent sent.
class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The protocol's waits. TICTACTOE_NET_TIME_DIVISOR=N in the environment divides each of
// them by N (1 to 1000), so that the tests need not wait for them in full.
struct Timeouts {
  std::chrono::milliseconds connect;    // to reach the host
  std::chrono::milliseconds greeting;   // for the other side's greeting
  std::chrono::milliseconds heartbeat;  // at most this long without sending a line
  std::chrono::milliseconds silence;    // a peer this long silent is gone
  std::chrono::milliseconds farewell;   // for the other side to close at the end
};
Timeouts network_timeouts();

enum class Verb { hello, move, alive, bye };

// One line of the protocol, read. A greeting carries `version`, and from the host also
// `size` and `games`; a move carries `row` and `column`, counted from 1.
struct Message {
  Verb verb = Verb::bye;
  int version = 0;
  int size = 0;
  int games = 0;
  int row = 0;
  int column = 0;
};

// Reads one line, without its line break. Nothing when the line is not a message of the
// protocol; a greeting of another version is read as far as its version only.
std::optional<Message> parse_message(std::string_view line);

// The lines this side sends, line break included.
std::string host_greeting(int games);
std::string guest_greeting();
std::string move_line(int row, int column);

class Connection;

// The opponent at the other end of a connection whose greetings have been exchanged.
// Every wait sends heartbeats and watches the peer; anything the protocol does not allow
// at that point throws NetworkError.
class Peer {
 public:
  explicit Peer(std::unique_ptr<Connection> connection, int games);
  Peer(Peer&&) noexcept;
  Peer& operator=(Peer&&) noexcept;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer();

  // The number of games in the match, as the host set it.
  [[nodiscard]] int games() const { return games_; }

  // Sends this side's move, row and column counted from 0.
  void send_move(int row, int column);

  // Waits for the opponent's move and returns its row and column, counted from 0 (not
  // checked against the board: that is the rules' business).
  std::pair<int, int> receive_move();

  // Waits until `fd` has something to read, the opponent staying silent meanwhile.
  void wait_for_input(int fd);

  // Says goodbye and closes, giving the other side a moment to close too. Never throws.
  void leave() noexcept;

 private:
  std::unique_ptr<Connection> connection_;
  int games_;
};

// Listens for an opponent. While it waits, connections that do not greet as a tictactoe
// client within the greeting time are dropped, each with a line for `report`.
class Listener {
 public:
  explicit Listener(const Endpoint& endpoint);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener();

  // The port listened on: the system's choice when port 0 was asked for.
  [[nodiscard]] std::uint16_t port() const;

  // Waits for an opponent who greets correctly, offering a match of `games`, and stops
  // listening once one has.
  Peer accept(int games, const std::function<void(const std::string&)>& report);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Connects to the host at `endpoint` and exchanges greetings.
Peer join(const Endpoint& endpoint);

// Reads a file descriptor (standard input) for a stream, keeping `peer` watched while each
// read waits: a failure of the peer is thrown from the read as NetworkError.
class WatchedInput : public std::streambuf {
 public:
  WatchedInput(Peer& peer, int fd) : peer_(peer), fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;
  Peer& peer_;
  int fd_;
  std::array<char, kBufferSize> buffer_{};
};

}  // namespace ttt
