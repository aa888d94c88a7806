// The games at the console: the loop that alternates the moves, the board drawing, the
// move entry, the coach and the announcements.
#pragma once

#include <optional>
#include <string>

#include "opponent.hpp"
#include "options.hpp"

namespace ttt {

// Exit statuses.
constexpr int kPlayedToTheEnd = 0;
constexpr int kInputEnded = 1;
constexpr int kWrongCommandLine = 2;
constexpr int kCannotWrite = 3;

// The coach's line on a move to the cell `move` (a move code), given every cell's score
// for the mover just before it: the cell that find_best_move would have picked, and what
// the move gave away, said of `mover` ("Your move"). Nothing when no cell was better.
std::optional<std::string> coach_line(const CellScores& scores, int move, const std::string& mover);

// Plays the games that `settings` ask for, reading the moves from standard input and
// writing to standard output. Returns kPlayedToTheEnd or kInputEnded; throws WriteError
// when standard output cannot be written.
int play(const Settings& settings);

}  // namespace ttt
