// The full screen's input: the next key, mouse click or opponent's move, read through curses
// or the Windows console as the key map's codes, and what a key asks for on the board in play.
#pragma once

#include <chrono>
#include <cwchar>
#include <optional>

#include "match.hpp"
#include "screen_command.hpp"
#include "screen_key_map.hpp"
#include "screen_layout.hpp"
#include "screen_wait.hpp"
#include "variant.hpp"

namespace ttt::screen {

// What ended a wait: a key, the opponent's move, the end of the game by a signal or by
// the end of the input, or the end of the time that the wait was given.
struct Event {
  enum class Kind { key, move, ended, idle };
  Kind kind = Kind::ended;
  Press press;         // the key
  int cell = kNoCell;  // the opponent's move
};

// The next key or move, or the end once an ending signal has come or the input has ended.
// Given `patience`, the wait ends after about that long with nothing (Kind::idle); the
// opponent must be silent then (it is this side's turn, while a search runs), and a move
// is a fault.
Event next_event(const Match& match, Remote& remote, const SignalGuard& signals,
                 std::optional<std::chrono::milliseconds> patience = std::nullopt);

// The next key, or the end once an ending signal has come or the input has ended: with no
// opponent to watch, the caller decides what the key means.
Event next_key(const SignalGuard& signals);

// What the key `event` asks for in `match`, its board laid out as `layout`.
inline Key key_command(const Event& event, const Layout& layout, const Match& match) {
  return game_key(event.press, layout, match.variant(), match.rules().plan());
}

#ifndef _WIN32
// The key map's code for what curses read: the character `code`, or when `function_key` the
// key that curses numbers `code` (KEY_UP...). The mouse is read apart (KEY_MOUSE: kOther).
KeyCode curses_key(bool function_key, wint_t code);
#endif

}  // namespace ttt::screen
