// The full screen's canvas: text of any kind written a column a cell, wide characters over
// two, marks on the character before them, and every cut made between characters.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game.hpp"
#include "match.hpp"
#include "screen_canvas.hpp"
#include "screen_layout.hpp"
#include "support.hpp"
#include "utf8.hpp"
#include "words.hpp"

namespace ttt::screen {
namespace {

using Cells = std::vector<std::string>;

// Line `y` of `canvas` a cell at a time: each character in UTF-8 with the marks on it, and
// an empty string for the right half of a wide character.
Cells cells_of(const Canvas& canvas, int y = 0) {
  Cells cells;
  for (int x = 0; x < canvas.columns(); ++x) {
    const Canvas::Cell& cell = canvas.at(y, x);
    std::string shown;
    if (!cell.right_half) {
      utf8::append(shown, cell.character);
      for (const char32_t mark : cell.marks) {
        if (mark != 0) {
          utf8::append(shown, mark);
        }
      }
    }
    cells.push_back(shown);
  }
  return cells;
}

struct TextCase {
  const char* name;
  std::string text;
  int x;        // where it is written
  int columns;  // of the one-line canvas
  Cells cells;
};

class CanvasText : public testing::TestWithParam<TextCase> {};

TEST_P(CanvasText, TakesAColumnACellAndCutsBetweenCharacters) {
  const TextCase& c = GetParam();
  Canvas canvas(1, c.columns);
  canvas.put_text(0, c.x, c.text);
  EXPECT_EQ(cells_of(canvas), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CanvasText,
    testing::Values(
        TextCase{"Ascii", "ab", 1, 4, {" ", "a", "b", " "}},
        TextCase{"AccentedLatin",
                 "J\xc3\xa9r\xc3\xb4me",
                 0,
                 6,
                 {"J", "\xc3\xa9", "r", "\xc3\xb4", "m", "e"}},
        TextCase{"CjkTwoColumns",
                 "\xe4\xb8\xad\xe6\x96\x87",
                 0,
                 5,
                 {"\xe4\xb8\xad", "", "\xe6\x96\x87", "", " "}},
        TextCase{"EmojiOutsideTheBasicPlane",
                 "\xf0\x9f\x98\x80!",
                 0,
                 4,
                 {"\xf0\x9f\x98\x80", "", "!", " "}},
        TextCase{"CombiningMarkOnTheCharacterBefore", "e\xcc\x81x", 0, 3, {"e\xcc\x81", "x", " "}},
        TextCase{"MarksPastTwoLeftOut",
                 "a\xcc\x81\xcc\x82\xcc\x83"
                 "b",
                 0,
                 2,
                 {"a\xcc\x81\xcc\x82", "b"}},
        TextCase{"MarkWithNothingBeforeItLeftOut",
                 "\xcc\x81"
                 "a",
                 0,
                 2,
                 {"a", " "}},
        TextCase{"MarkOnAWideCharacter",
                 "\xe4\xb8\xad\xcc\x81"
                 "a",
                 0,
                 3,
                 {"\xe4\xb8\xad\xcc\x81", "", "a"}},
        TextCase{"JoinersAndVariationSelectorsLeftOut",
                 "a\xe2\x80\x8d"
                 "b\xef\xb8\x8f"
                 "c",
                 0,
                 3,
                 {"a", "b", "c"}},
        TextCase{"CutAtTheRightEdgeThroughAWideCharacter", "a\xe4\xb8\xad", 0, 2, {"a", " "}},
        TextCase{"WideCharacterInTheLastTwoColumns",
                 "ab\xe4\xb8\xad",
                 0,
                 4,
                 {"a", "b", "\xe4\xb8\xad", ""}},
        TextCase{"MarkAfterTheLastColumnKept",
                 "ae\xcc\x81"
                 "z",
                 0,
                 2,
                 {"a", "e\xcc\x81"}},
        TextCase{"CutAtTheLeftEdgeThroughAWideCharacter",
                 "\xe4\xb8\xad"
                 "b",
                 -1,
                 3,
                 {" ", "b", " "}},
        TextCase{"IllFormedBytesReplacedEach",
                 "a\xff\xe4\xb8",
                 0,
                 4,
                 {"a", "\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"}},
        TextCase{"SurrogateReplaced",
                 "\xed\xa0\x80",
                 0,
                 3,
                 {"\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"}},
        TextCase{"ControlsReplaced",
                 "\x1b[\xc2\x9b"
                 "1",
                 0,
                 4,
                 {"\xef\xbf\xbd", "[", "\xef\xbf\xbd", "1"}}),
    test::CaseName());

struct OverwriteCase {
  const char* name;
  std::string first;
  int x;
  char32_t over;
  Cells cells;
};

class CanvasOverwrite : public testing::TestWithParam<OverwriteCase> {};

// A character written over half of a wide character leaves a space in its other half.
TEST_P(CanvasOverwrite, LeavesNoHalfOfAWideCharacterAlone) {
  const OverwriteCase& c = GetParam();
  Canvas canvas(1, 4);
  canvas.put_text(0, 0, c.first);
  EXPECT_TRUE(canvas.put_char(0, c.x, c.over));
  EXPECT_EQ(cells_of(canvas), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Overwrites, CanvasOverwrite,
    testing::Values(
        OverwriteCase{
            "RightHalf", "\xe4\xb8\xad\xe6\x96\x87", 1, U'x', {" ", "x", "\xe6\x96\x87", ""}},
        OverwriteCase{
            "LeftHalf", "\xe4\xb8\xad\xe6\x96\x87", 2, U'y', {"\xe4\xb8\xad", "", "y", " "}},
        OverwriteCase{"WideAcrossTwoWide",
                      "\xe4\xb8\xad\xe6\x96\x87",
                      1,
                      U'\u5B57',
                      {" ", "\xe5\xad\x97", "", " "}},
        OverwriteCase{"WideOverNarrow", "abcd", 1, U'\u5B57', {"a", "\xe5\xad\x97", "", "d"}}),
    test::CaseName());

TEST(CanvasChar, RefusesWhatDoesNotFitWholeOrTakesNoColumn) {
  Canvas canvas(2, 3);
  EXPECT_FALSE(canvas.put_char(0, 2, U'\u4E2D'));  // its right half would be off the edge
  EXPECT_FALSE(canvas.put_char(0, 0, U'\u0301'));
  EXPECT_FALSE(canvas.put_char(2, 0, U'a'));
  EXPECT_FALSE(canvas.put_char(0, -1, U'a'));
  EXPECT_EQ(cells_of(canvas), (Cells{" ", " ", " "}));
  const Style bold{.bold = true};
  EXPECT_TRUE(canvas.put_char(1, 1, U'\u4E2D', bold));
  EXPECT_EQ(cells_of(canvas, 1), (Cells{" ", "\xe4\xb8\xad", ""}));
  EXPECT_EQ(canvas.at(1, 2).style, bold);  // both halves drawn alike
  EXPECT_FALSE(canvas.at(1, 2).blank());
}

// The text of `canvas`, line by line, trailing blanks dropped.
std::vector<std::string> text_of(const Canvas& canvas) {
  std::vector<std::string> lines;
  for (int y = 0; y < canvas.lines(); ++y) {
    std::string line;
    for (const std::string& cell : cells_of(canvas, y)) {
      line += cell;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// A match of two players on `variant` with `cells` played in turn, X first.
Match two_players(const Variant& variant, const std::vector<int>& cells) {
  MatchSetup setup;
  setup.two_players = true;
  setup.variant = variant;
  Match match(setup, 1);
  for (const int cell : cells) {
    match.place_cell(cell);
  }
  return match;
}

// The screen of `match` painted in a window of `lines` by `columns`, the cursor on cell
// `cursor`.
Canvas painted(const Match& match, int lines, int columns, int cursor = 0, bool colour = true) {
  Canvas canvas(lines, columns);
  const PlanPlace place = match.rules().plan().places[static_cast<std::size_t>(cursor)];
  paint(canvas, match, View{place.row, place.column, "", ""}, colour);
  return canvas;
}

const Variant kSmallCube{3, 3, 3, false, 3};
const Variant kQubic{4, 4, 4, false, 4};

// In the smallest window for them side by side, the layers of 3x3x3 each have a frame,
// their columns numbered from 1 and a name above; the rows are numbered once, left of them.
TEST(CubeCanvas, DrawsTheLayersSideBySideWithAGap) {
  const Match match = two_players(kSmallCube, {13, 0, 26});
  EXPECT_EQ(text_of(painted(match, 13, 46, 13)),
            (std::vector<std::string>{"   Layer 1        Layer 2        Layer 3",
                                      "     1   2   3      1   2   3      1   2   3",
                                      "   +---+---+---+  +---+---+---+  +---+---+---+",
                                      " 1 | O |   |   |  |   |   |   |  |   |   |   |",
                                      "   +---+---+---+  +---+---+---+  +---+---+---+",
                                      " 2 |   |   |   |  |   | X |   |  |   |   |   |",
                                      "   +---+---+---+  +---+---+---+  +---+---+---+",
                                      " 3 |   |   |   |  |   |   |   |  |   |   | X |",
                                      "   +---+---+---+  +---+---+---+  +---+---+---+",
                                      "Player O's move  3 in a row wins", "", "",
                                      "hjkl 1-3 [ ] Enter u ? q"}));
}

// In a narrow window the layers go one under another, each named and numbered.
TEST(CubeCanvas, StacksTheLayersInANarrowWindow) {
  const Match match = two_players(kSmallCube, {13, 0, 26});
  EXPECT_EQ(text_of(painted(match, 31, 16, 13)),
            (std::vector<std::string>{"   Layer 1",       "     1   2   3",   "   +---+---+---+",
                                      " 1 | O |   |   |", "   +---+---+---+", " 2 |   |   |   |",
                                      "   +---+---+---+", " 3 |   |   |   |", "   +---+---+---+",
                                      "   Layer 2",       "     1   2   3",   "   +---+---+---+",
                                      " 1 |   |   |   |", "   +---+---+---+", " 2 |   | X |   |",
                                      "   +---+---+---+", " 3 |   |   |   |", "   +---+---+---+",
                                      "   Layer 3",       "     1   2   3",   "   +---+---+---+",
                                      " 1 |   |   |   |", "   +---+---+---+", " 2 |   |   |   |",
                                      "   +---+---+---+", " 3 |   |   | X |", "   +---+---+---+",
                                      "Player O's move",  "3 in a row wins",  "",
                                      "hjkl Enter u ? q"}));
}

// The four layers of Qubic fit a standard window side by side, named 1 to 4, each with its
// columns 1 to 4; too small for either arrangement, the window is asked to grow.
TEST(CubeCanvas, NamesEachOfQubicsLayers) {
  const Match match = two_players(kQubic, {});
  const std::vector<std::string> lines = text_of(painted(match, 24, 80));
  ASSERT_GE(lines.size(), 5U);
  EXPECT_EQ(lines[2], "     Layer 1            Layer 2            Layer 3            Layer 4");
  EXPECT_EQ(lines[3],
            "       1   2   3   4      1   2   3   4      1   2   3   4      1   2   3   4");
  EXPECT_EQ(lines[4],
            "     +---+---+---+---+  +---+---+---+---+  +---+---+---+---+  +---+---+---+---+");
  EXPECT_EQ(text_of(painted(match, 10, 80))[0],
            "Please make the window larger: at least 77 by 15 or 20 by 48.");
}

// The cells that have a look of `holds` on `canvas` at the middle of each cell of `match`
// as `paint` lays it out.
std::vector<int> cells_looking(const Canvas& canvas, const Match& match,
                               const std::function<bool(const Style&)>& holds) {
  const Layout layout = layout_for(canvas.lines(), canvas.columns(), match.rules().plan());
  std::vector<int> cells;
  for (int cell = 0; cell < match.rules().cells(); ++cell) {
    const PlanPlace place = layout.shown.places[static_cast<std::size_t>(cell)];
    const Style& style = canvas
                             .at(cell_top(layout, place.row) + layout.cell_height / 2,
                                 cell_left(layout, place.column) + layout.cell_width / 2)
                             .style;
    if (holds(style)) {
      cells.push_back(cell);
    }
  }
  return cells;
}

// A line through the cube's three layers stands out in each of them, side by side and
// stacked, with colours and without; the other side's last move is underlined in its layer.
TEST(CubeCanvas, ShowsTheWinningLineAndTheLastMoveInEveryLayer) {
  const Match won = two_players(kSmallCube, {0, 1, 13, 2, 26});  // a diagonal through the cube
  ASSERT_TRUE(won.game_over());
  for (const auto& [lines, columns] : {std::pair{24, 80}, std::pair{40, 30}}) {
    const Canvas coloured = painted(won, lines, columns, 0, true);
    EXPECT_EQ(cells_looking(coloured, won,
                            [](const Style& style) { return style.colours == kWinningColours; }),
              (std::vector<int>{0, 13, 26}));
    const Canvas plain = painted(won, lines, columns, 0, false);
    EXPECT_EQ(
        cells_looking(plain, won, [](const Style& style) { return style.bold && style.underline; }),
        (std::vector<int>{0, 13, 26}));
  }
  MatchSetup setup;
  setup.variant = kSmallCube;
  setup.level = Level::easy;
  Match against(setup, 1);
  against.place_cell(13);
  against.computer_move();
  const int reply = against.rules().cell_of_move(against.history().back());
  ASSERT_NE(reply / 9, 1) << "a reply in another layer than the mark";
  for (const auto& [lines, columns] : {std::pair{24, 80}, std::pair{40, 30}}) {
    EXPECT_EQ(cells_looking(painted(against, lines, columns, 13), against,
                            [](const Style& style) { return style.underline; }),
              std::vector<int>{reply});
  }
}

// The text lines of `canvas` below the board of `match`, joined by blanks.
std::string text_below_board(const Canvas& canvas, const Match& match) {
  const Layout layout = layout_for(canvas.lines(), canvas.columns(), match.rules().plan());
  const std::vector<std::string> lines = text_of(canvas);
  std::string text;
  for (int y = layout.status_line; y < layout.legend_line; ++y) {
    const std::string& line = lines[static_cast<std::size_t>(y)];
    text += text.empty() || line.empty() ? line : ' ' + line;
  }
  return text;
}

// In every window a cube fits, from its smallest on, the replay's move and the hint name
// their cell whole below the board, however narrow the lines they are broken into.
TEST(CubeCanvas, NamesTheCellWholeInEveryWindow) {
  for (const Variant& variant : {kSmallCube, kQubic, Variant{3, 3, 3, false, 4}}) {
    const Match match = two_players(variant, {});
    const int last = match.rules().cells() - 1;
    const std::string name = cell_name(match.rules(), last);
    const std::string replay =
        "Game 1 of 1, 2026-12-20: X Player X, O Player O.  Move 1: X, " + name + " (of 3).";
    const std::string hint = "Hint: " + name + ", a proved win.";
    const Plan& plan = match.rules().plan();
    const Plan boards = stacked(plan);
    std::vector<int> heights;  // side by side and stacked, from their smallest on
    for (int more = 0; more <= 4; ++more) {
      heights.push_back(smallest_lines(plan) + more);
      heights.push_back(smallest_lines(boards) + more);
    }
    for (int columns = smallest_columns(boards); columns <= 90; ++columns) {
      for (const int lines : heights) {
        if (!layout_for(lines, columns, plan).fits) {
          continue;
        }
        for (const std::string& message : {replay, hint}) {
          Canvas canvas(lines, columns);
          paint(canvas, match, View{0, 0, message, ""}, false);
          EXPECT_NE(text_below_board(canvas, match).find(name), std::string::npos)
              << message << " in " << columns << " by " << lines;
        }
      }
    }
  }
}
}  // namespace
}  // namespace ttt::screen
