#include "remote_seat.hpp"

#include <array>

#include "network_error.hpp"

namespace ttt {

void place_remote_move(Match& match, int row, int column) {
  place_remote_move(match, match.rules().cell(std::array{row, column}));
}

void place_remote_move(Match& match, int cell) {
  if (!match.game_over() && match.seat(match.to_move()) != Seat::remote) {
    throw NetworkError("the opponent moved out of turn");
  }
  switch (match.place_cell(cell)) {
    case Placed::placed:
      return;
    case Placed::outside:
      // An empty cell of the board that the rules refuse lies in a small board of the
      // ultimate board that the opponent was not free to play in.
      throw NetworkError(cell >= 0 && cell < match.rules().cells()
                             ? "the opponent moved outside the small boards open to it"
                             : "the opponent moved outside the board");
    case Placed::taken:
      throw NetworkError("the opponent moved onto a taken cell");
    case Placed::not_playing:
      break;
  }
  throw NetworkError("the opponent moved after the game was over");
}

}  // namespace ttt
