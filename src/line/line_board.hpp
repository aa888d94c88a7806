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

// What is said above the first board of a game, the usual board's empty: the rule ("4 in a
// row wins"), on a cube with its shape ("4x4x4 board, 4 in a row wins").
std::string board_rule(const Match& match);

}  // namespace ttt
