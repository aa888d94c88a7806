// The full screen's cursor on the game's plan: where a cell puts it, and where the keys that
// move it take it, as the window shows the board (a cube's layers side by side or one under
// another).
#pragma once

#include "game.hpp"
#include "match.hpp"
#include "screen_canvas.hpp"
#include "screen_command.hpp"
#include "screen_layout.hpp"

namespace ttt::screen {

// The cell a cursor starts on in a game of `rules`: the one in the middle of each axis (the
// first of the middle two where an axis is even: on 4x4x4 layer 2, row 2, column 2), or,
// where the game has no such cell, the one in the middle of its plan.
int starting_cell(const Game& rules);

// Puts the cursor on the place of `cell` on the plan of `rules`.
void cursor_to(View& view, const Game& rules, int cell);

// The cell under the cursor on the plan of `rules`; kNoCell for none.
int cursor_cell(const View& view, const Game& rules);

// Moves the cursor as `key` asks on the board of `rules` laid out as `layout`: the arrows
// one cell that way as the window shows it (across to the next layer at a layer's edge,
// side by side or one under another), a digit to that column, [ ] to the same row and
// column of the layer before or after; false when the key asks for something else.
bool move_cursor(View& view, const Key& key, const Game& rules, const Layout& layout);

// Moves the cursor as `key` asks in the game of `match` laid out as `layout`: as above, but
// on the ultimate board while the game goes on among the cells that the side to move may
// play alone: an arrow to the nearest such cell that way (as the plan's places are reached
// above), a digit to that column of the cursor's row where it may be played, or the reason
// why not in the message.
bool move_cursor(View& view, const Key& key, const Match& match, const Layout& layout);

// On the ultimate board while the game goes on, puts the cursor, when it is on no cell the
// side to move may play, on the one nearest the middle of the board the move must go to (of
// the grid when it may go to several), the first such cell on a tie. It stays otherwise.
void keep_cursor_playable(View& view, const Match& match);

}  // namespace ttt::screen
