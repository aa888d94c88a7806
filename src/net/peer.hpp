// The opponent over a connection whose greetings have been exchanged: the moves sent and
// received, and the waits for the player's input that keep the opponent watched.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "input_watch.hpp"
#include "network_error.hpp"
#include "terms.hpp"

namespace ttt {

class Connection;

// The opponent at the other end of a connection whose greetings have been exchanged, and
// the terms of the match that the host set. Every wait sends heartbeats and watches the
// peer; anything the protocol does not allow at that point throws NetworkError. The input
// that a wait watches is the front end's, and is left to it to read.
class Peer {
 public:
  Peer(std::unique_ptr<Connection> connection, const Terms& terms);
  Peer(Peer&& other) noexcept;
  Peer& operator=(Peer&& other) noexcept;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer();

  // The match as the host set it: its board and its number of games. Both sides build
  // their match from these.
  [[nodiscard]] const Terms& terms() const { return terms_; }

  // Sends this side's move, row and column counted from 0.
  void send_move(int row, int column);

  // Waits for the opponent's move and returns its row and column, counted from 0 (not
  // checked against the board: that is the rules' business).
  std::pair<int, int> receive_move();

  // Waits for the opponent's move as receive_move does, or until `input` can be read: the
  // move when it came first, nothing when the input did.
  std::optional<std::pair<int, int>> receive_move_or_input(const InputWatch& input);

  // Waits until `input` (or nothing, when null) can be read, or until `until` when given,
  // the opponent staying silent meanwhile: heartbeats go out and come in, and anything else
  // the opponent sends is a fault.
  void wait_for_input(const InputWatch* input,
                      std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

  // Waits until `input` can be read, between two games: the opponent's first move of the
  // next game may come meanwhile, and waits to be read (and checked) then.
  void wait_between_games(const InputWatch& input);

  // Says goodbye and closes, giving the other side a moment to close too. Never throws.
  void leave() noexcept;

 private:
  std::unique_ptr<Connection> connection_;
  Terms terms_;
};

}  // namespace ttt
