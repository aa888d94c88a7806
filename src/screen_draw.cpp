// The painted screen copied to ncurses' screen.
#include "screen_draw.hpp"

#include <curses.h>

namespace ttt::screen {

namespace {

// The curses attributes of `style`.
chtype attributes(const Style& style) {
  chtype attributes = A_NORMAL;
  attributes |= style.bold ? A_BOLD : A_NORMAL;
  attributes |= style.underline ? A_UNDERLINE : A_NORMAL;
  attributes |= style.reverse ? A_REVERSE : A_NORMAL;
  // Pair 0 is the terminal's own colours, so a style with colours 0 needs no pair.
  if (style.colours != 0) {
    attributes |= COLOR_PAIR(style.colours);
  }
  return attributes;
}

}  // namespace

Layout window_layout(const Variant& variant) { return layout_for(LINES, COLS, variant); }

void draw(const Match& match, const Settings& settings, const View& view, bool colour) {
  // LINES and COLS are read again at each call, so the canvas follows a resized window.
  Canvas canvas(LINES, COLS);
  paint(canvas, match, settings, view, colour);
  erase();
  for (int y = 0; y < canvas.lines(); ++y) {
    for (int x = 0; x < canvas.columns(); ++x) {
      const Canvas::Cell& cell = canvas.at(y, x);
      if (cell.character != ' ' || cell.style != Style{}) {  // erase() left the rest blank
        // Going through unsigned char keeps a negative char from sign-extending into the attribute
        // bits of the chtype.
        mvaddch(y, x,
                static_cast<chtype>(static_cast<unsigned char>(cell.character)) |
                    attributes(cell.style));
      }
    }
  }
  refresh();
}

}  // namespace ttt::screen
