// Where the full screen puts the board and its text lines in a window, and which cell a
// position on the screen falls in: arithmetic alone, with no terminal.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "game.hpp"
#include "variant.hpp"

namespace ttt::screen {

constexpr int kRowLabelWidth = 3;  // a row's number and the gap before the board
constexpr int kTextLines = 4;      // status, message, coach, legend

// The smallest window that `plan` fits in with its small cells (three columns wide, one
// line high), its numbers and its text lines. The same for a board of `variant`'s shape.
int smallest_lines(const Plan& plan);
int smallest_columns(const Plan& plan);
int smallest_lines(const Variant& variant);
int smallest_columns(const Variant& variant);

// Where everything goes in a window of `lines` by `columns`: the cells are wide and tall
// when there is room, one line high otherwise.
struct Layout {
  bool fits = false;
  bool title = false;
  int rows = kSize;  // the plan's places down and across
  int columns = kSize;
  int cell_width = 0;  // inside the frame
  int cell_height = 0;
  int left = 0;       // the board's left edge
  int top = 0;        // the board's top edge
  int text_left = 0;  // the text lines' first column
  int status_line = 0;
  int legend_line = 0;
};

// The board's size with its frame, and where a cell's inside begins.
int board_width(const Layout& layout);
int board_height(const Layout& layout);
int cell_top(const Layout& layout, int row);
int cell_left(const Layout& layout, int column);

// The layout of a board of `variant`'s shape in a window of `lines` by `columns`; `fits` is
// false when even its small cells do not fit. The same for any game's plan.
Layout layout_for(int lines, int columns, const Variant& variant = Variant{});
Layout layout_for(int lines, int columns, const Plan& plan);

// The place (row, column) on the plan under the screen position (y, x), if any; on a flat
// board, the cell's row and column.
std::optional<std::pair<int, int>> cell_at(const Layout& layout, int y, int x);
// The cell of `plan` under the screen position (y, x); kNoCell for none.
int cell_under(const Layout& layout, const Plan& plan, int y, int x);

// `text` broken into lines of at most `width` columns. Parts set apart by two spaces stay
// whole where they fit on a line; a longer part is broken between its words. The name of a
// cell, "row R, column C", is never broken; a word wider than the line is cut.
std::vector<std::string> wrap(const std::string& text, int width);

// The lines of text below the board, `room` lines of `width` columns, from `blocks` (the
// status, the message, the coach) in order, each wrapped. When they do not all fit, each
// block keeps at least its first line, in order, and the rest of the room goes to the
// blocks in order; a block cut short keeps the lines that name a cell before the others.
// The lines of each block, block by block.
std::vector<std::vector<std::string>> fit_text(const std::vector<std::string>& blocks, int width,
                                               int room);

// The lines that ask for a window large enough for `plan` (at least smallest_columns by
// smallest_lines), fitted to a window of `lines` by `columns`: the longest wording that
// fits; every one names the size. The same for a board of `variant`'s shape.
std::vector<std::string> larger_window_text(int lines, int columns, const Plan& plan);
std::vector<std::string> larger_window_text(int lines, int columns,
                                            const Variant& variant = Variant{});

// The place where a cursor starts on `plan`: the cell nearest the middle of its grid (on
// the upper left of the middle four where the sides are even), the lowest such cell on a tie.
PlanPlace starting_place(const Plan& plan);
// The place a cursor at `from` reaches on `plan`, moved one step `down` rows and `across`
// columns (-1, 0 or 1, one of them 0): the place holding a cell on the nearest row or
// column that way that holds any, the one nearest `from` along it (the upper or left one
// of two alike); `from` itself when none lies that way.
PlanPlace step_on_plan(const Plan& plan, PlanPlace from, int down, int across);

}  // namespace ttt::screen
