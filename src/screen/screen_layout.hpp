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
constexpr int kGapColumns = 2;     // blank columns between two boards side by side
constexpr int kGapLines = 2;       // between two boards one under another: a name, numbers

// The smallest window that `plan` fits in with its small cells (three columns wide, one
// line high), its numbers and its text lines, its boards side by side as the plan has
// them. The same for a board of `variant`'s shape.
int smallest_lines(const Plan& plan);
int smallest_columns(const Plan& plan);
int smallest_lines(const Variant& variant);
int smallest_columns(const Variant& variant);

// The boards of `plan` that gaps between its columns set apart, one under another: the
// same cells, each board's rows below those of the board left of it, a gap between each
// two; a plan with no such gap as it is.
Plan stacked(const Plan& plan);

// True when gaps part `plan` into several boards, each named above it.
bool parted(const Plan& plan);

// Where everything goes in a window of `lines` by `columns`: the cells are wide and tall
// when there is room, one line high otherwise; the boards that gaps part the plan into
// side by side when there is room, one under another otherwise.
struct Layout {
  bool fits = false;
  bool title = false;
  bool stacked = false;  // the boards one under another
  Plan shown;            // the plan as the window shows it: as it is, or stacked
  int rows = kSize;      // the shown plan's places down and across
  int columns = kSize;
  int cell_width = 0;  // inside the frame
  int cell_height = 0;
  int left = 0;       // the board's left edge
  int top = 0;        // the board's top edge
  int text_left = 0;  // the text lines' first column
  int status_line = 0;
  int legend_line = 0;
};

// The board's size with its frames and the gaps between them, and where the inside of the
// cells of a row or a column of the shown plan begins.
int board_width(const Layout& layout);
int board_height(const Layout& layout);
int cell_top(const Layout& layout, int row);
int cell_left(const Layout& layout, int column);

// The layout of a board of `variant`'s shape in a window of `lines` by `columns`; `fits` is
// false when even its small cells do not fit. The same for any game's plan: its boards
// side by side in wide cells, then in small cells, then one under another in wide cells,
// then in small ones.
Layout layout_for(int lines, int columns, const Variant& variant = Variant{});
Layout layout_for(int lines, int columns, const Plan& plan);

// The place (row, column) on the shown plan under the screen position (y, x), if any; on a
// flat board, the cell's row and column.
std::optional<std::pair<int, int>> cell_at(const Layout& layout, int y, int x);
// The cell of `plan` under the screen position (y, x), its boards stacked when the layout
// stacks them; kNoCell for none.
int cell_under(const Layout& layout, const Plan& plan, int y, int x);

// `text` broken into lines of at most `width` columns. Parts set apart by two spaces stay
// whole where they fit on a line; a longer part is broken between its words. The name of a
// cell, "row R, column C" (or "layer L, row R, column C"), is broken only where it is wider
// than the line, and then after its commas; any other word wider than the line is cut.
std::vector<std::string> wrap(const std::string& text, int width);

// The lines of text below the board, `room` lines of `width` columns, from `blocks` (the
// status, the message, the coach) in order, each wrapped. When they do not all fit, each
// block keeps at least its first line (or, where a cell's name is broken over several, all
// of those), in order, and the rest of the room goes to the blocks in order; a block cut
// short keeps the lines that name a cell before the others.
// The lines of each block, block by block.
std::vector<std::vector<std::string>> fit_text(const std::vector<std::string>& blocks, int width,
                                               int room);

// The lines that ask for a window large enough for `plan` (at least smallest_columns by
// smallest_lines, or on a plan of several boards the smallest window for them stacked),
// fitted to a window of `lines` by `columns`: the longest wording that fits; every one
// names the size. The same for a board of `variant`'s shape.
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
