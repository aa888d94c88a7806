// A painted canvas as VT sequences (cursor moves, select graphic rendition, line erases),
// or as the console's cell attributes.
#include "screen_vt.hpp"

#include <string>
#include <vector>

#include "utf8.hpp"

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
    case kOpenColours:
      sequence += ";44";  // the console's own text colour on blue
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
    if (!canvas.at(y, used - 1).blank()) {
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
constexpr std::uint16_t kLeadingHalf = 0x0100;   // COMMON_LVB_LEADING_BYTE
constexpr std::uint16_t kTrailingHalf = 0x0200;  // COMMON_LVB_TRAILING_BYTE

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kPlanes = 0x10000;  // the first code point past the Basic Multilingual Plane

}  // namespace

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
    case kOpenColours:
      attributes = static_cast<std::uint16_t>((attributes & kForeground) |
                                              (kBlue << kBackgroundShift));  // on blue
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
      if (cell.right_half) {
        continue;  // the terminal moved past it with the wide character on its left
      }
      if (cell.style != current) {
        frame += rendition(cell.style);
        current = cell.style;
      }
      utf8::append(frame, cell.character);
      for (const char32_t mark : cell.marks) {
        if (mark != 0) {
          utf8::append(frame, mark);
        }
      }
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

// cppcheck-suppress unusedFunction ; the Windows console's screen and the tests use it
std::vector<ConsoleCell> console_cells(const Canvas& canvas, std::uint16_t plain) {
  std::vector<ConsoleCell> cells;
  cells.reserve(static_cast<std::size_t>(canvas.lines()) *
                static_cast<std::size_t>(canvas.columns()));
  for (int y = 0; y < canvas.lines(); ++y) {
    for (int x = 0; x < canvas.columns(); ++x) {
      const Canvas::Cell& cell = canvas.at(y, x);
      // The character of a right half is its wide character's, on the left.
      const char32_t character = cell.right_half ? canvas.at(y, x - 1).character : cell.character;
      auto attributes = console_attributes(cell.style, plain);
      if (character >= kPlanes) {  // one UTF-16 unit cannot hold it: a replacement a column
        cells.push_back(ConsoleCell{static_cast<char16_t>(kReplacement), attributes});
        continue;
      }
      if (utf8::columns(character) == 2) {
        attributes = static_cast<std::uint16_t>(attributes |
                                                (cell.right_half ? kTrailingHalf : kLeadingHalf));
      }
      cells.push_back(ConsoleCell{static_cast<char16_t>(character), attributes});
    }
  }
  return cells;
}

}  // namespace ttt::screen
