// The full screen's input: the next key, mouse click or opponent's move, and what a key
// asks for on the board in play.
#pragma once

#include <chrono>
#include <cwchar>
#include <optional>
#include <utility>

#include "match.hpp"
#include "screen_layout.hpp"
#include "screen_wait.hpp"
#include "variant.hpp"

namespace ttt::screen {

// What a key asks for.
enum class Command {
  none,
  up,
  down,
  left,
  right,
  to_column,
  place_here,
  place_at,
  undo,
  hint,
  quit,
  resize
};

struct Key {
  Command command = Command::none;
  int row = 0;           // the cell of place_at
  int column = 0;        // the cell of place_at, the column of to_column
  bool ignored = false;  // true for what asks for nothing: Escape, a release, a click off the board
  bool known = true;     // false for a key with no meaning
};

// What ended a wait: a key, the opponent's move, the end of the game by a signal or by
// the end of the input, or the end of the time that the wait was given.
struct Event {
  enum class Kind { key, move, ended, idle };
  Kind kind = Kind::ended;
  bool function_key = false;   // a key that curses names (an arrow, the mouse), not a character
  wint_t character = 0;        // the character, or the function key's code
  std::pair<int, int> cell{};  // the opponent's move
};

// The next key or move, or the end once an ending signal has come or the input has ended.
// Given `patience`, the wait ends after about that long with nothing (Kind::idle); the
// opponent must be silent then (it is this side's turn, while a search runs), and a move
// is a fault.
Event next_event(const Match& match, Remote& remote, const SignalGuard& signals,
                 std::optional<std::chrono::milliseconds> patience = std::nullopt);

// What the key `event` asks for on a board of `variant`'s shape laid out as `layout`; a
// mouse button is read from curses.
Key key_command(const Event& event, const Layout& layout, const Variant& variant);

// True on the 3 x 3 boards, where the digits 1-9 stand for the cells; on the others a digit
// takes the cursor to its column.
bool digits_place(const Variant& variant);

}  // namespace ttt::screen
