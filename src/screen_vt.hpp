// The full screen for the Windows console: a painted canvas turned into one string of VT
// sequences that draws the whole frame at once, or, for a console that takes the VT flag
// but does not act on the sequences (Wine's), into the console's own cell attributes.
#pragma once

#include <cstdint>
#include <string>

#include "screen_canvas.hpp"

namespace ttt::screen {

// The sequences that draw `canvas` over the whole window: each line from its first
// column, its characters with their looks (colours as the styles name them), the rest of
// the line cleared; the looks reset at the end of every line.
std::string vt_frame(const Canvas& canvas);

// The console's attributes (FOREGROUND_RED, BACKGROUND_GREEN, COMMON_LVB_UNDERSCORE...) of a
// character drawn with `style`, on a console whose own colours are `plain`: bold is the
// bright foreground, reverse video the foreground and the background swapped, the marks'
// colours red and cyan on the console's background, the winning line's black on green.
std::uint16_t console_attributes(const Style& style, std::uint16_t plain);

}  // namespace ttt::screen
