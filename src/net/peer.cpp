#include "peer.hpp"

#include <string>

#include "connection.hpp"
#include "protocol.hpp"

namespace ttt {

namespace {

// The opponent's fault, in words: "the opponent left the game".
std::string opponent_words(const Fault& fault) {
  return std::string("the opponent ") + fault.what();
}

// What the peer did, sending `message` while it was not its turn to send one.
const char* untimely(const Message& message) {
  return message.verb == Verb::move ? "moved out of turn"
                                    : "sent a line that is not part of the protocol";
}

// The opponent's next move, row and column counted from 0, or nothing when `input` (if
// any) could be read first.
std::optional<std::pair<int, int>> next_move(Connection& connection, const InputWatch* input) {
  try {
    const std::optional<Message> message = connection.next_message(input);
    if (!message) {
      return std::nullopt;
    }
    if (message->verb != Verb::move) {
      throw Fault("sent a line that is not part of the protocol");
    }
    return std::pair{message->row - 1, message->column - 1};
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

}  // namespace

Peer::Peer(std::unique_ptr<Connection> connection, const Terms& terms)
    : connection_(std::move(connection)), terms_(terms) {}
Peer::Peer(Peer&&) noexcept = default;
Peer& Peer::operator=(Peer&&) noexcept = default;

Peer::~Peer() {
  if (connection_) {
    connection_->close(false);
  }
}

void Peer::send_move(int row, int column) {
  try {
    // A move that came ahead of this one is out of turn, however the input was read.
    if (const std::optional<Message> early = connection_->arrived_message()) {
      throw Fault(untimely(*early));
    }
    connection_->send(move_line(row, column));
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

std::pair<int, int> Peer::receive_move() { return *next_move(*connection_, nullptr); }

std::optional<std::pair<int, int>> Peer::receive_move_or_input(const InputWatch& input) {
  return next_move(*connection_, &input);
}

void Peer::wait_for_input(const InputWatch* input,
                          std::optional<std::chrono::steady_clock::time_point> until) {
  try {
    const std::optional<Message> message = connection_->next_message(input, until);
    if (message) {
      throw Fault(untimely(*message));
    }
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

void Peer::wait_between_games(const InputWatch& input) {
  try {
    connection_->wait_holding_move(input);
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

void Peer::leave() noexcept {
  if (connection_) {
    connection_->close(true);
    connection_.reset();
  }
}

}  // namespace ttt
