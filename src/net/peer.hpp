// The opponent over a connection whose greetings have been exchanged: the moves sent and
// received, and the waits for the player's input that keep the opponent watched.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "game.hpp"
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

  // Sends this side's move to `cell` of `game`, the game of the terms: one number on each
  // of its axes.
  void send_move(const Game& game, int cell);

  // Waits for the opponent's move and returns its cell of `game`, the game of the terms;
  // kNoCell when the move names none (not checked further: that is the rules' business).
  int receive_move(const Game& game);

  // Waits for the opponent's move as receive_move does, or until `input` can be read: the
  // move when it came first, nothing when the input did.
  std::optional<int> receive_move_or_input(const Game& game, const InputWatch& input);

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
  // Sends the move line `line`, unless a move came ahead of it.
  void send_move_line(const std::string& line);

  std::unique_ptr<Connection> connection_;
  Terms terms_;
};

}  // namespace ttt
