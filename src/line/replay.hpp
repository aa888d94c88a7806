// Going over the games of a record in lines, move by move.
#pragma once

#include <iosfwd>
#include <string>

#include "record.hpp"

namespace ttt {

// Shows each game of the record `path`, move by move, in lines: at a
// terminal one move at a time, Enter for the next; to a pipe all of them. Returns the exit
// status: kInputEnded when the input ended at a terminal before the last move.
int replay_games(const std::string& path);

// Shows game `number` of `count` of a record on `out`, move by move under its title, each
// move named and the board drawn after it, then the recorded result. At a terminal (when
// `terminal`, `out` writing to standard output) each move on a screen of its own after
// Enter; false when the input ends first.
bool replay_game(std::ostream& out, const GameRecord& game, int number, int count, bool terminal);

}  // namespace ttt
