// Going over the games of a record in lines, move by move.
#pragma once

#include <string>

namespace ttt {

// Shows each game of the record `path`, move by move, in lines: at a
// terminal one move at a time, Enter for the next; to a pipe all of them. Returns the exit
// status: kInputEnded when the input ended at a terminal before the last move.
int replay_games(const std::string& path);

}  // namespace ttt
