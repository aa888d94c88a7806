// The full screen's input: the next key, mouse click or opponent's move, and what a key
// asks for on the board in play.
#pragma once

#include <chrono>
#include <cwchar>
#include <optional>
#include <utility>

#include "match.hpp"
#include "screen_command.hpp"
#ifdef _WIN32
#include "screen_console_input.hpp"
#endif
#include "screen_layout.hpp"
#include "screen_wait.hpp"
#include "variant.hpp"

namespace ttt::screen {

// What ended a wait: a key, the opponent's move, the end of the game by a signal or by
// the end of the input, or the end of the time that the wait was given.
struct Event {
  enum class Kind { key, move, ended, idle };
  Kind kind = Kind::ended;
  bool function_key = false;   // a key that curses names (an arrow, the mouse), not a character
  wint_t character = 0;        // the character, or the function key's code
  std::pair<int, int> cell{};  // the opponent's move
#ifdef _WIN32
  ConsoleRecord record;  // the console's input record that a key or click came as
#endif
};

// The next key or move, or the end once an ending signal has come or the input has ended.
// Given `patience`, the wait ends after about that long with nothing (Kind::idle); the
// opponent must be silent then (it is this side's turn, while a search runs), and a move
// is a fault.
Event next_event(const Match& match, Remote& remote, const SignalGuard& signals,
                 std::optional<std::chrono::milliseconds> patience = std::nullopt);

// What the key `event` asks for on a board of `variant`'s shape laid out as `layout`; a
// mouse button is read from curses (on Windows, from the console's record).
Key key_command(const Event& event, const Layout& layout, const Variant& variant);

// What a key asks for while the games of a record are shown.
enum class Step { none, back, forward, first, last, previous_game, next_game, leave, ignored };

// What the key `event` asks for while a record is shown: the arrows left and right (h, l,
// Space, Enter) step back and forth, Home and End (g, G) jump to the game's first and last
// move, up and down (k, j, Page Up, Page Down) go to the previous and the next game, q leaves.
Step replay_step(const Event& event);

}  // namespace ttt::screen
