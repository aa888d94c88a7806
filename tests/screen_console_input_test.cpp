// The Windows console's input records read as the full screen's keys: keys pressed and
// let go, characters, the mouse, a new window size and Ctrl-C.
#include <gtest/gtest.h>

#include <cstdint>

#include "screen_console_input.hpp"
#include "screen_layout.hpp"
#include "variant.hpp"

namespace ttt::screen {
namespace {

using Type = ConsoleRecord::Type;

// The virtual key and the character are passed separately because a record can carry one without
// the other: an arrow has the character 0, while 'q' comes with both. `control_keys` stays 0
// unless a case holds Ctrl or Shift.
ConsoleRecord key_down(std::uint16_t virtual_key, char16_t character,
                       std::uint32_t control_keys = 0) {
  return ConsoleRecord{.type = Type::key,
                       .key_down = true,
                       .virtual_key = virtual_key,
                       .character = character,
                       .control_keys = control_keys};
}

// Built from `key_down` with the one flag turned, so a release case differs from its press in
// nothing else. It takes no control keys, so they are 0 in each release.
ConsoleRecord key_up(std::uint16_t virtual_key, char16_t character) {
  ConsoleRecord record = key_down(virtual_key, character);
  record.key_down = false;
  return record;
}

// The line comes before the column, as in the layout's coordinates. The fields of a key press are
// left at their defaults.
ConsoleRecord mouse(int y, int x, std::uint32_t buttons, std::uint32_t flags) {
  return ConsoleRecord{
      .type = Type::mouse, .mouse_y = y, .mouse_x = x, .buttons = buttons, .mouse_flags = flags};
}

// One record and what must be read from it. `key` names just the fields that matter to the case;
// the others keep the defaults of `Key` and are compared as well.
struct RecordCase {
  const char* name;
  ConsoleRecord record;
  Variant variant;
  Key key;
  // Apart from `key.ignored`: Escape is ignored and still asks something, while a key let go is
  // ignored and asks nothing.
  bool asks;  // read as something, not passed over
};

class ConsoleKey : public testing::TestWithParam<RecordCase> {};

// Reads one record with `console_key` and compares the result field by field. The checks are
// EXPECTs, so one wrong field doesn't hide the others.
TEST_P(ConsoleKey, AsksWhatTheSameKeyAsksThroughCurses) {
  const RecordCase& c = GetParam();
  // The usual board in an 80 by 24 window: its cells start at line 4, column 6, and are
  // 5 columns wide and 3 lines high.
  const Layout layout = layout_for(24, 80, c.variant);
  const Key key = console_key(c.record, layout, c.variant);
  EXPECT_EQ(key.command, c.key.command);
  EXPECT_EQ(key.row, c.key.row);
  EXPECT_EQ(key.column, c.key.column);
  EXPECT_EQ(key.ignored, c.key.ignored);
  EXPECT_EQ(key.known, c.key.known);
  // Judged from the record alone, without the layout: a click off the board still counts as
  // asking, though `console_key` ignores it.
  EXPECT_EQ(asks_something(c.record), c.asks);
  // Holds for the whole table, as no row of it is Ctrl-C; `CtrlAlone` has Ctrl down but another
  // key.
  EXPECT_FALSE(interrupts(c.record));
}

const Variant kUsual{};
// A board where a digit picks a column instead of placing: '3' gives column 2, counted from 0. On
// the usual board '6' places at row 1, column 2.
const Variant kFive{5, 5, 4, false};

INSTANTIATE_TEST_SUITE_P(
    Records, ConsoleKey,
    testing::Values(
        RecordCase{"Up", key_down(console::kUp, 0), kUsual, Key{Command::up}, true},
        RecordCase{"Down", key_down(console::kDown, 0), kUsual, Key{Command::down}, true},
        RecordCase{"Left", key_down(console::kLeft, 0), kUsual, Key{Command::left}, true},
        RecordCase{"Right", key_down(console::kRight, 0), kUsual, Key{Command::right}, true},
        RecordCase{"Enter", key_down(0x0D, u'\r'), kUsual, Key{Command::place_here}, true},
        RecordCase{"Space", key_down(0x20, u' '), kUsual, Key{Command::place_here}, true},
        RecordCase{"DigitPlaces", key_down(0x36, u'6'), kUsual, Key{Command::place_at, 1, 2}, true},
        RecordCase{"DigitPicksAColumn", key_down(0x33, u'3'), kFive,
                   Key{.command = Command::to_column, .column = 2}, true},
        RecordCase{"Undo", key_down(0x55, u'u'), kUsual, Key{Command::undo}, true},
        RecordCase{"Hint", key_down(0xBF, u'?', 0x10), kUsual, Key{Command::hint}, true},
        RecordCase{"Quit", key_down(0x51, u'q'), kUsual, Key{Command::quit}, true},
        RecordCase{"VimKey", key_down(0x4B, u'k'), kUsual, Key{Command::up}, true},
        RecordCase{"Escape", key_down(0x1B, 27), kUsual, Key{.ignored = true}, true},
        RecordCase{"UnknownLetter", key_down(0x5A, u'z'), kUsual, Key{.known = false}, true},
        RecordCase{"FunctionKey", key_down(0x70, 0), kUsual, Key{.known = false}, true},
        RecordCase{"ShiftAlone", key_down(0x10, 0), kUsual, Key{.ignored = true}, true},
        RecordCase{"CtrlAlone", key_down(0x11, 0, console::kLeftCtrl), kUsual, Key{.ignored = true},
                   true},
        RecordCase{"KeyUp", key_up(0x51, u'q'), kUsual, Key{.ignored = true}, false},
        RecordCase{"ArrowUp", key_up(console::kUp, 0), kUsual, Key{.ignored = true}, false},
        RecordCase{"ClickOnACell", mouse(8, 18, console::kLeftButton, 0), kUsual,
                   Key{Command::place_at, 1, 2}, true},
        RecordCase{"DoubleClick", mouse(4, 6, console::kLeftButton, console::kDoubleClick), kUsual,
                   Key{Command::place_at, 0, 0}, true},
        RecordCase{"ClickOnTheFrame", mouse(7, 18, console::kLeftButton, 0), kUsual,
                   Key{.ignored = true}, true},
        RecordCase{"ClickOffTheBoard", mouse(20, 70, console::kLeftButton, 0), kUsual,
                   Key{.ignored = true}, true},
        RecordCase{"Release", mouse(8, 18, 0, 0), kUsual, Key{.ignored = true}, false},
        RecordCase{"RightButton", mouse(8, 18, 0x2, 0), kUsual, Key{.ignored = true}, false},
        RecordCase{"MoveWithTheButtonHeld",
                   mouse(8, 18, console::kLeftButton, console::kMouseMoved), kUsual,
                   Key{.ignored = true}, false},
        RecordCase{"Wheel", mouse(8, 18, 0x00780000, 0x4), kUsual, Key{.ignored = true}, false},
        RecordCase{"NewWindowSize", ConsoleRecord{.type = Type::window_size}, kUsual,
                   Key{.command = Command::resize, .ignored = true}, true},
        RecordCase{"Focus", ConsoleRecord{.type = Type::other}, kUsual, Key{.ignored = true},
                   false}),
    [](const testing::TestParamInfo<RecordCase>& tested) { return tested.param.name; });

// A record and whether it must end the game, kept apart from `RecordCase` because neither a layout
// nor a variant plays a part.
struct InterruptCase {
  const char* name;
  ConsoleRecord record;
  bool interrupts;
};

class CtrlC : public testing::TestWithParam<InterruptCase> {};

TEST_P(CtrlC, EndsTheGameOnlyWhenPressed) {
  EXPECT_EQ(interrupts(GetParam().record), GetParam().interrupts);
}

// Either Ctrl key counts, and the character needn't be 3: `RightCtrl` carries 0. The last three
// rows each lack something: the press, Ctrl, or the C key.
INSTANTIATE_TEST_SUITE_P(
    Records, CtrlC,
    testing::Values(
        InterruptCase{"TypedCharacter", key_down(console::kKeyC, 3, console::kLeftCtrl), true},
        InterruptCase{"RightCtrl", key_down(console::kKeyC, 0, console::kRightCtrl), true},
        InterruptCase{"LetGo", key_up(console::kKeyC, 3), false},
        InterruptCase{"PlainC", key_down(console::kKeyC, u'c'), false},
        InterruptCase{"CtrlD", key_down(0x44, 4, console::kLeftCtrl), false}),
    [](const testing::TestParamInfo<InterruptCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace ttt::screen
