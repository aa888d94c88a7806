// Keys and the mouse read through ncurses.
#include "screen_keys.hpp"

#include <curses.h>

#include <array>
#include <utility>

#include "board.hpp"

namespace ttt::screen {

namespace {

constexpr int kEscape = 27;

// What the character `key` asks for on a board of `variant`'s shape.
Key character_command(wint_t key, const Variant& variant) {
  constexpr std::array<std::pair<wint_t, Command>, 10> kCharacters{{{L'k', Command::up},
                                                                    {L'j', Command::down},
                                                                    {L'h', Command::left},
                                                                    {L'l', Command::right},
                                                                    {L'\r', Command::place_here},
                                                                    {L'\n', Command::place_here},
                                                                    {L' ', Command::place_here},
                                                                    {L'u', Command::undo},
                                                                    {L'?', Command::hint},
                                                                    {L'q', Command::quit}}};
  if (key == kEscape) {
    return Key{.ignored = true};
  }
  // With kSize 3, '6' has index 5 and gives row 1, column 2. On a larger board it gives column 5,
  // counted from 0; the index is not compared with variant.columns here.
  if (key >= L'1' && key <= L'9') {
    const int index = static_cast<int>(key - L'1');
    if (digits_place(variant)) {
      return Key{Command::place_at, index / kSize, index % kSize};
    }
    return Key{.command = Command::to_column, .column = index};
  }
  for (const auto& [character, command] : kCharacters) {
    if (key == character) {
      return Key{command};
    }
  }
  return Key{.known = false};
}

// The cell that the mouse button just pressed on, as a key that places there.
Key mouse_command(const Layout& layout) {
  MEVENT event{};
  // getmouse takes the event off curses' queue even when it is then ignored. A release or another
  // button asks for nothing.
  if (getmouse(&event) != OK || (event.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) == 0) {
    return Key{.ignored = true};
  }
  // A click on a grid line or outside the board gives no cell. Whether the cell is already taken
  // is not checked here.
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
    // Looked at on every turn before a key is read, so a signal that cut the wait short ends the
    // game here: Event's default kind is ended.
    if (caught_signal() != 0) {
      return Event{};
    }
    Event event{.kind = Event::Kind::key};
    // ERR means that no key is waiting. stdscr must not block here, or the opponent's move and the
    // patience would go unwatched during the read.
    const int status = wget_wch(stdscr, &event.character);
    if (status != ERR) {
      // A character and a function key's code can be the same number; only the status tells them
      // apart.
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
    // With patience, a wake without a move or the end of the input counts as idle, even if a key
    // caused it; the next call reads that key. After a signal the loop turns once more and returns
    // ended.
    if (patience && caught_signal() == 0) {
      return Event{.kind = Event::Kind::idle};
    }
  }
}

Key key_command(const Event& event, const Layout& layout, const Variant& variant) {
  return event.function_key ? function_command(event.character, layout)
                            : character_command(event.character, variant);
}

bool digits_place(const Variant& variant) {
  return variant.rows == kSize && variant.columns == kSize;
}

}  // namespace ttt::screen
