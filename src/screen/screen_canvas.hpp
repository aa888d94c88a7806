// What the full screen shows, drawn on a grid of characters and their looks before any
// terminal sees it: the board with its numbers, the cursor, the other side's last move and
// the winning line (on the ultimate board also the cells open to the next move and the won
// small boards), the text lines below it, or the request for a larger window. Curses
// copies the grid to its screen (screen_draw); on the Windows console it is turned into
// one string of VT sequences (screen_vt).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "match.hpp"

namespace ttt::screen {

// The colour pairs of a screen with colours: each mark's, the winning line's, and the
// background of the cells that may be played on the ultimate board.
constexpr short kXColours = 1;
constexpr short kOColours = 2;
constexpr short kWinningColours = 3;
constexpr short kOpenColours = 4;

// How a character looks.
struct Style {
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  short colours = 0;  // a colour pair above, or 0 for the terminal's own

  // Both looks at once; the colours of this one where it has any.
  [[nodiscard]] Style with(const Style& other) const;
  bool operator==(const Style&) const = default;
};

// What the screen shows besides the match.
struct View {
  int row = 0;  // the cursor, a place on the plan
  int column = 0;
  std::string message;  // a word on the last key, the hint, or what a key does next
  std::string legend;   // when not empty, the bottom line in place of the keys of play
};

// What marks a cell that may be played on the ultimate board, in the middle of the cell,
// on a screen without colours.
constexpr char32_t kOpenCellMark = U'.';

// The combining marks drawn on one character at most; those past them are left out.
constexpr std::size_t kMarksOnACharacter = 2;

// A window's worth of characters, each with its look; blank at first. A cell a column: a
// wide character takes two, the second flagged as its right half; combining marks go on
// the character before them.
class Canvas {
 public:
  struct Cell {
    char32_t character = U' ';
    bool right_half = false;  // the second column of the wide character on its left
    std::array<char32_t, kMarksOnACharacter> marks{};  // 0 past the last
    Style style;

    // True for a plain space with nothing on it.
    [[nodiscard]] bool blank() const;
  };

  Canvas(int lines, int columns);

  [[nodiscard]] int lines() const { return lines_; }
  [[nodiscard]] int columns() const { return columns_; }
  [[nodiscard]] const Cell& at(int y, int x) const;

  // Writes the UTF-8 `text` from (y, x) on, cut at the window's edges between characters:
  // each ill-formed byte and each control as U+FFFD, the marks on the character before them,
  // the other characters of no width left out.
  void put_text(int y, int x, std::string_view text, const Style& style = Style{});

  // Writes `character` at (y, x), over two columns when it is wide; false, and nothing
  // written, when it takes no column or does not fit whole. A wide character that it
  // overwrites half of leaves a space in its other half.
  bool put_char(int y, int x, char32_t character, const Style& style = Style{});

 private:
  Cell& cell(int y, int x);
  void split_wide(int y, int x);
  void add_mark(int y, int x, char32_t mark);

  int lines_;
  int columns_;
  std::vector<Cell> cells_;
};

// Paints the whole screen on `canvas`, with colours when `colour`, or the lines asking for
// a larger window when the board does not fit.
void paint(Canvas& canvas, const Match& match, const View& view, bool colour);

}  // namespace ttt::screen
