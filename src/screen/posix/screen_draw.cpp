// The painted screen copied to ncurses' screen.
#include "screen_draw.hpp"

#include <curses.h>
#include <wchar.h>  // NOLINT(modernize-deprecated-headers): wcwidth is POSIX's, not C++'s

#include <array>
#include <cstddef>

#include "utf8.hpp"

namespace ttt::screen {

namespace {

// The curses attributes of `style`, its colours aside.
attr_t attributes(const Style& style) {
  attr_t attributes = A_NORMAL;
  attributes |= style.bold ? A_BOLD : A_NORMAL;
  attributes |= style.underline ? A_UNDERLINE : A_NORMAL;
  attributes |= style.reverse ? A_REVERSE : A_NORMAL;
  return attributes;
}

// True when curses, through the locale, gives `character` the columns that the canvas does:
// then it can be drawn without moving what follows it.
bool same_columns(char32_t character, int columns) {
  return wcwidth(static_cast<wchar_t>(character)) == columns;
}

// Draws `text`, a character and the marks on it, at (y, x) with the look `style`.
void add_character(int y, int x, const wchar_t* text, const Style& style) {
  cchar_t drawn{};
  setcchar(&drawn, text, attributes(style), style.colours, nullptr);
  mvadd_wch(y, x, &drawn);
}

// Draws the canvas's `cell` at (y, x): its character with the marks on it. A character that
// the locale cannot show, or gives other columns than the canvas, is a '?' in each column,
// so that the rest of the line stays where the canvas put it.
void draw_cell(int y, int x, const Canvas::Cell& cell) {
  const int columns = utf8::columns(cell.character);
  if (!same_columns(cell.character, columns)) {
    for (int column = x; column < x + columns; ++column) {
      add_character(y, column, L"?", cell.style);
    }
    return;
  }
  std::array<wchar_t, kMarksOnACharacter + 2> text{static_cast<wchar_t>(cell.character)};
  std::size_t length = 1;
  for (const char32_t mark : cell.marks) {
    if (mark != 0 && same_columns(mark, 0)) {
      text[length++] = static_cast<wchar_t>(mark);
    }
  }
  add_character(y, x, text.data(), cell.style);
}

}  // namespace

Layout window_layout(const Plan& plan) { return layout_for(LINES, COLS, plan); }

void draw(const Match& match, const View& view, bool colour) {
  Canvas canvas(LINES, COLS);
  paint(canvas, match, view, colour);
  erase();
  for (int y = 0; y < canvas.lines(); ++y) {
    for (int x = 0; x < canvas.columns(); ++x) {
      const Canvas::Cell& cell = canvas.at(y, x);
      // erase() left the rest blank; a right half is drawn with the character on its left.
      if (!cell.blank() && !cell.right_half) {
        draw_cell(y, x, cell);
      }
    }
  }
  refresh();
}

}  // namespace ttt::screen
