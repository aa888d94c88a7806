// The Windows console's input records read as the full screen's keys.
#include "screen_console_input.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace ttt::screen {

namespace {

constexpr std::uint16_t kCtrlC = 3;  // the character that Ctrl-C types

// The key map's code for a key pressed that types no character: the keys it names; the
// keys that are only held with others (Shift, Ctrl, Alt, the locks) are passed over; the
// rest mean nothing, as a function key does through curses.
KeyCode virtual_key_code(std::uint16_t virtual_key) {
  constexpr std::array<std::pair<std::uint16_t, KeyCode>, 8> kNamed{
      {{console::kUp, keys::kUp},
       {console::kDown, keys::kDown},
       {console::kLeft, keys::kLeft},
       {console::kRight, keys::kRight},
       {console::kHome, keys::kHome},
       {console::kEnd, keys::kEnd},
       {console::kPageUp, keys::kPageUp},
       {console::kPageDown, keys::kPageDown}}};
  // VK_SHIFT, VK_CONTROL, VK_MENU (Alt), VK_PAUSE, VK_CAPITAL, the Windows keys,
  // VK_NUMLOCK, VK_SCROLL, and the left and right Shift, Ctrl and Alt.
  constexpr std::array<std::uint16_t, 15> kHeldOnly{0x10, 0x11, 0x12, 0x13, 0x14, 0x5B, 0x5C, 0x90,
                                                    0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
  for (const auto& [key, named] : kNamed) {
    if (key == virtual_key) {
      return named;
    }
  }
  if (std::find(kHeldOnly.begin(), kHeldOnly.end(), virtual_key) != kHeldOnly.end()) {
    return keys::kPassedOver;
  }
  return keys::kOther;
}

bool left_button_pressed(const ConsoleRecord& record) {
  return record.type == ConsoleRecord::Type::mouse &&
         (record.mouse_flags == 0 || record.mouse_flags == console::kDoubleClick) &&
         (record.buttons & console::kLeftButton) != 0;
}

}  // namespace

// cppcheck-suppress unusedFunction ; the Windows console's screen and the tests use it
bool interrupts(const ConsoleRecord& record) {
  if (record.type != ConsoleRecord::Type::key || !record.key_down) {
    return false;
  }
  const bool ctrl = (record.control_keys & (console::kLeftCtrl | console::kRightCtrl)) != 0;
  return record.character == kCtrlC || (ctrl && record.virtual_key == console::kKeyC);
}

bool asks_something(const ConsoleRecord& record) {
  switch (record.type) {
    case ConsoleRecord::Type::key:
      return record.key_down;
    case ConsoleRecord::Type::mouse:
      return left_button_pressed(record);
    case ConsoleRecord::Type::window_size:
      return true;
    case ConsoleRecord::Type::other:
      break;
  }
  return false;
}

Press console_press(const ConsoleRecord& record) {
  if (!asks_something(record)) {
    return Press{keys::kPassedOver};
  }
  switch (record.type) {
    case ConsoleRecord::Type::key:
      if (record.virtual_key == console::kBackspace) {
        return Press{keys::kBackspace};
      }
      return Press{record.character != 0 ? KeyCode{record.character}
                                         : virtual_key_code(record.virtual_key)};
    case ConsoleRecord::Type::mouse:
      return Press{keys::kClick, record.mouse_y, record.mouse_x};
    case ConsoleRecord::Type::window_size:
      return Press{keys::kResize};
    case ConsoleRecord::Type::other:
      break;
  }
  return Press{keys::kPassedOver};
}

Key console_key(const ConsoleRecord& record, const Layout& layout, const Variant& variant) {
  return console_key(record, layout, variant, make_game(variant)->plan());
}

Key console_key(const ConsoleRecord& record, const Layout& layout, const Variant& variant,
                const Plan& plan) {
  return game_key(console_press(record), layout, variant, plan);
}

}  // namespace ttt::screen
