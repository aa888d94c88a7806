#include "peer.hpp"

#include <optional>
#include <string>
#include <utility>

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

// The opponent's next move, as its line gave it, or nothing when `input` (if any) could be
// read first.
std::optional<Message> next_move(Connection& connection, const InputWatch* input) {
  try {
    std::optional<Message> message = connection.next_message(input);
    if (!message) {
      return std::nullopt;
    }
    if (message->verb != Verb::move) {
      throw Fault("sent a line that is not part of the protocol");
    }
    return message;
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

}  // namespace

Peer::Peer(std::unique_ptr<Connection> connection, const Terms& terms)
    : connection_(std::move(connection)), terms_(terms) {
  connection_->expect_move_axes(static_cast<int>(make_game(terms_.variant)->axes().size()));
}
Peer::Peer(Peer&&) noexcept = default;
Peer& Peer::operator=(Peer&&) noexcept = default;

Peer::~Peer() {
  if (connection_) {
    connection_->close(false);
  }
}

void Peer::send_move(const Game& game, int cell) { send_move_line(move_line(game, cell)); }

void Peer::send_move_line(const std::string& line) {
  try {
    // A move that came ahead of this one is out of turn, however the input was read.
    if (const std::optional<Message> early = connection_->arrived_message()) {
      throw Fault(untimely(*early));
    }
    connection_->send(line);
  } catch (const Fault& fault) {
    throw NetworkError(opponent_words(fault));
  }
}

int Peer::receive_move(const Game& game) {
  return move_cell(game, *next_move(*connection_, nullptr));
}

std::optional<int> Peer::receive_move_or_input(const Game& game, const InputWatch& input) {
  const std::optional<Message> move = next_move(*connection_, &input);
  return move ? std::optional{move_cell(game, *move)} : std::nullopt;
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
