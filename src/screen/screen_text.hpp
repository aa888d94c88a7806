// The full screen's lines of text below the board, worded from the match: the status, the
// message, the coach and the legend of the keys. Text alone, with no terminal: where each
// line goes is screen_layout's, and drawing it is screen_draw's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match.hpp"

namespace ttt::screen {

// Whose move it is and the mark they play, or the result; on the ultimate board while the
// game goes on, where the move may go; the level; on any game but the usual one its rule
// ("4 in a row loses"); the game and the score in a match: parts set apart by two spaces,
// which a narrow window puts on lines of their own.
std::string status_text(const Match& match);

// Why the side to move may not play `cell` of the ultimate board, and where it may: "Taken.",
// "The top-left board is closed.  Play in the middle board." or "No move in the top board
// now.  Play in any open board."; nothing when it may play there.
std::optional<std::string> refusal_text(const Match& match, int cell);

// The coach's word on the last move made at this keyboard, or an empty line.
std::string coach_text(const Match& match);

// The status, `message` (a blank line when empty) and the coach's word fitted to `room` lines of
// `width` columns, block by block; when the coach's word is cut, it is said in its short form, the
// cell first.
std::vector<std::vector<std::string>> text_blocks(const Match& match, const std::string& message,
                                                  int width, int room);

// The keys that work at this point (undo not over a network, where it is refused), for the
// bottom line: the longest wording that fits in `room` columns, down to one that fits the
// smallest window.
std::string legend_text(const Match& match, int room);

// What is shown below the status once a game is over.
std::string after_game_text(const Match& match);

// True when `u` can take back the last move of a game that is over: against the computer,
// not over a network. The legend offers it exactly then.
bool can_take_back(const Match& match);

}  // namespace ttt::screen
