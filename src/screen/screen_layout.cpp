// The full screen's geometry: where the board and the text lines go, and which cell a
// click hits.
#include "screen_layout.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <tuple>

#include "utf8.hpp"

namespace ttt::screen {

namespace {

constexpr int kMargin = 2;       // blank columns left of everything, in a wide window
constexpr int kWideWindow = 40;  // from this width on, the margin is kept

struct CellSize {
  int width;
  int height;
};
constexpr std::array kCellSizes{CellSize{5, 3}, CellSize{3, 1}};

// `text` split at `separator`, empty pieces dropped.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    if (at != 0) {
      pieces.emplace_back(text.substr(0, at));
    }
    if (at == std::string_view::npos) {
      break;
    }
    text.remove_prefix(at + separator.size());
  }
  return pieces;
}

// True when `word` is a whole number, with the comma or the full stop after it allowed.
bool number_word(const std::string& word, char end) {
  std::size_t digits = word.size();
  if (digits > 0 && word.back() == end) {
    --digits;
  }
  return digits > 0 && std::all_of(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(digits),
                                   [](char c) { return c >= '0' && c <= '9'; });
}

// The words of `part`, with each cell's name "row R, column C" (on a cube "layer L, row R,
// column C", a comma after it or not) and each size "C by L" as one word.
std::vector<std::string> words_of(const std::string& part) {
  std::vector<std::string> words = split(part, " ");
  std::vector<std::string> joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i + 5 < words.size() && words[i] == "layer" && number_word(words[i + 1], ',') &&
        words[i + 2] == "row" && number_word(words[i + 3], ',') && words[i + 4] == "column" &&
        (number_word(words[i + 5], '.') || number_word(words[i + 5], ','))) {
      joined.push_back(words[i] + ' ' + words[i + 1] + ' ' + words[i + 2] + ' ' + words[i + 3] +
                       ' ' + words[i + 4] + ' ' + words[i + 5]);
      i += 5;
    } else if (i + 3 < words.size() && words[i] == "row" && number_word(words[i + 1], ',') &&
               words[i + 2] == "column" && number_word(words[i + 3], '.')) {
      joined.push_back(words[i] + ' ' + words[i + 1] + ' ' + words[i + 2] + ' ' + words[i + 3]);
      i += 3;
    } else if (i + 2 < words.size() && number_word(words[i], ' ') && words[i + 1] == "by" &&
               number_word(words[i + 2], '.')) {
      joined.push_back(words[i] + ' ' + words[i + 1] + ' ' + words[i + 2]);
      i += 2;
    } else {
      joined.push_back(words[i]);
    }
  }
  return joined;
}

// A line of wrapped text, and whether it holds part of a cell's name that is broken over
// several lines.
struct Line {
  std::string text;
  bool part_of_a_name = false;
};

// Lines under way: adds `word` after `separator` on the last line when it fits (or that
// line is empty), on a line of its own otherwise, cut to `width` columns; `of_a_name` marks
// a piece of a broken name.
void add_word(std::vector<Line>& lines, const std::string& word, const std::string& separator,
              int width, bool of_a_name = false) {
  const std::string cut(utf8::cut_to_columns(word, width));  // between characters
  if (!lines.empty() && lines.back().text.empty()) {
    lines.back().text = cut;
  } else if (!lines.empty() && utf8::text_columns(lines.back().text + separator + word) <= width) {
    lines.back().text += separator + word;
  } else {
    lines.push_back(Line{cut});
  }
  lines.back().part_of_a_name = lines.back().part_of_a_name || of_a_name;
}

// True when `word` is a cell's name as words_of joins it: its coordinates set apart by ", ".
bool cell_name_word(const std::string& word) { return word.find(", ") != std::string::npos; }

// Lines under way, a part being broken between its words: adds `word` after a blank, a
// cell's name wider than the line broken after its commas ("layer L," "row R," "column C")
// and its pieces marked.
void add_part_word(std::vector<Line>& lines, const std::string& word, int width) {
  const std::string separator = lines.back().text.empty() ? "" : " ";
  if (utf8::text_columns(word) <= width || !cell_name_word(word)) {
    add_word(lines, word, separator, width);
    return;
  }
  const std::vector<std::string> pieces = split(word, ", ");
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    add_word(lines, pieces[piece] + (piece + 1 < pieces.size() ? "," : ""),
             lines.back().text.empty() ? "" : " ", width, true);
  }
}

// `text` broken into lines as wrap() breaks it, the pieces of a broken name marked.
std::vector<Line> wrapped_lines(const std::string& text, int width) {
  const int room = std::max(width, 1);
  std::vector<Line> lines;
  for (const std::string& part : split(text, "  ")) {
    if (utf8::text_columns(part) <= room) {
      add_word(lines, part, "  ", room);
      continue;
    }
    lines.emplace_back();  // a part broken between its words begins a line of its own
    for (const std::string& word : words_of(part)) {
      add_part_word(lines, word, room);
    }
  }
  return lines;
}

bool names_a_cell(const Line& line) {
  const std::size_t at = line.text.find("row ");
  return line.part_of_a_name ||
         (at != std::string::npos && line.text.find(", column ", at) != std::string::npos);
}

// The lines of `lines` that hold part of a broken name: the fewest a block keeps when cut.
std::size_t broken_name_lines(const std::vector<Line>& lines) {
  return static_cast<std::size_t>(
      std::ranges::count_if(lines, [](const Line& line) { return line.part_of_a_name; }));
}

// `lines` cut to `count`: the lines that name a cell first, then the others from the top,
// in their order.
std::vector<std::string> keep_lines(const std::vector<Line>& lines, std::size_t count) {
  std::vector<bool> kept(lines.size(), false);
  std::size_t left = count;
  for (const bool cells : {true, false}) {
    for (std::size_t i = 0; i < lines.size() && left > 0; ++i) {
      if (!kept[i] && (!cells || names_a_cell(lines[i]))) {
        kept[i] = true;
        --left;
      }
    }
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (kept[i]) {
      out.push_back(lines[i].text);
    }
  }
  return out;
}

// The first row or column of each run of places that the gaps among `separators` (one
// between each two places) part, from 0.
std::vector<int> run_starts(const std::vector<Separator>& separators) {
  std::vector<int> starts{0};
  for (std::size_t between = 0; between < separators.size(); ++between) {
    if (separators[between] == Separator::gap) {
      starts.push_back(static_cast<int>(between) + 1);
    }
  }
  return starts;
}

// The gaps among `separators` before the row or column `index`.
int gaps_before(const std::vector<Separator>& separators, int index) {
  const auto end = std::min(static_cast<std::size_t>(std::max(index, 0)), separators.size());
  return static_cast<int>(std::count(
      separators.begin(), separators.begin() + static_cast<std::ptrdiff_t>(end), Separator::gap));
}

// The window that `layout`'s board needs, with its numbers, the names of its boards and its
// text lines.
int needed_lines(const Layout& layout) {
  const int names = parted(layout.shown) ? 1 : 0;
  return names + 1 + board_height(layout) + kTextLines;  // column numbers on top
}

int needed_columns(const Layout& layout) { return kRowLabelWidth + board_width(layout); }

// `plan` in the small cells, as it is.
Layout small_layout(const Plan& plan) {
  Layout small;
  small.shown = plan;
  small.rows = plan.rows;
  small.columns = plan.columns;
  small.cell_width = kCellSizes.back().width;
  small.cell_height = kCellSizes.back().height;
  return small;
}

// Places `layout`, its shown plan and cells chosen, in a window of `lines` by `columns`;
// false when it does not fit. The board keeps the margin only where it fits.
bool fit(Layout& layout, int lines, int columns) {
  const int needed = needed_lines(layout);
  if (lines < needed || columns < needed_columns(layout)) {
    return false;
  }
  const bool names = parted(layout.shown);
  layout.fits = true;
  layout.title = lines >= needed + 3;  // a title, a blank line below it, one above the text
  layout.text_left = columns >= kWideWindow ? kMargin : 0;
  if (layout.text_left + needed_columns(layout) > columns) {
    layout.text_left = 0;
  }
  layout.left = layout.text_left + kRowLabelWidth;
  layout.top = (layout.title ? 2 : 0) + 1 + (names ? 1 : 0);
  layout.status_line = layout.top + board_height(layout) + (lines > needed ? 1 : 0);
  layout.legend_line = lines - 1;
  return true;
}

}  // namespace

int board_width(const Layout& layout) {
  const int gaps = gaps_before(layout.shown.column_separators, layout.columns);
  return 1 + layout.columns * (layout.cell_width + 1) + gaps * (kGapColumns + 1);
}
int board_height(const Layout& layout) {
  const int gaps = gaps_before(layout.shown.row_separators, layout.rows);
  return 1 + layout.rows * (layout.cell_height + 1) + gaps * (kGapLines + 1);
}
int cell_top(const Layout& layout, int row) {
  return layout.top + 1 + row * (layout.cell_height + 1) +
         gaps_before(layout.shown.row_separators, row) * (kGapLines + 1);
}
int cell_left(const Layout& layout, int column) {
  return layout.left + 1 + column * (layout.cell_width + 1) +
         gaps_before(layout.shown.column_separators, column) * (kGapColumns + 1);
}

bool parted(const Plan& plan) {
  return std::ranges::find(plan.row_separators, Separator::gap) != plan.row_separators.end() ||
         std::ranges::find(plan.column_separators, Separator::gap) != plan.column_separators.end();
}

Plan stacked(const Plan& plan) {
  const std::vector<int> starts = run_starts(plan.column_separators);
  if (starts.size() == 1) {
    return plan;
  }
  const auto board_holding = [&starts](int column) {
    return static_cast<int>(std::ranges::upper_bound(starts, column) - starts.begin()) - 1;
  };
  const auto boards = static_cast<int>(starts.size());
  Plan out;
  out.rows = boards * plan.rows;
  out.columns = 0;
  for (int board = 0; board < boards; ++board) {
    const int end = board + 1 < boards ? starts[static_cast<std::size_t>(board) + 1] : plan.columns;
    out.columns = std::max(out.columns, end - starts[static_cast<std::size_t>(board)]);
  }
  for (const PlanPlace& place : plan.places) {
    const int board = board_holding(place.column);
    out.places.push_back(PlanPlace{board * plan.rows + place.row,
                                   place.column - starts[static_cast<std::size_t>(board)]});
  }
  for (int board = 0; board < boards; ++board) {
    out.row_separators.insert(out.row_separators.end(), plan.row_separators.begin(),
                              plan.row_separators.end());
    if (board + 1 < boards) {
      out.row_separators.push_back(Separator::gap);
    }
  }
  // The rules between the columns of the first board; past them plain ones.
  const auto first = static_cast<std::ptrdiff_t>(starts[1] - 1);
  out.column_separators.assign(plan.column_separators.begin(),
                               plan.column_separators.begin() + first);
  out.column_separators.resize(static_cast<std::size_t>(out.columns - 1), Separator::rule);
  return out;
}

int smallest_lines(const Plan& plan) { return needed_lines(small_layout(plan)); }
int smallest_columns(const Plan& plan) { return needed_columns(small_layout(plan)); }

int smallest_lines(const Variant& variant) { return smallest_lines(make_game(variant)->plan()); }
int smallest_columns(const Variant& variant) {
  return smallest_columns(make_game(variant)->plan());
}

Layout layout_for(int lines, int columns, const Variant& variant) {
  return layout_for(lines, columns, make_game(variant)->plan());
}

Layout layout_for(int lines, int columns, const Plan& plan) {
  std::vector<Plan> arrangements{plan};
  if (run_starts(plan.column_separators).size() > 1) {
    arrangements.push_back(stacked(plan));
  }
  Layout layout;
  for (std::size_t arrangement = 0; arrangement < arrangements.size(); ++arrangement) {
    layout.shown = arrangements[arrangement];
    layout.stacked = arrangement > 0;
    layout.rows = layout.shown.rows;
    layout.columns = layout.shown.columns;
    for (const CellSize& size : kCellSizes) {
      layout.cell_width = size.width;
      layout.cell_height = size.height;
      if (fit(layout, lines, columns)) {
        return layout;
      }
    }
  }
  layout.shown = plan;
  layout.stacked = false;
  layout.rows = plan.rows;
  layout.columns = plan.columns;
  return layout;
}

std::vector<std::string> wrap(const std::string& text, int width) {
  const std::vector<Line> wrapped = wrapped_lines(text, width);
  std::vector<std::string> lines(wrapped.size());
  std::ranges::transform(wrapped, lines.begin(), &Line::text);
  return lines;
}

std::vector<std::vector<std::string>> fit_text(const std::vector<std::string>& blocks, int width,
                                               int room) {
  std::vector<std::vector<Line>> wrapped;
  std::size_t needed = 0;
  for (const std::string& block : blocks) {
    wrapped.push_back(wrapped_lines(block, width));
    needed += wrapped.back().size();
  }
  const auto lines = static_cast<std::size_t>(std::max(room, 0));
  std::vector<std::size_t> shares(wrapped.size());  // the lines each block keeps: all that fit
  for (std::size_t i = 0; i < wrapped.size(); ++i) {
    shares[i] = wrapped[i].size();
  }
  if (needed > lines) {
    // Each block its first line (or every line of a name broken over several), then what
    // is left to each in turn, as far as it goes.
    std::size_t left = lines;
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
      const std::size_t fewest = std::max<std::size_t>(broken_name_lines(wrapped[i]), 1);
      shares[i] = std::min({wrapped[i].size(), fewest, left});
      left -= shares[i];
    }
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
      const std::size_t more = std::min(wrapped[i].size() - shares[i], left);
      shares[i] += more;
      left -= more;
    }
  }
  std::vector<std::vector<std::string>> fitted;
  for (std::size_t i = 0; i < wrapped.size(); ++i) {
    fitted.push_back(keep_lines(wrapped[i], shares[i]));
  }
  return fitted;
}

std::vector<std::string> larger_window_text(int lines, int columns, const Variant& variant) {
  return larger_window_text(lines, columns, make_game(variant)->plan());
}

std::vector<std::string> larger_window_text(int lines, int columns, const Plan& plan) {
  std::string size =
      std::to_string(smallest_columns(plan)) + " by " + std::to_string(smallest_lines(plan));
  if (run_starts(plan.column_separators).size() > 1) {  // or its boards one under another
    const Plan boards = stacked(plan);
    size += " or " + std::to_string(smallest_columns(boards)) + " by " +
            std::to_string(smallest_lines(boards));
  }
  const std::array<std::string, 3> wordings{"Please make the window larger: at least " + size + ".",
                                            "Please enlarge the window.  At least " + size + ".",
                                            "Too small: " + size + "."};
  for (const std::string& wording : wordings) {
    const std::vector<std::string> parts = split(wording, "  ");
    const bool whole = std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
      return static_cast<int>(part.size()) <= columns;
    });
    if (whole && static_cast<int>(parts.size()) <= lines) {
      return wrap(wording, columns);
    }
  }
  return wrap(wordings.back(), columns);
}

std::optional<std::pair<int, int>> cell_at(const Layout& layout, int y, int x) {
  std::optional<int> row;
  for (int down = 0; down < layout.rows && !row; ++down) {
    if (y >= cell_top(layout, down) && y < cell_top(layout, down) + layout.cell_height) {
      row = down;
    }
  }
  std::optional<int> column;
  for (int across = 0; across < layout.columns && !column; ++across) {
    if (x >= cell_left(layout, across) && x < cell_left(layout, across) + layout.cell_width) {
      column = across;
    }
  }
  if (!row || !column) {
    return std::nullopt;
  }
  return std::pair{*row, *column};
}

int cell_under(const Layout& layout, const Plan& plan, int y, int x) {
  const auto place = cell_at(layout, y, x);
  return place
             ? cell_at(layout.stacked ? layout.shown : plan, PlanPlace{place->first, place->second})
             : kNoCell;
}

PlanPlace starting_place(const Plan& plan) {
  const PlanPlace middle{(plan.rows - 1) / 2, (plan.columns - 1) / 2};
  PlanPlace best = middle;
  int nearest = -1;
  for (const PlanPlace& place : plan.places) {
    const int distance = std::abs(place.row - middle.row) + std::abs(place.column - middle.column);
    if (nearest < 0 || distance < nearest) {
      best = place;
      nearest = distance;
    }
  }
  return best;
}

PlanPlace step_on_plan(const Plan& plan, PlanPlace from, int down, int across) {
  // How far a place lies: steps along the move, then away from `from` across it, then
  // up or left.
  const bool vertical = down != 0;
  const auto distance = [&](PlanPlace place) {
    return vertical ? std::tuple{(place.row - from.row) * down,
                                 std::abs(place.column - from.column), place.column}
                    : std::tuple{(place.column - from.column) * across,
                                 std::abs(place.row - from.row), place.row};
  };
  std::optional<PlanPlace> best;
  for (const PlanPlace& place : plan.places) {
    if (std::get<0>(distance(place)) > 0 && (!best || distance(place) < distance(*best))) {
      best = place;
    }
  }
  return best.value_or(from);
}

}  // namespace ttt::screen
