// A painted canvas as VT sequences (cursor moves, select graphic rendition, line erases),
// or as the console's cell attributes.
#include "screen_vt.hpp"

#include <string>

namespace ttt::screen {

namespace {

// The select graphic rendition sequence for `style`, from the plain look.
std::string rendition(const Style& style) {
  std::string sequence = "\x1b[0";
  if (style.bold) {
    sequence += ";1";
  }
  if (style.underline) {
    sequence += ";4";
  }
  if (style.reverse) {
    sequence += ";7";
  }
  switch (style.colours) {
    case kXColours:
      sequence += ";31";  // red on the console's own background
      break;
    case kOColours:
      sequence += ";36";  // cyan
      break;
    case kWinningColours:
      sequence += ";30;42";  // black on green
      break;
    default:
      break;
  }
  return sequence + 'm';
}

// The number of columns of line `y` that show something: past them all is blank and plain.
int used_columns(const Canvas& canvas, int y) {
  int used = canvas.columns();
  while (used > 0) {
    const Canvas::Cell& cell = canvas.at(y, used - 1);
    if (cell.character != ' ' || cell.style != Style{}) {
      break;
    }
    --used;
  }
  return used;
}

// The console's attribute bits, as wincon.h names them.
constexpr std::uint16_t kBlue = 0x1;
constexpr std::uint16_t kGreen = 0x2;
constexpr std::uint16_t kRed = 0x4;
constexpr std::uint16_t kBright = 0x8;
constexpr std::uint16_t kForeground = 0xF;
constexpr std::uint16_t kBackground = 0xF0;
constexpr int kBackgroundShift = 4;
constexpr std::uint16_t kUnderscore = 0x8000;

}  // namespace

// cppcheck-suppress unusedFunction ; the Windows console's screen and the tests use it
std::uint16_t console_attributes(const Style& style, std::uint16_t plain) {
  auto attributes = static_cast<std::uint16_t>(plain & (kForeground | kBackground));
  const auto background = static_cast<std::uint16_t>(attributes & kBackground);
  switch (style.colours) {
    case kXColours:
      attributes = static_cast<std::uint16_t>(background | kRed);
      break;
    case kOColours:
      attributes = static_cast<std::uint16_t>(background | kGreen | kBlue);
      break;
    case kWinningColours:
      attributes = static_cast<std::uint16_t>(kGreen << kBackgroundShift);  // black on green
      break;
    default:
      break;
  }
  if (style.bold) {
    attributes = static_cast<std::uint16_t>(attributes | kBright);
  }
  if (style.reverse) {
    attributes = static_cast<std::uint16_t>(((attributes & kForeground) << kBackgroundShift) |
                                            ((attributes & kBackground) >> kBackgroundShift));
  }
  if (style.underline) {
    attributes = static_cast<std::uint16_t>(attributes | kUnderscore);
  }
  return attributes;
}

// cppcheck-suppress unusedFunction ; the Windows console's screen and the tests use it
std::string vt_frame(const Canvas& canvas) {
  std::string frame;
  for (int y = 0; y < canvas.lines(); ++y) {
    frame += "\x1b[" + std::to_string(y + 1) + ";1H";
    const int used = used_columns(canvas, y);
    Style current;
    for (int x = 0; x < used; ++x) {
      const Canvas::Cell& cell = canvas.at(y, x);
      if (cell.style != current) {
        frame += rendition(cell.style);
        current = cell.style;
      }
      frame += cell.character;
    }
    if (current != Style{}) {
      frame += "\x1b[0m";
    }
    if (used < canvas.columns()) {
      frame += "\x1b[K";
    }
  }
  return frame;
}

}  // namespace ttt::screen
