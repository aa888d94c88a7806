// The search as first written: the line scan walks each family of lines from a table,
// and the search asks it at every visit. Kept as the yardstick for the benchmarks.
#pragma once

#include "board.hpp"

namespace ttt::reference {

char check_win(const Board& board);
int negamax(Board& board, char to_move, char other);
int find_best_move(Board& board, char own, char opponent);

}  // namespace ttt::reference
