// The full screen's one map of keys: what each key asks for in a game and while a record is
// shown, and how the legends and --help name it. Both readers (curses, and the Windows
// console) give their keys as the codes below, and translate them through this map alone,
// so that a key asks the same on either system and the words that name it cannot disagree.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "screen_command.hpp"
#include "screen_layout.hpp"
#include "variant.hpp"

namespace ttt::screen {

// A key as the readers give it: the character it typed, or a name below for one that types
// none (past Unicode's last character, so that no character is taken for one).
using KeyCode = char32_t;

namespace keys {
constexpr KeyCode kFirstName = 0x110000;
constexpr KeyCode kUp = kFirstName;
constexpr KeyCode kDown = kFirstName + 1;
constexpr KeyCode kLeft = kFirstName + 2;
constexpr KeyCode kRight = kFirstName + 3;
constexpr KeyCode kEnter = kFirstName + 4;  // the keypad's; the main Enter types '\r' or '\n'
constexpr KeyCode kBackspace = kFirstName + 5;
constexpr KeyCode kHome = kFirstName + 6;
constexpr KeyCode kEnd = kFirstName + 7;
constexpr KeyCode kPageUp = kFirstName + 8;
constexpr KeyCode kPageDown = kFirstName + 9;
constexpr KeyCode kClick = kFirstName + 10;   // the left mouse button pressed
constexpr KeyCode kResize = kFirstName + 11;  // a new window size
// What asks for nothing: the mouse but a press of its left button, a key held only with
// others (Shift, Ctrl, Alt, the locks).
constexpr KeyCode kPassedOver = kFirstName + 12;
constexpr KeyCode kOther = kFirstName + 13;  // any other key that types nothing
}  // namespace keys

// A key read: its code, and for a click the window's line and column under the mouse.
struct Press {
  KeyCode key = keys::kOther;
  int y = 0;
  int x = 0;
};

// The legend's forms, from the longest to the shortest, that name a key: bits of Forms.
using Forms = unsigned;
constexpr Forms kLongForm = 1;
constexpr Forms kMiddleForm = 2;
constexpr Forms kShortForm = 4;
constexpr Forms kEveryForm = kLongForm | kMiddleForm | kShortForm;
constexpr Forms kNotOnThisBoard = 8;  // the key does not hold on this kind of board
constexpr Forms kOnACube = 16;        // the key holds on a cube alone

// One row of the game's keys: the keys from `first` to `last`, what they ask for, and how the
// legend and the help name them (nullptr where they are not named). Keys named alike sit
// side by side, and are named once.
struct GameBinding {
  KeyCode first;
  KeyCode last;
  Command command;
  const char* name;     // in the legend; "{N}" stands for the board's last column
  Forms placing;        // the legend's forms naming it where the digits place (3 x 3)
  Forms columns;        // ... where a digit takes the cursor to its column
  const char* help;     // in --help
  const char* meaning;  // in --help: what the keys beside it named alike do
};

// One row of the replay's keys: the key, the step it asks for, its name in the legend.
struct ReplayBinding {
  KeyCode key;
  Step step;
  const char* name;
};

// The rows of the game's keys, and of the replay's.
std::span<const GameBinding> game_bindings();
std::span<const ReplayBinding> replay_bindings();

// What `press` asks for in a game on a board of `variant`'s shape, its cells on `plan`
// laid out as `layout`: a click places on the cell under it, and is ignored off the cells.
// The same on the board of `variant` itself.
Key game_key(const Press& press, const Layout& layout, const Variant& variant, const Plan& plan);
Key game_key(const Press& press, const Layout& layout, const Variant& variant);

// What `key` asks for while a record is shown.
Step replay_step(KeyCode key);

// True when `binding` holds on a board of `variant`'s shape.
bool holds_on(const GameBinding& binding, const Variant& variant);

// The game's legend, for the bottom line: the longest form that fits in `room` columns, or
// the shortest; `undo` when undo works in this game.
std::string game_legend(const Variant& variant, bool undo, int room);

// The replay's legend; the keys that change the game only when there are `several_games`.
std::string replay_legend(bool several_games);

// The game's keys as --help lists them, line by line, unindented: the names of the keys,
// and beside them what they do.
std::vector<std::string> help_key_lines();

}  // namespace ttt::screen
