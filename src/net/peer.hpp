// The opponent over a connection whose greetings have been exchanged: the moves sent and
// received, and the waits for the keyboard that keep the opponent watched.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "network_error.hpp"
#include "terms.hpp"

namespace ttt {

class Connection;

#ifdef _WIN32
// For the waits below on Windows, a stand-in for the descriptor to watch: while a wait is
// given it, it looks at `check` between its short steps, as it looks at standard input
// otherwise, and ends once `check` is true. The full screen watches the console's input
// records and its Ctrl-C so. Each call replaces the check of the one before.
int checked_input(bool (*check)());
#endif

// The opponent at the other end of a connection whose greetings have been exchanged, and
// the terms of the match that the host set. Every wait sends heartbeats and watches the
// peer; anything the protocol does not allow at that point throws NetworkError.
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

  // Waits for the opponent's move as receive_move does, or until `fd` has something to
  // read: the move when it came first, nothing when `fd` did.
  std::optional<std::pair<int, int>> receive_move_or_input(int fd);

  // Waits until `fd` (or -1 for nothing) has something to read, or until `until` when given,
  // the opponent staying silent meanwhile: heartbeats go out and come in, and anything else
  // the opponent sends is a fault.
  void wait_for_input(int fd,
                      std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

  // Waits until `fd` has something to read, between two games: the opponent's first move
  // of the next game may come meanwhile, and waits to be read (and checked) then.
  void wait_between_games(int fd);

  // Reads up to `size` bytes of `fd` (standard input) once a wait above said it can be
  // read, as read() does: the count read, 0 at its end, -1 on an error with errno set.
  // The waits may have read ahead of it (on Windows), so its reads come through here.
  static long read_input(int fd, char* buffer, std::size_t size);

  // Says goodbye and closes, giving the other side a moment to close too. Never throws.
  void leave() noexcept;

 private:
  std::unique_ptr<Connection> connection_;
  Terms terms_;
};

}  // namespace ttt
