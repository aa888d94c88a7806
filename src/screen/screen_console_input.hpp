// The Windows console's input records, as the full screen reads them: the fields it needs
// of a key, mouse or window size record, and what each asks for. Plain data and arithmetic,
// so that any system can check them; the Windows session copies each record it reads.
#pragma once

#include <cstdint>

#include "screen_command.hpp"
#include "screen_key_map.hpp"
#include "screen_layout.hpp"
#include "variant.hpp"

namespace ttt::screen {

// The virtual key codes and flags of the records that the full screen looks at, as the
// console names them (VK_LEFT, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED...).
namespace console {
constexpr std::uint16_t kBackspace = 0x08;
constexpr std::uint16_t kPageUp = 0x21;
constexpr std::uint16_t kPageDown = 0x22;
constexpr std::uint16_t kEnd = 0x23;
constexpr std::uint16_t kHome = 0x24;
constexpr std::uint16_t kLeft = 0x25;
constexpr std::uint16_t kUp = 0x26;
constexpr std::uint16_t kRight = 0x27;
constexpr std::uint16_t kDown = 0x28;
constexpr std::uint16_t kKeyC = 0x43;
constexpr std::uint32_t kLeftButton = 0x1;
constexpr std::uint32_t kMouseMoved = 0x1;
constexpr std::uint32_t kDoubleClick = 0x2;
constexpr std::uint32_t kLeftCtrl = 0x8;
constexpr std::uint32_t kRightCtrl = 0x4;
}  // namespace console

// One input record, the fields of KEY_EVENT_RECORD, MOUSE_EVENT_RECORD and
// WINDOW_BUFFER_SIZE_RECORD that the full screen reads.
struct ConsoleRecord {
  enum class Type { key, mouse, window_size, other };  // other: focus and menu records
  Type type = Type::other;
  // A key: pressed (down) or let go, its virtual key code, the character it typed (UTF-16,
  // 0 for none) and the Ctrl, Alt and Shift keys held with it.
  bool key_down = false;
  std::uint16_t virtual_key = 0;
  std::uint16_t character = 0;
  std::uint32_t control_keys = 0;
  // The mouse: where it is in the window (not the screen buffer), its buttons held, and
  // what changed (0 for a button pressed or let go).
  int mouse_y = 0;
  int mouse_x = 0;
  std::uint32_t buttons = 0;
  std::uint32_t mouse_flags = 0;
};

// True for Ctrl-C read as a key: the console gives it so when its own handling of it is off.
bool interrupts(const ConsoleRecord& record);

// True when `record` may ask for something: a key pressed, the left button pressed, a new
// window size. Keys let go, mouse moves and the rest are passed over unread.
bool asks_something(const ConsoleRecord& record);

// The key map's code for `record`, as the same key or click reads through curses: the
// character typed, else the key's name (the arrows, Home, End, Page Up and Down; Backspace,
// whatever it types), a press of the left button as a click where the mouse is, a new window
// size; a key held only with others and a record that asks for nothing are passed over.
Press console_press(const ConsoleRecord& record);

// What `record` asks for on a board of `variant`'s shape, its cells on `plan` laid out as
// `layout`: what its code asks for in the key map. The same on the board of `variant` itself.
Key console_key(const ConsoleRecord& record, const Layout& layout, const Variant& variant,
                const Plan& plan);
Key console_key(const ConsoleRecord& record, const Layout& layout, const Variant& variant);

}  // namespace ttt::screen
