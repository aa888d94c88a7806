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

std::pair<int, int> Peer::receive_move() { return *receive_move_or_input(-1); }

std::optional<std::pair<int, int>> Peer::receive_move_or_input(int fd) {
  try {
    const std::optional<Message> message = connection_->next_message(fd);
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

void Peer::wait_for_input(int fd, std::optional<std::chrono::steady_clock::time_point> until) {
  try {
    const std::optional<Message> message = connection_->next_message(fd, until);
    if (message) {
      throw Fault(untimely(*message));
    }
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

void Peer::wait_between_games(int fd) {
  try {
    connection_->wait_holding_move(fd);
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

long Peer::read_input(int fd, char* buffer, std::size_t size) {
  return ttt::read_input(fd, buffer, size);
}

void Peer::leave() noexcept {
  if (connection_) {
    connection_->close(true);
    connection_.reset();
  }
}

}  // namespace ttt
