// The board and its text drawn through ncurses.
#include "screen_draw.hpp"

#include <curses.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "scores.hpp"
#include "screen_session.hpp"
#include "screen_text.hpp"

namespace ttt::screen {

namespace {

constexpr const char* kTitle = "Tic-tac-toe";

// How a cell stands out: under the cursor (reverse video), on the winning line (bold on a
// colour of its own, or underlined without colours), the other side's last move (its mark
// underlined), both the cursor and the last move (reversed, the mark still underlined), or
// not at all.
enum class Look { plain, cursor, winning, last_move, cursor_on_last_move };

// The attributes of a cell's mark, of its other lines, and of the line that carries the mark.
struct CellAttributes {
  chtype mark = A_BOLD;
  chtype fill = A_NORMAL;
  chtype middle_fill = A_NORMAL;
};

// The cell of the other side's last move (the computer's or the opponent's), until the
// player at this keyboard moves; nothing with two players at the keyboard.
std::optional<std::pair<int, int>> others_last_move(const Match& match) {
  const std::vector<int>& history = match.history();
  if (history.empty()) {
    return std::nullopt;
  }
  const char mover = history.size() % 2 == 1 ? kPlayer : kComputer;  // X moves first
  if (match.seat(mover) == Seat::human) {
    return std::nullopt;
  }
  return std::pair{move_row(history.back()), move_column(history.back())};
}

// Writes `text` at (y, x), cut at the window's right edge.
void put_text(int y, int x, const std::string& text, chtype attributes = A_NORMAL) {
  const int room = COLS - x;
  if (room <= 0 || y < 0 || y >= LINES) {
    return;
  }
  attrset(attributes);
  mvaddnstr(y, x, text.c_str(), std::min(room, static_cast<int>(text.size())));
  attrset(A_NORMAL);
}

// The frame: corners where lines cross, dashes and bars between.
void draw_frame(const Layout& layout) {
  for (int y = layout.top; y < layout.top + board_height(layout); ++y) {
    const bool across = (y - layout.top) % (layout.cell_height + 1) == 0;
    for (int x = layout.left; x < layout.left + board_width(layout); ++x) {
      const bool down = (x - layout.left) % (layout.cell_width + 1) == 0;
      if (across || down) {
        mvaddch(y, x, across ? (down ? '+' : '-') : '|');
      }
    }
  }
}

// How a cell holding `mark` is drawn with the look it has.
CellAttributes cell_attributes(char mark, Look look, bool colour) {
  CellAttributes attributes;
  if (colour && mark != kEmpty) {
    attributes.mark |= COLOR_PAIR(mark == kPlayer ? kXColours : kOColours);
  }
  if (look == Look::cursor || look == Look::cursor_on_last_move) {
    attributes.fill = attributes.middle_fill = A_REVERSE;
  } else if (look == Look::winning && colour) {
    attributes.fill = attributes.middle_fill = A_BOLD | COLOR_PAIR(kWinningColours);
    attributes.mark = A_BOLD | COLOR_PAIR(kWinningColours);
  } else if (look == Look::winning) {
    attributes.middle_fill = A_BOLD | A_UNDERLINE;
  }
  if (look == Look::last_move || look == Look::cursor_on_last_move) {
    attributes.mark |= A_UNDERLINE;
  }
  return attributes;
}

// One cell: its mark in the mark's colour, and the look that it has.
void draw_cell(const Layout& layout, const Match& match, bool colour, int row, int column,
               Look look) {
  const char mark = match.at(row, column);
  const CellAttributes attributes = cell_attributes(mark, look, colour);
  const int middle = layout.cell_height / 2;
  for (int line = 0; line < layout.cell_height; ++line) {
    put_text(cell_top(layout, row) + line, cell_left(layout, column),
             std::string(static_cast<std::size_t>(layout.cell_width), ' '),
             line == middle ? attributes.middle_fill : attributes.fill);
  }
  if (mark != kEmpty) {
    mvaddch(cell_top(layout, row) + middle, cell_left(layout, column) + layout.cell_width / 2,
            static_cast<chtype>(mark) | attributes.mark | attributes.middle_fill);
  }
}

// The numbers of the columns above the board and of the rows left of it.
void draw_numbers(const Layout& layout) {
  for (int column = 0; column < layout.columns; ++column) {
    put_text(layout.top - 1, cell_left(layout, column) + layout.cell_width / 2,
             std::to_string(column + 1));
  }
  for (int row = 0; row < layout.rows; ++row) {
    put_text(cell_top(layout, row) + layout.cell_height / 2, layout.left - 2,
             std::to_string(row + 1));
  }
}

// The look of the cell (row, column). While a game goes on the cursor is shown, and the
// other side's last move `last`, on the same cell too; once it is over the cursor is hidden
// and the winning line stands out.
Look look_of(const Match& match, const View& view, const std::optional<std::pair<int, int>>& last,
             int row, int column) {
  if (match.game_over() && match.winning(row, column)) {
    return Look::winning;
  }
  const bool cursor = !match.game_over() && row == view.row && column == view.column;
  const bool last_move = last && *last == std::pair{row, column};
  if (cursor) {
    return last_move ? Look::cursor_on_last_move : Look::cursor;
  }
  return last_move ? Look::last_move : Look::plain;
}

// The cells, their numbers and the frame.
void draw_board(const Layout& layout, const Match& match, const View& view, bool colour) {
  draw_numbers(layout);
  draw_frame(layout);
  const auto last = others_last_move(match);
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      draw_cell(layout, match, colour, row, column, look_of(match, view, last, row, column));
    }
  }
}

// The lines asking for a window large enough for a board of `variant`'s shape.
void draw_larger_window(const Variant& variant) {
  const std::vector<std::string> asking = larger_window_text(LINES, COLS, variant);
  for (std::size_t i = 0; i < asking.size(); ++i) {
    put_text(static_cast<int>(i), 0, asking[i], A_BOLD);
  }
}

// The status (bold), the message and the coach below the board, and the legend on the
// bottom line.
void draw_text(const Layout& layout, const Match& match, const Settings& settings,
               const View& view) {
  const int width = COLS - layout.text_left;
  const int room = layout.legend_line - layout.status_line;
  const std::vector<std::vector<std::string>> text =
      text_blocks(match, settings, view.message, width, room);
  int y = layout.status_line;
  for (std::size_t block = 0; block < text.size(); ++block) {
    for (const std::string& line : text[block]) {
      put_text(y++, layout.text_left, line, block == 0 ? A_BOLD : A_NORMAL);  // the status bold
    }
  }
  put_text(layout.legend_line, layout.text_left,
           view.legend.empty() ? legend_text(match, settings, width) : view.legend);
}

}  // namespace

Layout window_layout(const Variant& variant) { return layout_for(LINES, COLS, variant); }

void draw(const Match& match, const Settings& settings, const View& view, bool colour) {
  erase();
  const Layout layout = window_layout(match.variant());
  if (!layout.fits) {
    draw_larger_window(match.variant());
    refresh();
    return;
  }
  if (layout.title) {
    put_text(0, layout.text_left, kTitle, A_BOLD);
  }
  draw_board(layout, match, view, colour);
  draw_text(layout, match, settings, view);
  refresh();
}

}  // namespace ttt::screen
