// Keys and the mouse read through ncurses.
#include "screen_keys.hpp"

#include <curses.h>

#include <array>
#include <utility>

namespace ttt::screen {

namespace {

// The cell that the mouse button just pressed on, as a key that places there.
Key mouse_command(const Layout& layout) {
  MEVENT event{};
  if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
    return Key{.ignored = true};
  }
  const auto cell = cell_at(layout, event.y, event.x);
  if (!cell) {
    return Key{.ignored = true};
  }
  return Key{Command::place_at, cell->first, cell->second};
}

// What the function key `key` asks for; a mouse button is read from ncurses.
Key function_command(wint_t key, const Layout& layout) {
  switch (key) {
    case KEY_UP:
      return Key{Command::up};
    case KEY_DOWN:
      return Key{Command::down};
    case KEY_LEFT:
      return Key{Command::left};
    case KEY_RIGHT:
      return Key{Command::right};
    case KEY_ENTER:
      return Key{Command::place_here};
    case KEY_RESIZE:
      return Key{.command = Command::resize, .ignored = true};
    case KEY_MOUSE:
      return mouse_command(layout);
    default:
      break;
  }
  return Key{.known = false};
}

}  // namespace

Event next_event(const Match& match, Remote& remote, const SignalGuard& signals,
                 std::optional<std::chrono::milliseconds> patience) {
  for (;;) {
    if (caught_signal() != 0) {
      return Event{};
    }
    Event event{.kind = Event::Kind::key};
    const int status = wget_wch(stdscr, &event.character);
    if (status != ERR) {
      event.function_key = status == KEY_CODE_YES;
      return event;
    }
    const Woken woken = wait_beside_keys(match, remote, signals, patience);
    if (woken.move) {
      return Event{.kind = Event::Kind::move, .cell = *woken.move};
    }
    if (woken.input_ended) {
      return Event{};
    }
    if (patience && caught_signal() == 0) {
      return Event{.kind = Event::Kind::idle};
    }
  }
}

Key key_command(const Event& event, const Layout& layout, const Variant& variant) {
  return event.function_key ? function_command(event.character, layout)
                            : character_command(event.character, variant);
}

Step replay_step(const Event& event) {
  if (event.function_key) {
    constexpr std::array<std::pair<wint_t, Step>, 10> kFunctionKeys{
        {{KEY_LEFT, Step::back},
         {KEY_BACKSPACE, Step::back},
         {KEY_RIGHT, Step::forward},
         {KEY_ENTER, Step::forward},
         {KEY_HOME, Step::first},
         {KEY_END, Step::last},
         {KEY_UP, Step::previous_game},
         {KEY_PPAGE, Step::previous_game},
         {KEY_DOWN, Step::next_game},
         {KEY_NPAGE, Step::next_game}}};
    for (const auto& [key, step] : kFunctionKeys) {
      if (event.character == key) {
        return step;
      }
    }
    if (event.character == KEY_MOUSE) {
      MEVENT mouse{};
      static_cast<void>(getmouse(&mouse));  // taken off the queue, and passed over
      return Step::ignored;
    }
    return event.character == KEY_RESIZE ? Step::ignored : Step::none;
  }
  constexpr std::array<std::pair<wint_t, Step>, 10> kCharacters{{{L'h', Step::back},
                                                                 {L'l', Step::forward},
                                                                 {L' ', Step::forward},
                                                                 {L'\r', Step::forward},
                                                                 {L'\n', Step::forward},
                                                                 {L'g', Step::first},
                                                                 {L'G', Step::last},
                                                                 {L'k', Step::previous_game},
                                                                 {L'j', Step::next_game},
                                                                 {L'q', Step::leave}}};
  for (const auto& [character, step] : kCharacters) {
    if (event.character == character) {
      return step;
    }
  }
  return event.character == kEscape ? Step::ignored : Step::none;
}

}  // namespace ttt::screen
