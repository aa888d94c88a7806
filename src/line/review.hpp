// Going over the moves of a record as the coach would have: each move that changed the
// game's value, proved by the perfect level's search within the think time.
#pragma once

#include <string>
#include <vector>

#include "record.hpp"
#include "ultimate_engine.hpp"

namespace ttt {

// What the review says of `game`, one line a move that changed its value ("Move 7: X, row 1,
// column 3 turned a draw into a loss; row 2, column 2 would have drawn."), one for each move
// whose value the search could not prove within `think_seconds`, and a closing line when
// no mistake was found: "No mistakes." or, when some moves were not proved, "No mistakes
// proved.".
std::vector<std::string> review_lines(const GameRecord& game, double think_seconds);

// review_lines of a game on the ultimate board, each move weighed by `engine`: the value
// before it and the value after it, half of `think_seconds` each, a mistake only where both
// are proved.
std::vector<std::string> ultimate_review_lines(const GameRecord& game, UltimateEngine& engine,
                                               double think_seconds);

// Reviews each game of the record `path` on standard output, under its title, each move
// searched within `think_seconds`. Returns the exit status.
int review_games(const std::string& path, double think_seconds);

}  // namespace ttt
