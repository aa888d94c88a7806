// Keys and the mouse read through ncurses, as the key map's codes.
#include "screen_keys.hpp"

#include <curses.h>

#include <array>
#include <functional>
#include <utility>

namespace ttt::screen {

namespace {

// The keys that curses names, as the key map names them.
constexpr std::array<std::pair<wint_t, KeyCode>, 11> kFunctionKeys{
    {{KEY_UP, keys::kUp},
     {KEY_DOWN, keys::kDown},
     {KEY_LEFT, keys::kLeft},
     {KEY_RIGHT, keys::kRight},
     {KEY_ENTER, keys::kEnter},
     {KEY_BACKSPACE, keys::kBackspace},
     {KEY_HOME, keys::kHome},
     {KEY_END, keys::kEnd},
     {KEY_PPAGE, keys::kPageUp},
     {KEY_NPAGE, keys::kPageDown},
     {KEY_RESIZE, keys::kResize}}};

// The mouse event waiting in curses: a click where the left button was pressed, and
// anything else passed over.
Press mouse_press() {
  MEVENT event{};
  if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
    return Press{keys::kPassedOver};
  }
  return Press{keys::kClick, event.y, event.x};
}

// The key waiting in curses, taken without waiting; nothing when none waits.
std::optional<Press> take_key() {
  wint_t code = 0;
  const int status = wget_wch(stdscr, &code);
  if (status == ERR) {
    return std::nullopt;
  }
  const bool function_key = status == KEY_CODE_YES;
  if (function_key && code == KEY_MOUSE) {
    return mouse_press();
  }
  return Press{curses_key(function_key, code)};
}

// The next key, or what `wait` woke with, once it has waited with no key ready; `timed`
// when `wait` ends after a while with nothing.
Event next_input(const std::function<Woken()>& wait, bool timed) {
  for (;;) {
    if (caught_signal() != 0) {
      return Event{};
    }
    if (const std::optional<Press> press = take_key()) {
      return Event{.kind = Event::Kind::key, .press = *press};
    }
    const Woken woken = wait();
    if (woken.move) {
      return Event{.kind = Event::Kind::move, .press = {}, .cell = *woken.move};
    }
    if (woken.input_ended) {
      return Event{};
    }
    if (timed && caught_signal() == 0) {
      return Event{.kind = Event::Kind::idle, .press = {}, .cell = kNoCell};
    }
  }
}

}  // namespace

KeyCode curses_key(bool function_key, wint_t code) {
  if (!function_key) {
    return static_cast<KeyCode>(code);
  }
  for (const auto& [key, named] : kFunctionKeys) {
    if (code == key) {
      return named;
    }
  }
  return keys::kOther;
}

Event next_event(const Match& match, Remote& remote, const SignalGuard& signals,
                 std::optional<std::chrono::milliseconds> patience) {
  return next_input([&] { return wait_beside_keys(match, remote, signals, patience); },
                    patience.has_value());
}

Event next_key(const SignalGuard& signals) {
  return next_input([&] { return wait_for_keys(signals); }, false);
}

}  // namespace ttt::screen
