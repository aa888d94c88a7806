// The network layer: a connection to the opponent's game that carries the protocol's lines,
// and the checks on every line that arrives. No drawing, no keys, no rules.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "options.hpp"
#include "protocol.hpp"

namespace ttt {

class Connection;

// Takes a line to tell the player about the connection, without "tictactoe: ".
using Report = std::function<void(const std::string&)>;

// The opponent at the other end of a connection whose greetings have been exchanged, and
// the match that the host set. Every wait sends heartbeats and watches the peer; anything
// the protocol does not allow at that point throws NetworkError.
class Peer {
 public:
  explicit Peer(std::unique_ptr<Connection> connection, const Variant& variant, int games);
  Peer(Peer&& other) noexcept;
  Peer& operator=(Peer&& other) noexcept;
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  ~Peer();

  // The number of games in the match, and its board, as the host set them.
  [[nodiscard]] int games() const { return games_; }
  [[nodiscard]] const Variant& variant() const { return variant_; }

  // `settings` with the match as the host set it: its games and its board. Both sides
  // build their Match from these.
  [[nodiscard]] Settings agreed(Settings settings) const;

  // Sends this side's move, row and column counted from 0.
  void send_move(int row, int column);

  // Waits for the opponent's move and returns its row and column, counted from 0 (not
  // checked against the board: that is the rules' business).
  std::pair<int, int> receive_move();

  // Waits for the opponent's move as receive_move does, or until `fd` has something to
  // read: the move when it came first, nothing when `fd` did.
  std::optional<std::pair<int, int>> receive_move_or_input(int fd);

  // Waits until `fd` has something to read, the opponent staying silent meanwhile.
  void wait_for_input(int fd);

  // Waits until `fd` has something to read, between two games: the opponent's first move
  // of the next game may come meanwhile, and waits to be read (and checked) then.
  void wait_between_games(int fd);

  // Says goodbye and closes, giving the other side a moment to close too. Never throws.
  void leave() noexcept;

 private:
  std::unique_ptr<Connection> connection_;
  Variant variant_;
  int games_;
};

// Listens for an opponent. While it waits, connections that do not greet as a tictactoe
// client within the greeting time are dropped, each with a line for `report`.
class Listener {
 public:
  explicit Listener(const Endpoint& endpoint);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  Listener(Listener&&) = delete;
  Listener& operator=(Listener&&) = delete;
  ~Listener();

  // The port listened on: the system's choice when port 0 was asked for.
  [[nodiscard]] std::uint16_t port() const;

  // Waits for an opponent who greets correctly, offering a match of `games` on `variant`,
  // and stops listening once one has. When `input` (a terminal's file descriptor, or -1)
  // ends first, stops listening and returns nothing; input typed meanwhile is left for the
  // game.
  std::optional<Peer> accept(const Variant& variant, int games, const Report& report,
                             int input = -1);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Connects to the host at `endpoint` and exchanges greetings, learning the match, its
// board included, from the host's.
Peer join(const Endpoint& endpoint);

// Reads a file descriptor (standard input) for a stream, keeping `peer` watched while each
// read waits: a failure of the peer is thrown from the read as NetworkError.
class WatchedInput : public std::streambuf {
 public:
  WatchedInput(Peer& peer, int fd) : peer_(peer), fd_(fd) {}

  // Between games the opponent's next move is held for the game instead of being a fault.
  void hold_moves(bool holding) { holding_ = holding; }

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;
  Peer& peer_;
  int fd_;
  bool holding_ = false;
  bool ended_ = false;
  std::array<char, kBufferSize> buffer_{};
};

}  // namespace ttt
