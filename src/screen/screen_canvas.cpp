// The full screen painted on a grid of characters: where the board, its numbers and its
// text go is screen_layout's, the words screen_text's.
#include "screen_canvas.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "game.hpp"
#include "screen_layout.hpp"
#include "screen_text.hpp"
#include "ultimate.hpp"
#include "utf8.hpp"

namespace ttt::screen {

namespace {

constexpr const char* kTitle = "Tic-tac-toe";
constexpr Style kBold{.bold = true};
constexpr char32_t kReplacement = 0xFFFD;

// True for the C0 and C1 controls and DEL, which a terminal would act on, not show.
bool control(char32_t character) {
  return character < 0x20U || (character >= 0x7FU && character <= 0x9FU);
}

// The name of the board `number` (from 1) of `rules`' plan: its first axis, "Layer 2".
std::string board_name(const Game& rules, int number) {
  std::string name = rules.axes().front().name + ' ' + std::to_string(number);
  if (name[0] >= 'a' && name[0] <= 'z') {
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
  }
  return name;
}

// How a cell stands out: under the cursor (reverse video), on the winning line (bold on a
// colour of its own, or underlined without colours), the other side's last move (its mark
// underlined), both the cursor and the last move (reversed, the mark still underlined), or
// not at all.
enum class Look { plain, cursor, winning, last_move, cursor_on_last_move };

// The looks of a cell's mark, of its other lines, and of the line that carries the mark.
struct CellStyles {
  Style mark = kBold;
  Style fill;
  Style middle_fill;
};

// The cell of the other side's last move (the computer's or the opponent's), until the
// player at this keyboard moves; nothing with two players at the keyboard.
std::optional<int> others_last_move(const Match& match) {
  const std::vector<int>& history = match.history();
  if (history.empty()) {
    return std::nullopt;
  }
  const char mover = mark_to_move(history.size() - 1);
  if (match.seat(mover) == Seat::human) {
    return std::nullopt;
  }
  return match.rules().cell_of_move(history.back());
}

// The cell of the last move that stands out: on the ultimate board, where it sends the
// next move, whoever made it; on any other the other side's.
std::optional<int> shown_last_move(const Match& match) {
  if (!match.variant().ultimate || match.history().empty()) {
    return others_last_move(match);
  }
  return match.rules().cell_of_move(match.history().back());
}

// The runs of rows or columns that the gaps among `separators` part, as the first of each
// and the one past its last, for a plan `count` places across.
std::vector<std::pair<int, int>> runs(const std::vector<Separator>& separators, int count) {
  std::vector<std::pair<int, int>> found{{0, count}};
  for (std::size_t between = 0; between < separators.size(); ++between) {
    if (separators[between] == Separator::gap) {
      found.back().second = static_cast<int>(between) + 1;
      found.emplace_back(static_cast<int>(between) + 1, count);
    }
  }
  return found;
}

// What the frame's line `index` of a run of places from `first` to `end` (0 its outer edge
// before the first, then one after each) is on `separators`: the outer edges and the rules
// between cells plain, the others as the plan says.
Separator frame_line(const std::vector<Separator>& separators, int first, int end, int index) {
  const auto between = static_cast<std::size_t>(first + index - 1);
  return index > 0 && first + index < end && between < separators.size() ? separators[between]
                                                                         : Separator::rule;
}

// True where a line across (`across`, if any) or one down (`down`, if any) is a heavier
// one, between the small boards of one larger board.
bool heavy_line(const std::optional<Separator>& across, const std::optional<Separator>& down) {
  return across == Separator::heavy || down == Separator::heavy;
}

// The frame's character where a line across (`across`, if any) meets one down (`down`, if
// any): '+' where rules cross, '-' and '|' between; a heavier line is '=' or '#'.
char32_t frame_char(const std::optional<Separator>& across, const std::optional<Separator>& down) {
  const bool heavy = heavy_line(across, down);
  if (across && down) {
    return heavy ? U'#' : U'+';
  }
  if (across) {
    return heavy ? U'=' : U'-';
  }
  return heavy ? U'#' : U'|';
}

// The frame of one board, the rows `rows` by the columns `columns` of the shown plan:
// corners where lines cross, dashes and bars between, as the plan's separators say; the
// heavier lines bold.
void paint_board_frame(Canvas& canvas, const Layout& layout, std::pair<int, int> rows,
                       std::pair<int, int> columns) {
  const Plan& plan = layout.shown;
  const int top = cell_top(layout, rows.first) - 1;
  const int left = cell_left(layout, columns.first) - 1;
  const int height = 1 + (rows.second - rows.first) * (layout.cell_height + 1);
  const int width = 1 + (columns.second - columns.first) * (layout.cell_width + 1);
  for (int y = top; y < top + height; ++y) {
    std::optional<Separator> across;
    if ((y - top) % (layout.cell_height + 1) == 0) {
      across = frame_line(plan.row_separators, rows.first, rows.second,
                          (y - top) / (layout.cell_height + 1));
    }
    for (int x = left; x < left + width; ++x) {
      std::optional<Separator> down;
      if ((x - left) % (layout.cell_width + 1) == 0) {
        down = frame_line(plan.column_separators, columns.first, columns.second,
                          (x - left) / (layout.cell_width + 1));
      }
      if (across || down) {
        canvas.put_char(y, x, frame_char(across, down), heavy_line(across, down) ? kBold : Style{});
      }
    }
  }
}

// The frames: one around each board that the shown plan's gaps part, blank between.
void paint_frame(Canvas& canvas, const Layout& layout) {
  for (const auto& rows : runs(layout.shown.row_separators, layout.rows)) {
    for (const auto& columns : runs(layout.shown.column_separators, layout.columns)) {
      paint_board_frame(canvas, layout, rows, columns);
    }
  }
}

// What a cell shows besides its look: the mark drawn in it (kEmpty for none), and on the
// ultimate board whether the side to move may play it and which mark won its small board.
struct CellFace {
  char mark = kEmpty;
  bool open = false;
  char won_by = kNoMark;  // drawn in each of the small board's cells, in place of its own
};

// The colour pair of `mark`'s marks.
short mark_colours(char mark) { return mark == kMarkX ? kXColours : kOColours; }

// What `cell` shows on the board of `match`; `ultimate` is the game under way's bit boards
// on the ultimate board, nullptr on any other.
CellFace face_of(const Match& match, const UltimateBoard* ultimate, int cell) {
  CellFace face{.mark = match.at_cell(cell)};
  if (ultimate == nullptr) {
    return face;
  }
  const auto board = static_cast<Nine>(1U << static_cast<unsigned>(board_of(cell)));
  if ((ultimate->x_won & board) != 0) {
    face.won_by = face.mark = kMarkX;
  } else if ((ultimate->o_won & board) != 0) {
    face.won_by = face.mark = kMarkO;
  }
  face.open = face.mark == kEmpty && (ultimate->open_boards() & board) != 0;
  return face;
}

// How a cell showing `face` is painted with the look it has. A won small board is a block in
// reverse video (in its winner's colour), the cursor a gap in it; where the next move
// may go the empty cells have a background of their own (a dot without colours, drawn by
// paint_cell). The cursor, the last move and the winning line look as on any board.
CellStyles cell_styles(const CellFace& face, Look look, bool colour) {
  CellStyles styles;
  if (colour && face.mark != kEmpty) {
    styles.mark.colours = mark_colours(face.mark);
  }
  const bool cursor = look == Look::cursor || look == Look::cursor_on_last_move;
  if (cursor) {
    if (face.won_by == kNoMark) {
      styles.fill = styles.middle_fill = Style{.reverse = true};
    }
  } else if (look == Look::winning && colour) {
    styles.fill = styles.middle_fill = styles.mark =
        Style{.bold = true, .colours = kWinningColours};
  } else if (look == Look::winning) {
    styles.middle_fill = Style{.bold = true, .underline = true};
  } else if (face.open && colour) {
    styles.fill = styles.middle_fill = Style{.colours = kOpenColours};
  }
  if (face.won_by != kNoMark && !cursor && !(look == Look::winning && colour)) {
    const Style won{.reverse = true, .colours = colour ? mark_colours(face.won_by) : short{0}};
    styles.fill = styles.fill.with(won);
    styles.middle_fill = styles.middle_fill.with(won);
  }
  if (look == Look::last_move || look == Look::cursor_on_last_move) {
    styles.mark.underline = true;
  }
  return styles;
}

// One cell, at its place (row, column) on the plan: what it shows, its mark in the mark's
// colour (or, where it may be played and there are no colours, a dot), and the look that it has.
void paint_cell(Canvas& canvas, const Layout& layout, const CellFace& face, bool colour, int cell,
                Look look) {
  const auto [row, column] = layout.shown.places[static_cast<std::size_t>(cell)];
  const char mark = face.mark;
  const CellStyles styles = cell_styles(face, look, colour);
  const int middle = layout.cell_height / 2;
  for (int line = 0; line < layout.cell_height; ++line) {
    canvas.put_text(cell_top(layout, row) + line, cell_left(layout, column),
                    std::string(static_cast<std::size_t>(layout.cell_width), ' '),
                    line == middle ? styles.middle_fill : styles.fill);
  }
  if (mark != kEmpty) {
    canvas.put_char(cell_top(layout, row) + middle,
                    cell_left(layout, column) + layout.cell_width / 2, static_cast<char32_t>(mark),
                    styles.mark.with(styles.middle_fill));
  } else if (face.open && !colour) {
    canvas.put_char(cell_top(layout, row) + middle,
                    cell_left(layout, column) + layout.cell_width / 2, kOpenCellMark,
                    styles.middle_fill);
  }
}

// The numbers of the columns above each board and of the rows left of it, each board's
// counted from 1; where gaps part the plan into boards, above each its name: the game's
// first axis and the board's number, counted row by row.
void paint_numbers(Canvas& canvas, const Layout& layout, const Game& rules) {
  const auto row_runs = runs(layout.shown.row_separators, layout.rows);
  const auto column_runs = runs(layout.shown.column_separators, layout.columns);
  const bool named = row_runs.size() * column_runs.size() > 1;
  int board = 0;
  for (const auto& [first_row, end_row] : row_runs) {
    const int top = cell_top(layout, first_row) - 1;
    for (const auto& [first_column, end_column] : column_runs) {
      if (named) {
        canvas.put_text(top - 2, cell_left(layout, first_column) - 1, board_name(rules, ++board));
      }
      for (int column = first_column; column < end_column; ++column) {
        canvas.put_text(top - 1, cell_left(layout, column) + layout.cell_width / 2,
                        std::to_string(column - first_column + 1));
      }
    }
    for (int row = first_row; row < end_row; ++row) {
      canvas.put_text(cell_top(layout, row) + layout.cell_height / 2, layout.left - 2,
                      std::to_string(row - first_row + 1));
    }
  }
}

// The look of the cell `cell`. While a game goes on the cursor (a place on the plan) is
// shown, and the last move `last` that stands out, on the same cell too; once it is over
// the cursor is hidden and the winning line stands out.
Look look_of(const Match& match, const View& view, const std::optional<int>& last, int cell) {
  if (match.game_over() && match.winning_cell(cell)) {
    return Look::winning;
  }
  const PlanPlace place = match.rules().plan().places[static_cast<std::size_t>(cell)];
  const bool cursor = !match.game_over() && place == PlanPlace{view.row, view.column};
  const bool last_move = last == cell;
  if (cursor) {
    return last_move ? Look::cursor_on_last_move : Look::cursor;
  }
  return last_move ? Look::last_move : Look::plain;
}

// The cells, their numbers and the frame.
void paint_board(Canvas& canvas, const Layout& layout, const Match& match, const View& view,
                 bool colour) {
  paint_numbers(canvas, layout, match.rules());
  paint_frame(canvas, layout);
  const auto last = shown_last_move(match);
  std::optional<UltimateBoard> ultimate;
  if (match.variant().ultimate) {
    ultimate = match.ultimate_board();
  }
  for (int cell = 0; cell < match.rules().cells(); ++cell) {
    paint_cell(canvas, layout, face_of(match, ultimate ? &*ultimate : nullptr, cell), colour, cell,
               look_of(match, view, last, cell));
  }
}

// The lines asking for a window large enough for `plan`.
void paint_larger_window(Canvas& canvas, const Plan& plan) {
  const std::vector<std::string> asking =
      larger_window_text(canvas.lines(), canvas.columns(), plan);
  for (std::size_t i = 0; i < asking.size(); ++i) {
    canvas.put_text(static_cast<int>(i), 0, asking[i], kBold);
  }
}

// The status (bold), the message and the coach below the board, and the legend on the
// bottom line.
void paint_text(Canvas& canvas, const Layout& layout, const Match& match, const View& view) {
  const int width = canvas.columns() - layout.text_left;
  const int room = layout.legend_line - layout.status_line;
  const std::vector<std::vector<std::string>> text = text_blocks(match, view.message, width, room);
  int y = layout.status_line;
  for (std::size_t block = 0; block < text.size(); ++block) {
    for (const std::string& line : text[block]) {
      canvas.put_text(y++, layout.text_left, line,
                      block == 0 ? kBold : Style{});  // the status bold
    }
  }
  canvas.put_text(layout.legend_line, layout.text_left,
                  view.legend.empty() ? legend_text(match, width) : view.legend);
}

}  // namespace

Style Style::with(const Style& other) const {
  return Style{.bold = bold || other.bold,
               .underline = underline || other.underline,
               .reverse = reverse || other.reverse,
               .colours = colours != 0 ? colours : other.colours};
}

Canvas::Canvas(int lines, int columns)
    : lines_(std::max(lines, 0)),
      columns_(std::max(columns, 0)),
      cells_(static_cast<std::size_t>(lines_) * static_cast<std::size_t>(columns_)) {}

bool Canvas::Cell::blank() const {
  return character == U' ' && !right_half && marks[0] == 0 && style == Style{};
}

const Canvas::Cell& Canvas::at(int y, int x) const {
  return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(x)];
}

Canvas::Cell& Canvas::cell(int y, int x) {
  return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(x)];
}

// Before (y, x) is written: the wide character that it holds half of becomes a space in its
// other half, so that no half is left without the other.
void Canvas::split_wide(int y, int x) {
  Cell& here = cell(y, x);
  if (here.right_half) {
    Cell& left = cell(y, x - 1);
    left = Cell{.character = U' ', .style = left.style};
    here.right_half = false;
  } else if (x + 1 < columns_ && cell(y, x + 1).right_half) {
    cell(y, x + 1).right_half = false;
  }
}

// Puts `mark` on the character at (y, x), if it has room for one more.
void Canvas::add_mark(int y, int x, char32_t mark) {
  std::array<char32_t, kMarksOnACharacter>& marks = cell(y, x).marks;
  const auto free = static_cast<std::size_t>(std::ranges::find(marks, char32_t{0}) - marks.begin());
  if (free < marks.size()) {
    marks[free] = mark;
  }
}

bool Canvas::put_char(int y, int x, char32_t character, const Style& style) {
  if (control(character)) {
    character = kReplacement;
  }
  const int width = utf8::columns(character);
  if (width == 0 || y < 0 || y >= lines_ || x < 0 || x + width > columns_) {
    return false;
  }
  for (int column = x; column < x + width; ++column) {
    split_wide(y, column);
  }
  cell(y, x) = Cell{.character = character, .style = style};
  if (width == 2) {
    cell(y, x + 1) = Cell{.character = U' ', .right_half = true, .style = style};
  }
  return true;
}

void Canvas::put_text(int y, int x, std::string_view text, const Style& style) {
  int column = x;
  std::optional<int> drawn;  // the column of the last character written, for its marks
  for (std::size_t offset = 0; offset < text.size();) {
    const utf8::Character read =
        utf8::decode(text, offset).value_or(utf8::Character{kReplacement, 1});
    offset += read.length;
    if (utf8::combines(read.code_point)) {
      if (drawn) {
        add_mark(y, *drawn, read.code_point);
      }
      continue;
    }
    const int width = control(read.code_point) ? 1 : utf8::columns(read.code_point);
    if (width == 0) {
      continue;  // shows nothing: left out
    }
    if (column >= columns_) {
      break;  // the rest is past the right edge
    }
    drawn = put_char(y, column, read.code_point, style) ? std::optional(column) : std::nullopt;
    column += width;
  }
}

void paint(Canvas& canvas, const Match& match, const View& view, bool colour) {
  const Layout layout = layout_for(canvas.lines(), canvas.columns(), match.rules().plan());
  if (!layout.fits) {
    paint_larger_window(canvas, match.rules().plan());
    return;
  }
  if (layout.title) {
    canvas.put_text(0, layout.text_left, kTitle, kBold);
  }
  paint_board(canvas, layout, match, view, colour);
  paint_text(canvas, layout, match, view);
}

}  // namespace ttt::screen
