// What a key asks of the full screen, whichever terminal it came from.
#pragma once

#include "variant.hpp"

namespace ttt::screen {

// The Escape key's character: a key that asks for nothing.
constexpr char32_t kEscape = 27;

// What a key asks for in a game.
enum class Command {
  none,
  up,
  down,
  left,
  right,
  to_column,
  previous_layer,  // on a cube, the same row and column a layer before
  next_layer,      // ... or after
  place_here,
  place_at,
  undo,
  hint,
  quit,
  resize
};

struct Key {
  Command command = Command::none;
  int row = 0;           // the place on the plan of place_at's cell
  int column = 0;        // the same, or the column of to_column
  bool ignored = false;  // true for what asks for nothing: Escape, a release, a click off the board
  bool known = true;     // false for a key with no meaning
  int cell = kNoCell;    // the cell of place_at
};

// What a key asks for while the games of a record are shown.
enum class Step { none, back, forward, first, last, previous_game, next_game, leave, ignored };

// True on the flat 3 x 3 boards, where the digits 1-9 stand for the cells; on the others,
// cubes too, a digit takes the cursor to its column.
bool digits_place(const Variant& variant);

}  // namespace ttt::screen
