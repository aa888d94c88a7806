// The full screen's geometry: where the board and the text lines go, and which cell a
// click hits.
#include "screen_layout.hpp"

#include <array>

namespace ttt::screen {

namespace {

constexpr int kMargin = 2;       // blank columns left of everything, in a wide window
constexpr int kWideWindow = 40;  // from this width on, the margin is kept

struct CellSize {
  int width;
  int height;
};
constexpr std::array kCellSizes{CellSize{5, 3}, CellSize{3, 1}};

}  // namespace

int board_width(const Layout& layout) { return 1 + kSize * (layout.cell_width + 1); }
int board_height(const Layout& layout) { return 1 + kSize * (layout.cell_height + 1); }
int cell_top(const Layout& layout, int row) {
  return layout.top + 1 + row * (layout.cell_height + 1);
}
int cell_left(const Layout& layout, int column) {
  return layout.left + 1 + column * (layout.cell_width + 1);
}

Layout layout_for(int lines, int columns) {
  Layout layout;
  for (const CellSize& size : kCellSizes) {
    layout.cell_width = size.width;
    layout.cell_height = size.height;
    const int needed = 1 + board_height(layout) + kTextLines;  // column numbers on top
    if (lines < needed || columns < kRowLabelWidth + board_width(layout)) {
      continue;
    }
    layout.fits = true;
    layout.title = lines >= needed + 3;  // a title, a blank line below it, one above the text
    layout.text_left = columns >= kWideWindow ? kMargin : 0;
    layout.left = layout.text_left + kRowLabelWidth;
    layout.top = (layout.title ? 2 : 0) + 1;
    layout.status_line = layout.top + board_height(layout) + (lines > needed ? 1 : 0);
    layout.legend_line = lines - 1;
    return layout;
  }
  return layout;
}

std::optional<std::pair<int, int>> cell_at(const Layout& layout, int y, int x) {
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      const int top = cell_top(layout, row);
      const int left = cell_left(layout, column);
      if (y >= top && y < top + layout.cell_height && x >= left && x < left + layout.cell_width) {
        return std::pair{row, column};
      }
    }
  }
  return std::nullopt;
}

}  // namespace ttt::screen
