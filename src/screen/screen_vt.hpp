// The full screen for the Windows console: a painted canvas turned into one string of VT
// sequences that draws the whole frame at once, or, for a console that takes the VT flag
// but does not act on the sequences (Wine's), into the console's own cell attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen_canvas.hpp"

namespace ttt::screen {

// The sequences that draw `canvas` over the whole window: each line from its first
// column, its characters in UTF-8 with their looks (colours as the styles name them), the rest of
// the line cleared; the looks reset at the end of every line.
std::string vt_frame(const Canvas& canvas);

// The console's attributes (FOREGROUND_RED, BACKGROUND_GREEN, COMMON_LVB_UNDERSCORE...) of a
// character drawn with `style`, on a console whose own colours are `plain`: bold is the
// bright foreground, reverse video the foreground and the background swapped, the marks'
// colours red and cyan on the console's background, the winning line's black on green, the
// ultimate board's open cells on a blue background.
std::uint16_t console_attributes(const Style& style, std::uint16_t plain);

// A cell of the console's screen buffer (its CHAR_INFO): one UTF-16 unit and its attributes.
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t attributes = 0;
  bool operator==(const ConsoleCell&) const = default;
};

// The console's cells of `canvas`, line by line, each with the attributes of its look on a
// console whose own colours are `plain`. A wide character fills two cells, the first flagged
// as its leading half (COMMON_LVB_LEADING_BYTE), the second as its trailing half. A
// character past the Basic Multilingual Plane, which no cell's one UTF-16 unit can hold, is
// U+FFFD in each of its columns; combining marks, which a cell has no room for, are left out.
std::vector<ConsoleCell> console_cells(const Canvas& canvas, std::uint16_t plain);

}  // namespace ttt::screen
