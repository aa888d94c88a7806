// The seat played at the other end of a network connection: its moves come from there and
// are checked against this side's own copy of the rules.
#pragma once

#include "match.hpp"

namespace ttt {

// Makes the opponent's move to `cell` of the match's rules (kNoCell for a move off the
// board), checked against our own copy of the rules: NetworkError when the match does not
// allow it (on the ultimate board, a cell outside the small boards the last move left open
// included), or it is not the opponent's turn.
void place_remote_move(Match& match, int cell);
// The same for the move to (row, column), counted from 0.
void place_remote_move(Match& match, int row, int column);

}  // namespace ttt
