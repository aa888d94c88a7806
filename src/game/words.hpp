// What the front ends say of a match: the names of the sides, the board as lines of text,
// the result, the score and the coach's words. The line front end and the full screen say
// them alike, so they are worded here once.
#pragma once

#include <string>
#include <vector>

#include "game.hpp"
#include "match.hpp"

namespace ttt {

// Said when standard input ends before a network match could begin, and (with the
// second) when it ends in the middle of a game.
constexpr const char* kInputEndedText = "Input ended.";
constexpr const char* kGameAbandonedText = "Game abandoned.";

// The name of the ultimate board's small board `board` (0 to 8, row by row): "top-left",
// "top", "top-right", "left", "middle", "right", "bottom-left", "bottom", "bottom-right".
const char* small_board_name(int board);

// Where the side to move may play on the ultimate board: "Play in the top-right board." or
// "Play in any open board."; empty once the game is over.
std::string play_in_text(const UltimateBoard& board);

// The small boards closed so far, said under the ultimate board, a line for each side that
// won one and one for the full ones: "X won the top-left and middle boards.", "O won the
// right board.", "The bottom board is full."; none while every board is open.
std::vector<std::string> closed_boards_lines(const UltimateBoard& board);

// Why the empty `cell` of the ultimate board may not be played now: "That cell is in the
// middle board: play in the top-right board.", its board named as won where it is ("That
// cell is in the middle board, which X won: play in any open board.").
std::string outside_board_text(const UltimateBoard& board, int cell);

// True when both marks are played at this keyboard: the sides are then named by their
// marks.
bool two_players(const Match& match);

// True when one side is played at the other end of a network connection: the sides are
// then "You" and "Opponent".
bool over_network(const Match& match);

// The board of `match` as it stands, one line of text a row of cells (" X | O |   ") with
// a rule ("---+---+---") between two rows.
std::vector<std::string> board_lines(const Match& match);

// The same board with the numbers of its rows down the left and of its columns across the
// top, for the boards whose numbers go past 3: "   1   2   3   4" above rows such as
// "1  X | O | ~ | ~ ", the rules between them set in to match.
std::vector<std::string> numbered_board_lines(const Match& match);

// The board of a cube, `match` being played on one: each of its layers numbered as a flat
// board's numbers are, "Layer N" above it, the layers side by side or, when `stacked`, one
// under another with an empty line between two.
std::vector<std::string> layer_board_lines(const Match& match, bool stacked);

// The computer's level as the options name it: "easy", "medium" or "perfect".
const char* level_name(Level level);

// The coach's name for the mover of `mark`: "Your move", or "Player X's move" with two
// players.
std::string mover_name(const Match& match, char mark);

// The finished game's result: "Player won.", "Computer won.", "Player X won.",
// "Player O won.", "You won.", "Opponent won." or "DRAW".
std::string result_text(const Match& match);

// Which game of a match it is, game `number` of `count`: "Game 2 of 5".
std::string game_number_text(int number, int count);

// "Score after K of N games: ..." over the games finished so far.
std::string score_line(const Match& match);

// A cell as the players name it, (row, column) counted from 0: "row R, column C".
std::string cell_name(int row, int column);
// The cell `cell` of `game` named by its coordinates, one an axis, counted from 1: "row R,
// column C", on a cube "layer L, row R, column C".
std::string cell_name(const Game& game, int cell);

// A move made, as the replay and the review name it, counted from 1: "Move 5: X, row 2,
// column 3", on a cube "Move 5: X, layer 1, row 2, column 3".
std::string numbered_move_text(const Game& game, int number, int cell);

// What a hint adds to its cell's name on the boards whose search is bounded by time:
// ", a proved win", ", a proved draw", ", every move loses" or ", not proved"; nothing
// elsewhere, where every move is exact.
std::string hint_proof(const Pick& hint);

// The coach's words for `verdict`, said of `mover` ("Your move", "Player X's move"): one
// line that starts "Coach: " and names the better cell as "row R, column C". Without a
// game, on a flat board; with one, the cell named as cell_name(game, cell) names it.
std::string coach_line(const Verdict& verdict, const std::string& mover);
std::string coach_line(const Game& game, const Verdict& verdict, const std::string& mover);

// What the better cell of `verdict` would have done: "row R, column C would have drawn".
std::string better_cell_text(const Verdict& verdict);
std::string better_cell_text(const Game& game, const Verdict& verdict);

// The same said shorter, the cell first and no mover: "Coach: row R, column C would have
// drawn.", for where the whole line does not fit.
std::string short_coach_line(const Verdict& verdict);
std::string short_coach_line(const Game& game, const Verdict& verdict);

}  // namespace ttt
