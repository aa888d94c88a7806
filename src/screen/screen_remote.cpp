// The full screen's wait on the opponent over a network, whatever waits beside it.
#include <chrono>
#include <optional>

#include "screen_wait.hpp"

namespace ttt::screen {

namespace {

// True when the opponent may send a move now: on its turn, or between games before its
// first move of the next one has come.
bool opponent_may_move(const Match& match, const Remote& remote) {
  if (match.game_over()) {
    return !match.match_over() && !remote.early;
  }
  return match.seat(match.to_move()) == Seat::remote;
}

}  // namespace

std::optional<int> wait_on_opponent(const Match& match, Remote& remote,
                                    std::optional<std::chrono::milliseconds> patience) {
  std::optional<int> move;
  if (patience) {
    remote.peer->wait_for_input(remote.wakeups, std::chrono::steady_clock::now() + *patience);
  } else if (opponent_may_move(match, remote)) {
    move = remote.peer->receive_move_or_input(match.rules(), *remote.wakeups);
  } else {
    remote.peer->wait_for_input(remote.wakeups);
  }
  return move;
}

}  // namespace ttt::screen
