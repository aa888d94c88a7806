// The full screen's geometry: which board fits which window, and which cell a click hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game.hpp"
#include "screen_cursor.hpp"
#include "screen_layout.hpp"

namespace ttt::screen {
namespace {

struct LayoutCase {
  const char* name;
  int lines;
  int columns;
  bool fits;
  int cell_width;  // the rest only when it fits
  int cell_height;
  bool title;
  int left;
  int top;
  int status_line;
};

class ScreenLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ScreenLayout, PicksTheLargestBoardThatFits) {
  const LayoutCase& c = GetParam();
  const Layout layout = layout_for(c.lines, c.columns);
  ASSERT_EQ(layout.fits, c.fits);
  if (!c.fits) {
    return;
  }
  EXPECT_EQ(layout.cell_width, c.cell_width);
  EXPECT_EQ(layout.cell_height, c.cell_height);
  EXPECT_EQ(layout.title, c.title);
  EXPECT_EQ(layout.left, c.left);
  EXPECT_EQ(layout.top, c.top);
  EXPECT_EQ(layout.status_line, c.status_line);
  EXPECT_EQ(layout.legend_line, c.lines - 1);
  EXPECT_LE(layout.left + board_width(layout), c.columns);
  EXPECT_LT(layout.top + board_height(layout), c.lines);
}

// A large board is 19 by 13 with its frame, a small one 13 by 7; above it a line of
// column numbers, left of it the row numbers, below it four lines of text.
INSTANTIATE_TEST_SUITE_P(
    Windows, ScreenLayout,
    testing::Values(LayoutCase{"Standard", 24, 80, true, 5, 3, true, 5, 3, 17},
                    LayoutCase{"LargeJustFits", 18, 22, true, 5, 3, false, 3, 1, 14},
                    LayoutCase{"LargeWithRoomForTheStatusGap", 19, 22, true, 5, 3, false, 3, 1, 15},
                    LayoutCase{"OneColumnShortOfLarge", 24, 21, true, 3, 1, true, 3, 3, 11},
                    LayoutCase{"OneLineShortOfLarge", 17, 80, true, 3, 1, true, 5, 3, 11},
                    LayoutCase{"Smallest", smallest_lines(Variant{}), smallest_columns(Variant{}),
                               true, 3, 1, false, 3, 1, 8},
                    LayoutCase{"OneLineTooFew", smallest_lines(Variant{}) - 1, 80, false, 0, 0,
                               false, 0, 0, 0},
                    LayoutCase{"OneColumnTooFew", 24, smallest_columns(Variant{}) - 1, false, 0, 0,
                               false, 0, 0, 0}),
    [](const testing::TestParamInfo<LayoutCase>& tested) { return tested.param.name; });

struct ClickCase {
  const char* name;
  int lines;
  int columns;
  int y;
  int x;
  std::optional<std::pair<int, int>> cell;
};

class ClickedCell : public testing::TestWithParam<ClickCase> {};

TEST_P(ClickedCell, FindsTheCellInsideTheFrame) {
  const ClickCase& c = GetParam();
  EXPECT_EQ(cell_at(layout_for(c.lines, c.columns), c.y, c.x), c.cell);
}

// In 80 by 24 the cells' insides are rows 4-6, 8-10, 12-14 and columns 6-10, 12-16,
// 18-22; in 16 by 12 they are rows 2, 4, 6 and columns 4-6, 8-10, 12-14.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickedCell,
    testing::Values(ClickCase{"TopLeftCorner", 24, 80, 4, 6, std::pair{0, 0}},
                    ClickCase{"CentreOfTheCentre", 24, 80, 9, 14, std::pair{1, 1}},
                    ClickCase{"BottomRightCorner", 24, 80, 14, 22, std::pair{2, 2}},
                    ClickCase{"LastLineOfTheTopRow", 24, 80, 6, 20, std::pair{0, 2}},
                    ClickCase{"FrameBetweenRows", 24, 80, 7, 8, std::nullopt},
                    ClickCase{"FrameBetweenColumns", 24, 80, 9, 11, std::nullopt},
                    ClickCase{"OuterFrame", 24, 80, 3, 8, std::nullopt},
                    ClickCase{"RowNumber", 24, 80, 5, 3, std::nullopt},
                    ClickCase{"RightOfTheBoard", 24, 80, 9, 30, std::nullopt},
                    ClickCase{"StatusLine", 24, 80, 17, 8, std::nullopt},
                    ClickCase{"SmallTopLeft", 12, 16, 2, 4, std::pair{0, 0}},
                    ClickCase{"SmallBottomMiddle", 12, 16, 6, 10, std::pair{2, 1}},
                    ClickCase{"SmallRightEdge", 12, 16, 4, 14, std::pair{1, 2}},
                    ClickCase{"SmallFrameBetweenRows", 12, 16, 3, 5, std::nullopt},
                    ClickCase{"SmallFrameBetweenColumns", 12, 16, 4, 7, std::nullopt}),
    [](const testing::TestParamInfo<ClickCase>& tested) { return tested.param.name; });

// Every board from 3 x 3 to 8 x 8 fits the usual 80 by 24 window with its row numbers left
// of it, its column numbers above it and the four lines of text below it; in its smallest
// window too, and not in one line or one column less.
TEST(BoardShapes, EveryBoardFitsAStandardWindowWithItsNumbers) {
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      const Variant variant{.rows = rows, .columns = columns};
      SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
      const int lines_needed = smallest_lines(variant);
      const int columns_needed = smallest_columns(variant);
      for (const auto& [lines, width] :
           {std::pair{24, 80}, std::pair{lines_needed, columns_needed}}) {
        const Layout layout = layout_for(lines, width, variant);
        ASSERT_TRUE(layout.fits) << lines << " by " << width;
        EXPECT_EQ(layout.rows, rows);
        EXPECT_EQ(layout.columns, columns);
        EXPECT_GE(layout.top, 1) << "a line for the column numbers";
        EXPECT_GE(layout.left, kRowLabelWidth) << "room for the row numbers";
        EXPECT_LE(layout.left + board_width(layout), width);
        EXPECT_LE(layout.top + board_height(layout), layout.status_line);
        EXPECT_EQ(layout.legend_line, lines - 1);
        EXPECT_GE(layout.legend_line - layout.status_line, kTextLines - 1);
      }
      EXPECT_FALSE(layout_for(lines_needed - 1, 80, variant).fits);
      EXPECT_FALSE(layout_for(24, columns_needed - 1, variant).fits);
    }
  }
}

struct SmallestCase {
  const char* name;
  Variant variant;
  int lines;
  int columns;
  std::vector<std::string> asking;  // in a window of 8 by 20
};

class SmallestWindow : public testing::TestWithParam<SmallestCase> {};

// Each board has a smallest window of its own, and the words asking for a larger one name
// it.
TEST_P(SmallestWindow, IsTheBoardsOwnAndNamed) {
  const SmallestCase& c = GetParam();
  EXPECT_EQ(smallest_lines(c.variant), c.lines);
  EXPECT_EQ(smallest_columns(c.variant), c.columns);
  EXPECT_EQ(larger_window_text(8, 20, c.variant), c.asking);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SmallestWindow,
    testing::Values(
        SmallestCase{"ThreeByThree", Variant{}, 12, 16, {"Too small: 16 by 12."}},
        SmallestCase{
            "FiveByFive", Variant{.rows = 5, .columns = 5}, 16, 24, {"Too small: 24 by 16."}},
        SmallestCase{
            "EightByEight", Variant{.rows = 8, .columns = 8}, 22, 36, {"Too small: 36 by 22."}},
        SmallestCase{
            "FourRowsOfSeven", Variant{.rows = 4, .columns = 7}, 14, 32, {"Too small: 32 by 14."}}),
    [](const testing::TestParamInfo<SmallestCase>& tested) { return tested.param.name; });

struct ShapeClickCase {
  const char* name;
  int size;  // rows and columns
  int lines;
  int columns;
  int y;
  int x;
  std::optional<std::pair<int, int>> cell;
};

class ClickedCellOfAShape : public testing::TestWithParam<ShapeClickCase> {};

TEST_P(ClickedCellOfAShape, FindsTheCellInsideTheFrame) {
  const ShapeClickCase& c = GetParam();
  const Variant variant{.rows = c.size, .columns = c.size};
  EXPECT_EQ(cell_at(layout_for(c.lines, c.columns, variant), c.y, c.x), c.cell);
}

// 5 x 5 in 100 by 40 has the large cells: insides on rows 4-6, 8-10, ... 20-22 and columns
// 6-10, 12-16, ... 30-34. In 80 by 24 it has the small ones, on rows 4, 6, ... 12 and
// columns 6-8, 10-12, ... 22-24; so has 8 x 8, with no title: rows 2, 4, ... 16 and columns
// 6-8, 10-12, ... 34-36.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickedCellOfAShape,
    testing::Values(ShapeClickCase{"FiveLargeTopLeft", 5, 40, 100, 4, 6, std::pair{0, 0}},
                    ShapeClickCase{"FiveLargeBottomRight", 5, 40, 100, 22, 34, std::pair{4, 4}},
                    ShapeClickCase{"FiveLargeMiddle", 5, 40, 100, 14, 24, std::pair{2, 3}},
                    ShapeClickCase{"FiveLargeFrameBetweenRows", 5, 40, 100, 15, 24, std::nullopt},
                    ShapeClickCase{"FiveLargeRightOfTheBoard", 5, 40, 100, 14, 36, std::nullopt},
                    ShapeClickCase{"FiveSmallTopLeft", 5, 24, 80, 4, 6, std::pair{0, 0}},
                    ShapeClickCase{"FiveSmallBottomRight", 5, 24, 80, 12, 24, std::pair{4, 4}},
                    ShapeClickCase{"FiveSmallFrameBetweenColumns", 5, 24, 80, 8, 13, std::nullopt},
                    ShapeClickCase{"FiveSmallRightFrame", 5, 24, 80, 8, 25, std::nullopt},
                    ShapeClickCase{"FiveSmallBelowTheBoard", 5, 24, 80, 13, 8, std::nullopt},
                    ShapeClickCase{"EightTopLeft", 8, 24, 80, 2, 6, std::pair{0, 0}},
                    ShapeClickCase{"EightBottomRight", 8, 24, 80, 16, 36, std::pair{7, 7}},
                    ShapeClickCase{"EightMiddle", 8, 24, 80, 10, 20, std::pair{4, 3}},
                    ShapeClickCase{"EightFrameBetweenRows", 8, 24, 80, 9, 20, std::nullopt},
                    ShapeClickCase{"EightRightFrame", 8, 24, 80, 10, 37, std::nullopt},
                    ShapeClickCase{"EightBottomFrame", 8, 24, 80, 17, 20, std::nullopt},
                    ShapeClickCase{"EightColumnNumbers", 8, 24, 80, 0, 7, std::nullopt}),
    [](const testing::TestParamInfo<ShapeClickCase>& tested) { return tested.param.name; });

using Lines = std::vector<std::string>;

struct WrapCase {
  const char* name;
  const char* text;
  int width;
  Lines lines;
};

class Wrapped : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapped, BreaksBetweenPartsThenWordsAndKeepsCellsWhole) {
  EXPECT_EQ(wrap(GetParam().text, GetParam().width), GetParam().lines);
}

constexpr const char* kLongStatus =
    "Your move as X  Level: perfect  Game 999 of 1000: you 999, computer 999, draws 999";
constexpr const char* kCoach =
    "Coach: Your move lets the opponent win: row 2, column 3 would have drawn.";

INSTANTIATE_TEST_SUITE_P(
    Texts, Wrapped,
    testing::Values(WrapCase{"Fits", "Taken.", 78, {"Taken."}},
                    WrapCase{"StatusOfTheLongestMatchIn80Columns",
                             kLongStatus,
                             78,
                             {"Your move as X  Level: perfect",
                              "Game 999 of 1000: you 999, computer 999, draws 999"}},
                    WrapCase{"StatusInANarrowWindow",
                             kLongStatus,
                             20,
                             {"Your move as X", "Level: perfect",
                              "Game 999 of 1000:", "you 999, computer", "999, draws 999"}},
                    WrapCase{"CoachKeepsTheCellWhole",
                             kCoach,
                             38,
                             {"Coach: Your move lets the opponent",
                              "win: row 2, column 3 would have drawn."}},
                    WrapCase{"CellWiderThanTheRestOfTheLine",
                             "Hint: row 3, column 1.",
                             18,
                             {"Hint:", "row 3, column 1."}},
                    WrapCase{"AWordWiderThanTheLineIsCut", "Unbreakable", 4, {"Unbr"}},
                    WrapCase{"ColumnsCountedNotBytes",
                             "X J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad\xe6\x96\x87, O Bob.",
                             21,
                             {"X J\xc3\xa9r\xc3\xb4me \xe4\xb8\xad\xe6\x96\x87, O Bob."}},
                    WrapCase{"WideWordsBrokenByColumns",
                             "\xe4\xb8\xad\xe6\x96\x87 \xe4\xb8\xad\xe6\x96\x87",
                             6,
                             {"\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"}},
                    WrapCase{"AWideWordCutBetweenCharacters",
                             "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97",
                             5,
                             {"\xe4\xb8\xad\xe6\x96\x87"}}),
    [](const testing::TestParamInfo<WrapCase>& tested) { return tested.param.name; });

struct FitCase {
  const char* name;
  Lines blocks;  // status, message, coach
  int width;
  int room;
  Lines lines;
};

class FittedText : public testing::TestWithParam<FitCase> {};

TEST_P(FittedText, KeepsEachBlocksPoint) {
  const FitCase& c = GetParam();
  Lines lines;
  for (const Lines& block : fit_text(c.blocks, c.width, c.room)) {
    lines.insert(lines.end(), block.begin(), block.end());
  }
  EXPECT_EQ(lines, c.lines);
  EXPECT_LE(lines.size(), static_cast<std::size_t>(c.room));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FittedText,
    testing::Values(FitCase{"AllFitWrapped",
                            {kLongStatus, " ", kCoach},
                            78,
                            6,
                            {"Your move as X  Level: perfect",
                             "Game 999 of 1000: you 999, computer 999, draws 999", " ", kCoach}},
                    FitCase{"TooFewLinesKeepTheFirstOfEachAndTheCell",
                            {"Your move as X  Level: perfect", "Hint: row 3, column 1.", kCoach},
                            16,
                            3,
                            {"Your move as X", "row 3, column 1.", "row 2, column 3"}},
                    FitCase{"WhatIsLeftGoesToTheFirstBlocks",
                            {"Your move as X  Level: perfect", "Taken.", kCoach},
                            30,
                            4,
                            {"Your move as X  Level: perfect", "Taken.",
                             "Coach: Your move lets the", "opponent win: row 2, column 3"}}),
    [](const testing::TestParamInfo<FitCase>& tested) { return tested.param.name; });

struct LargerCase {
  const char* name;
  int lines;
  int columns;
  Lines text;
};

class LargerWindow : public testing::TestWithParam<LargerCase> {};

TEST_P(LargerWindow, NamesTheSizeNeededInAnyWindow) {
  const LargerCase& c = GetParam();
  EXPECT_EQ(larger_window_text(c.lines, c.columns), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LargerWindow,
    testing::Values(
        LargerCase{"Wide", 5, 80, {"Please make the window larger: at least 16 by 12."}},
        LargerCase{"Middling", 8, 28, {"Please enlarge the window.", "At least 16 by 12."}},
        LargerCase{"Narrow", 8, 15, {"Too small:", "16 by 12."}},
        LargerCase{"OneLine", 1, 40, {"Too small: 16 by 12."}}),
    [](const testing::TestParamInfo<LargerCase>& tested) { return tested.param.name; });

// A click reaches the cell of the plan's place under it: on every flat board, the cell of
// the row and column there; and on a plan whose cells are not row by row, as two 2 x 2
// layers side by side, the cell placed there.
TEST(ScreenLayoutPlan, FindsTheCellUnderAClick) {
  constexpr int kLines = 40;
  constexpr int kColumns = 80;
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      const Variant variant{rows, columns, kMinLine, false};
      const FlatGame game(variant);
      const Layout layout = layout_for(kLines, kColumns, game.plan());
      ASSERT_TRUE(layout.fits);
      EXPECT_EQ(layout.cell_width, layout_for(kLines, kColumns, variant).cell_width);
      for (int y = 0; y < kLines; ++y) {
        for (int x = 0; x < kColumns; ++x) {
          const auto place = cell_at(layout, y, x);
          EXPECT_EQ(cell_under(layout, game.plan(), y, x),
                    place ? place->first * columns + place->second : kNoCell)
              << rows << "x" << columns << " at " << y << ", " << x;
        }
      }
    }
  }
  Plan layers{.rows = 2,
              .columns = 4,
              .places = {},
              .row_separators = {Separator::rule},
              .column_separators = {Separator::rule, Separator::gap, Separator::rule}};
  for (int cell = 0; cell < 8; ++cell) {  // layer, row, column
    layers.places.push_back(PlanPlace{(cell / 2) % 2, (cell / 4) * 2 + cell % 2});
  }
  const Layout layout = layout_for(kLines, kColumns, layers);
  ASSERT_TRUE(layout.fits);
  for (int cell = 0; cell < 8; ++cell) {
    const PlanPlace place = layers.places[static_cast<std::size_t>(cell)];
    EXPECT_EQ(cell_under(layout, layers, cell_top(layout, place.row),
                         cell_left(layout, place.column) + layout.cell_width / 2),
              cell);
  }
  EXPECT_EQ(cell_under(layout, layers, layout.top, cell_left(layout, 0)), kNoCell);  // the frame
}

// A plan of `rows` x `columns` whose places listed in `holes` hold no cell: the others hold
// the cells, row by row.
Plan plan_with_holes(int rows, int columns, const std::set<std::pair<int, int>>& holes) {
  Plan plan{
      .rows = rows,
      .columns = columns,
      .places = {},
      .row_separators = std::vector(static_cast<std::size_t>(rows - 1), Separator::rule),
      .column_separators = std::vector(static_cast<std::size_t>(columns - 1), Separator::rule)};
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (!holes.contains({row, column})) {
        plan.places.push_back(PlanPlace{row, column});
      }
    }
  }
  return plan;
}

// Two 3 x 3 blocks with an empty column between them, the right one a row lower.
Plan staggered_blocks() {
  std::set<std::pair<int, int>> holes{{3, 0}, {3, 1}, {3, 2}, {0, 4}, {0, 5}, {0, 6}};
  for (int row = 0; row < 4; ++row) {
    holes.insert({row, 3});
  }
  return plan_with_holes(4, 7, holes);
}

struct CursorPlanCase {
  const char* name;
  Plan plan;
};

class CursorOnPlan : public testing::TestWithParam<CursorPlanCase> {};

// From where it starts, the cursor's four moves reach every cell of the plan; each lands
// on a cell, never on a hole, and only ever the way it was asked to go.
TEST_P(CursorOnPlan, ReachesEveryCellAndNeverAHole) {
  const Plan& plan = GetParam().plan;
  const PlanPlace start = starting_place(plan);
  ASSERT_NE(cell_at(plan, start), kNoCell);
  std::set<int> reached{cell_at(plan, start)};
  std::vector<PlanPlace> unvisited{start};
  while (!unvisited.empty()) {
    const PlanPlace from = unvisited.back();
    unvisited.pop_back();
    for (const auto& [down, across] :
         {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      const PlanPlace to = step_on_plan(plan, from, down, across);
      const int cell = cell_at(plan, to);
      ASSERT_NE(cell, kNoCell) << from.row << "," << from.column << " by " << down << "," << across;
      if (to == from) {
        continue;
      }
      EXPECT_GT(down != 0 ? (to.row - from.row) * down : (to.column - from.column) * across, 0);
      if (reached.insert(cell).second) {
        unvisited.push_back(to);
      }
    }
  }
  EXPECT_EQ(reached.size(), plan.places.size());
}

INSTANTIATE_TEST_SUITE_P(
    Plans, CursorOnPlan,
    testing::Values(CursorPlanCase{"StaggeredBlocks", staggered_blocks()},
                    CursorPlanCase{"Ring", plan_with_holes(3, 3, {{1, 1}})},
                    CursorPlanCase{
                        "Diagonal",
                        plan_with_holes(3, 3, {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}})},
                    CursorPlanCase{"Flat5x7", FlatGame(Variant{5, 7, 4, false}).plan()}),
    [](const testing::TestParamInfo<CursorPlanCase>& tested) { return tested.param.name; });

// Over a hole the cursor goes on to the next row or column that holds a cell, to its cell
// nearest the row or column it left, and stays put where none lies that way; it starts on
// the cell nearest the middle, the first of those alike.
TEST(CursorOnPlan, CrossesHolesToTheNearestCell) {
  const Plan blocks = staggered_blocks();
  EXPECT_EQ(step_on_plan(blocks, PlanPlace{0, 2}, 0, 1), (PlanPlace{1, 4}));
  EXPECT_EQ(step_on_plan(blocks, PlanPlace{3, 4}, 0, -1), (PlanPlace{2, 2}));
  EXPECT_EQ(step_on_plan(blocks, PlanPlace{2, 1}, 1, 0), (PlanPlace{3, 4}));
  EXPECT_EQ(step_on_plan(blocks, PlanPlace{3, 6}, 1, 0), (PlanPlace{3, 6}));
  EXPECT_EQ(step_on_plan(blocks, PlanPlace{1, 6}, 0, 1), (PlanPlace{1, 6}));
  EXPECT_EQ(starting_place(blocks), (PlanPlace{1, 2}));
  EXPECT_EQ(starting_place(plan_with_holes(3, 3, {{1, 1}})), (PlanPlace{0, 1}));
}

// On every flat board the cursor starts on the middle (the upper left of the middle four)
// and moves one row or column, kept on the board.
TEST(CursorOnPlan, StepsOneCellOnEveryFlatBoard) {
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      const FlatGame game(Variant{rows, columns, kMinLine, false});
      const Plan& plan = game.plan();
      SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns));
      EXPECT_EQ(starting_place(plan), (PlanPlace{(rows - 1) / 2, (columns - 1) / 2}));
      for (const PlanPlace& from : plan.places) {
        for (const auto& [down, across] :
             {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
          const PlanPlace expected{std::clamp(from.row + down, 0, rows - 1),
                                   std::clamp(from.column + across, 0, columns - 1)};
          EXPECT_EQ(step_on_plan(plan, from, down, across), expected);
        }
      }
    }
  }
}

// The smallest window of a plan is the one its small cells just fit in, and the request
// for a larger window names it.
TEST(ScreenLayoutPlan, SmallestWindowFitsThePlanJust) {
  for (const Plan& plan : {staggered_blocks(), FlatGame(Variant{4, 6, 4, false}).plan()}) {
    const int lines = smallest_lines(plan);
    const int columns = smallest_columns(plan);
    SCOPED_TRACE(std::to_string(plan.rows) + "x" + std::to_string(plan.columns));
    EXPECT_TRUE(layout_for(lines, columns, plan).fits);
    EXPECT_FALSE(layout_for(lines - 1, columns, plan).fits);
    EXPECT_FALSE(layout_for(lines, columns - 1, plan).fits);
    const std::vector<std::string> asking = larger_window_text(3, 60, plan);
    ASSERT_FALSE(asking.empty());
    EXPECT_NE(asking.front().find(std::to_string(columns) + " by " + std::to_string(lines)),
              std::string::npos)
        << asking.front();
  }
  EXPECT_EQ(smallest_columns(staggered_blocks()), smallest_columns(Variant{3, 7, 3, false}));
  EXPECT_EQ(smallest_lines(staggered_blocks()), smallest_lines(Variant{4, 3, 3, false}));
}

const Variant kSmallCube{3, 3, 3, false, 3};
const Variant kQubic{4, 4, 4, false, 4};

struct CubeLayoutCase {
  const char* name;
  Variant variant;
  int lines;
  int columns;
  bool fits;
  bool stacked;  // the rest only when it fits
  int cell_width;
  int left;
};

class CubeLayout : public testing::TestWithParam<CubeLayoutCase> {};

// The x of the inside of the cube's cell (layer, column) side by side, and the y of its row,
// counted apart from the layout's own arithmetic: each layer a frame of its own, kGapColumns
// blank columns between two frames; one under another, kGapLines between two frames.
int inside_x(const Layout& layout, const Variant& variant, int layer, int column) {
  const int layer_width = 1 + variant.columns * (layout.cell_width + 1);
  const int layers_left = layout.stacked ? 0 : layer;
  return layout.left + layers_left * (layer_width + kGapColumns) + 1 +
         column * (layout.cell_width + 1);
}
int inside_y(const Layout& layout, const Variant& variant, int layer, int row) {
  const int layer_height = 1 + variant.rows * (layout.cell_height + 1);
  const int layers_above = layout.stacked ? layer : 0;
  return layout.top + layers_above * (layer_height + kGapLines) + 1 +
         row * (layout.cell_height + 1);
}

// A cube's layers go side by side in wide cells, then small ones, then one under another;
// every cell lies where a frame of its layer's own puts it, a gap between layers, inside
// the window and above the text; and a click anywhere finds exactly the cell drawn there.
TEST_P(CubeLayout, LaysTheLayersApartAndFindsEachCell) {
  const CubeLayoutCase& c = GetParam();
  const CubeGame game(c.variant);
  const Layout layout = layout_for(c.lines, c.columns, game.plan());
  ASSERT_EQ(layout.fits, c.fits);
  if (!c.fits) {
    return;
  }
  EXPECT_EQ(layout.stacked, c.stacked);
  EXPECT_EQ(layout.cell_width, c.cell_width);
  EXPECT_EQ(layout.left, c.left);
  EXPECT_LE(layout.left + board_width(layout), c.columns);
  EXPECT_LE(layout.top + board_height(layout), layout.status_line);
  EXPECT_GE(layout.top, 2) << "a line for the layers' names, one for the column numbers";
  std::vector<std::vector<int>> under(
      static_cast<std::size_t>(c.lines),
      std::vector<int>(static_cast<std::size_t>(c.columns), kNoCell));
  for (int cell = 0; cell < game.cells(); ++cell) {
    const std::vector<int> at = game.coordinates(cell);
    const int x = inside_x(layout, c.variant, at[0], at[2]);
    const int y = inside_y(layout, c.variant, at[0], at[1]);
    ASSERT_LE(x + layout.cell_width, c.columns);
    ASSERT_LT(y + layout.cell_height, layout.status_line);
    for (int line = y; line < y + layout.cell_height; ++line) {
      for (int column = x; column < x + layout.cell_width; ++column) {
        under[static_cast<std::size_t>(line)][static_cast<std::size_t>(column)] = cell;
      }
    }
  }
  for (int y = 0; y < c.lines; ++y) {
    for (int x = 0; x < c.columns; ++x) {
      ASSERT_EQ(cell_under(layout, game.plan(), y, x),
                under[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)])
          << "at " << y << ", " << x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cubes, CubeLayout,
    testing::Values(CubeLayoutCase{"SmallCubeWide", kSmallCube, 24, 80, true, false, 5, 5},
                    CubeLayoutCase{"SmallCubeSmallCells", kSmallCube, 24, 50, true, false, 3, 5},
                    CubeLayoutCase{"SmallCubeJustSideBySide", kSmallCube, 13, 46, true, false, 3,
                                   3},
                    CubeLayoutCase{"SmallCubeStackedWide", kSmallCube, 60, 30, true, true, 5, 3},
                    CubeLayoutCase{"SmallCubeStackedSmall", kSmallCube, 40, 40, true, true, 3, 5},
                    CubeLayoutCase{"SmallCubeJustStacked", kSmallCube, 31, 16, true, true, 3, 3},
                    CubeLayoutCase{"SmallCubeTooSmall", kSmallCube, 30, 45, false, false, 0, 0},
                    CubeLayoutCase{"QubicWide", kQubic, 30, 120, true, false, 5, 5},
                    CubeLayoutCase{"QubicInAStandardWindow", kQubic, 24, 80, true, false, 3, 5},
                    CubeLayoutCase{"QubicMarginGivenUp", kQubic, 24, 78, true, false, 3, 3},
                    CubeLayoutCase{"QubicStacked", kQubic, 50, 40, true, true, 3, 5},
                    CubeLayoutCase{"QubicTooSmall", kQubic, 47, 76, false, false, 0, 0}),
    [](const testing::TestParamInfo<CubeLayoutCase>& tested) { return tested.param.name; });

// The smallest windows of a cube, side by side and stacked, are named when the window is
// too small for both, and each is just large enough for its arrangement.
TEST(CubeLayout, NamesBothSmallestWindowsAndEachFitsJust) {
  for (const Variant& variant : {kSmallCube, kQubic}) {
    const CubeGame game(variant);
    const Plan boards = stacked(game.plan());
    SCOPED_TRACE(board_text(variant));
    const int wide = smallest_columns(game.plan());
    const int low = smallest_lines(game.plan());
    const int narrow = smallest_columns(boards);
    const int tall = smallest_lines(boards);
    EXPECT_LT(narrow, wide);
    EXPECT_GT(tall, low);
    EXPECT_FALSE(layout_for(low, wide, game.plan()).stacked);
    EXPECT_TRUE(layout_for(tall, narrow, game.plan()).stacked);
    EXPECT_TRUE(layout_for(tall, narrow, game.plan()).fits);
    for (const auto& [lines, columns] :
         {std::pair{low - 1, wide}, std::pair{low, wide - 1}, std::pair{tall - 1, narrow},
          std::pair{tall, narrow - 1}}) {
      if (lines < tall || columns < narrow) {
        EXPECT_FALSE(layout_for(lines, columns, game.plan()).fits) << lines << " x " << columns;
      }
    }
    const std::vector<std::string> asking = larger_window_text(5, 80, game.plan());
    ASSERT_EQ(asking.size(), 1U);
    EXPECT_EQ(asking.front(), "Please make the window larger: at least " + std::to_string(wide) +
                                  " by " + std::to_string(low) + " or " + std::to_string(narrow) +
                                  " by " + std::to_string(tall) + ".");
  }
  EXPECT_EQ(
      larger_window_text(5, 80, CubeGame(kSmallCube).plan()),
      std::vector<std::string>{"Please make the window larger: at least 46 by 13 or 16 by 31."});
  EXPECT_EQ(larger_window_text(10, 14, CubeGame(kSmallCube).plan()),
            (std::vector<std::string>{"Too small:", "46 by 13 or", "16 by 31."}));
}

// Stacked, the layers keep their cells, one board's rows under the other's, a gap between
// them and rules inside each.
TEST(CubeLayout, StacksTheLayersOneUnderAnother) {
  const CubeGame game(kQubic);
  const Plan boards = stacked(game.plan());
  EXPECT_EQ(boards.rows, 16);
  EXPECT_EQ(boards.columns, 4);
  for (int cell = 0; cell < game.cells(); ++cell) {
    const std::vector<int> at = game.coordinates(cell);
    EXPECT_EQ(boards.places[static_cast<std::size_t>(cell)], (PlanPlace{at[0] * 4 + at[1], at[2]}));
  }
  std::vector<Separator> rows;
  for (int row = 1; row < 16; ++row) {
    rows.push_back(row % 4 == 0 ? Separator::gap : Separator::rule);
  }
  EXPECT_EQ(boards.row_separators, rows);
  EXPECT_EQ(boards.column_separators, std::vector<Separator>(3, Separator::rule));
  const FlatGame flat(Variant{4, 4, 4, false});
  EXPECT_EQ(stacked(flat.plan()).places, flat.plan().places) << "one board stays as it is";
  EXPECT_FALSE(parted(flat.plan()));
  EXPECT_TRUE(parted(game.plan()));
}

// A cube's cell keeps its three coordinates whole when a line is broken.
TEST(CubeLayout, WrapKeepsTheCellOfALayerWhole) {
  EXPECT_EQ(wrap("Hint: layer 2, row 1, column 3.", 26),
            (std::vector<std::string>{"Hint:", "layer 2, row 1, column 3."}));
}

// A cell's name wider than the line is broken after its commas, never cut; one that fits
// stays whole, a comma after it or not; a flat board's name as before.
INSTANTIATE_TEST_SUITE_P(
    CubeTexts, Wrapped,
    testing::Values(WrapCase{"ReplayOfACubeIn16Columns",
                             "Move 1: X, layer 3, row 2, column 2 (of 6).",
                             16,
                             {"Move 1: X,", "layer 3, row 2,", "column 2 (of 6)."}},
                    WrapCase{"ReplayOfQubicIn20Columns",
                             "Move 1: X, layer 4, row 2, column 1 (of 3).",
                             20,
                             {"Move 1: X, layer 4,", "row 2, column 1 (of", "3)."}},
                    WrapCase{"HintOfACubeIn16Columns",
                             "Hint: layer 2, row 2, column 2, a proved win.",
                             16,
                             {"Hint: layer 2,", "row 2, column 2,", "a proved win."}},
                    WrapCase{"CubeCellFollowedByACommaStaysWhole",
                             "Hint: layer 2, row 1, column 3, a proved win.",
                             26,
                             {"Hint:", "layer 2, row 1, column 3,", "a proved win."}},
                    WrapCase{"FlatReplayIn16Columns",
                             "Move 1: X, row 1, column 1 (of 5).",
                             16,
                             {"Move 1: X,", "row 1, column 1", "(of 5)."}}),
    [](const testing::TestParamInfo<WrapCase>& tested) { return tested.param.name; });

// Where the room is short, a block keeps every line of a cell's name broken over several
// and drops the others, a later block's first line before a cut name.
INSTANTIATE_TEST_SUITE_P(
    CubeWindows, FittedText,
    testing::Values(
        FitCase{"ReplayOfQubicAtItsSmallestWindow",
                {"Player O's move  4 in a row wins",
                 "Game 1 of 1, 2026-12-20: X Player X, O Player O.  Move 1: X, layer 4, row 2, "
                 "column 1 (of 3).",
                 ""},
                20,
                3,
                {"Player O's move", "Move 1: X, layer 4,", "row 2, column 1 (of"}},
        FitCase{"HintOfACubeIn16Columns",
                {"Your move as X  Level: perfect  3 in a row wins",
                 "Hint: layer 2, row 2, column 2, a proved win.", ""},
                16,
                3,
                {"Your move as X", "Hint: layer 2,", "row 2, column 2,"}},
        FitCase{"ANameThatFitsKeepsTheRoomAsOnAFlatBoard",
                {"Your move as X  Level: perfect  3 in a row wins",
                 "Hint: layer 2, row 2, column 2, a proved win.", ""},
                26,
                3,
                {"Your move as X", "Level: perfect", "layer 2, row 2, column 2,"}}),
    [](const testing::TestParamInfo<FitCase>& tested) { return tested.param.name; });

struct StartCase {
  const char* name;
  Variant variant;
  std::vector<int> coordinates;  // from 0, on each axis
};

class StartingCell : public testing::TestWithParam<StartCase> {};

// The cursor starts on the game's middle cell by its coordinates, wherever the plan puts
// it: on a cube of four layers not on the middle of the layers drawn side by side.
TEST_P(StartingCell, IsTheMiddleOfEachAxis) {
  const std::unique_ptr<Game> game = make_game(GetParam().variant);
  EXPECT_EQ(game->coordinates(starting_cell(*game)), GetParam().coordinates);
}

INSTANTIATE_TEST_SUITE_P(
    Games, StartingCell,
    testing::Values(StartCase{"Usual", Variant{}, {1, 1}},
                    StartCase{"FourByFour", Variant{4, 4, 4, false}, {1, 1}},
                    StartCase{"ThreeBySeven", Variant{3, 7, 3, false}, {1, 3}},
                    StartCase{"SmallCube", Variant{3, 3, 3, false, 3}, {1, 1, 1}},
                    StartCase{"Qubic", Variant{4, 4, 4, false, 4}, {1, 1, 1}},
                    StartCase{"FourLayersOfThreeByThree", Variant{3, 3, 3, false, 4}, {1, 1, 1}},
                    StartCase{"FourLayersOfThreeByFour", Variant{3, 4, 3, false, 4}, {1, 1, 1}},
                    StartCase{"ThreeLayersOfFourByThree", Variant{4, 3, 3, false, 3}, {1, 1, 1}}),
    [](const testing::TestParamInfo<StartCase>& tested) { return tested.param.name; });

// On every flat board the cursor starts where it always has: the middle of the plan.
TEST(StartingCell, IsThePlansMiddleOnEveryFlatBoard) {
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      const FlatGame game(Variant{rows, columns, kMinLine, false});
      EXPECT_EQ(starting_cell(game), cell_at(game.plan(), starting_place(game.plan())))
          << rows << "x" << columns;
    }
  }
}

}  // namespace
}  // namespace ttt::screen
