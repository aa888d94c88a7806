// The line protocol between two games (doc/protocol.md): its messages read and written,
// its limits and its waits. No sockets here: the network layer carries the lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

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
// `size` and `games` (`offer` tells the host's form from the guest's); a move carries `row`
// and `column`, counted from 1.
struct Message {
  Verb verb = Verb::bye;
  int version = 0;
  bool offer = false;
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
std::string alive_line();
std::string goodbye_line();

}  // namespace ttt
