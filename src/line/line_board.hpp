// The board as the line front end draws it, in a game's transcript and in a replay's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match.hpp"

namespace ttt {

// True on the usual 3 x 3 board, drawn and worded as it always was: bare, no rule said.
bool usual_board(const Match& match);

// The lines that draw the board of `match` as it stands: the usual board bare, any other
// flat board with its numbers, a cube as its layers numbered side by side, or one under
// another when a terminal `width` columns wide is too narrow for them side by side.
std::vector<std::string> line_board(const Match& match, std::optional<int> width);

// The board as a transcript draws it: line_board's lines and, on the ultimate board, an
// empty line and what the grid alone does not say: the small boards won or full
// (closed_boards_lines) and, while the game goes on, where the next move may go
// ("Play in the top-right board.").
std::vector<std::string> drawn_board(const Match& match, std::optional<int> width);

// What is said above the first board of a game, the usual board's empty: the rule ("4 in a
// row wins"), on a cube and the ultimate board with its shape ("4x4x4 board, 4 in a row
// wins", "Ultimate board, 3 small boards in a row win").
std::string board_rule(const Match& match);

}  // namespace ttt
