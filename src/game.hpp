// The line front end: the games at the console as a transcript of lines and prompts, in
// every mode. The rules come from the match; this reads the moves and writes the text.
#pragma once

#include <string>

#include "board.hpp"
#include "exit_status.hpp"  // for the files that still find the statuses here
#include "match.hpp"
#include "network_error.hpp"
#include "options.hpp"

namespace ttt {

// Draws the board of `match` on standard output, as it stands: an empty line, then its rows
// with their separators, one cell a column, then a line break.
void write_board(const Match& match);

// The coach's name for the mover of `mark`: "Your move", or "Player X's move" with two
// players.
std::string mover_name(const Match& match, char mark);

// The finished game's result: "Player won.", "Computer won.", "Player X won.",
// "Player O won." or "DRAW".
std::string result_text(const Match& match);

// "Score after K of N games: ..." over the games finished so far.
std::string score_line(const Match& match);

// Makes the opponent's move to (row, column), checked against our own copy of the rules:
// NetworkError when the match does not allow it.
void place_remote_move(Match& match, int row, int column);

// Plays the games that `settings` ask for, reading the moves from standard input and
// writing to standard output; over a network, the opponent's moves come from the
// connection. Returns kPlayedToTheEnd or kInputEnded; throws WriteError when standard
// output cannot be written, ReadError when standard input cannot be read, and
// NetworkError when the network or the opponent fails.
int play(const Settings& settings);

}  // namespace ttt
