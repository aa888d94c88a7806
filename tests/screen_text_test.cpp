// The full screen's legend of keys: the form that fits the window, the keys that work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coach.hpp"
#include "match.hpp"
#include "screen_layout.hpp"
#include "screen_text.hpp"
#include "support.hpp"

namespace ttt::screen {
namespace {

// A match on `rows` x `columns` cells; hosted over a network when `network`.
MatchSetup setup_for(int rows, int columns, bool network) {
  MatchSetup setup;
  setup.variant = Variant{rows, columns, default_line(rows, columns), false};
  if (network) {
    setup.network = Network::host;
  }
  return setup;
}

// The legend of a game of `setup` just begun, in `room` columns.
std::string legend_at_start(const MatchSetup& setup, int room) {
  const Match match(setup, 1);
  return legend_text(match, room);
}

struct LegendCase {
  const char* name;
  int rows;
  int columns;
  bool network;
  int room;
  std::string legend;
};

class PlayingLegend : public testing::TestWithParam<LegendCase> {};

TEST_P(PlayingLegend, IsTheLongestFormThatFits) {
  const LegendCase& c = GetParam();
  EXPECT_EQ(legend_at_start(setup_for(c.rows, c.columns, c.network), c.room), c.legend);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PlayingLegend,
    testing::Values(
        LegendCase{"WideJustFits", 3, 3, false, 69,
                   "arrows/hjkl move  Enter/Space/1-9/click place  u undo  ? hint  q quit"},
        LegendCase{"Short", 3, 3, false, 68, "hjkl Enter 1-9 u ? q"},
        LegendCase{"ShortJustFits", 3, 3, false, 20, "hjkl Enter 1-9 u ? q"},
        LegendCase{"SmallestWindow", 3, 3, false, 16, "hjkl 1-9 u ? q"},
        LegendCase{"WideNetwork", 3, 3, true, 78,
                   "arrows/hjkl move  Enter/Space/1-9/click place  ? hint  q quit"},
        LegendCase{"ShortNetwork", 3, 3, true, 18, "hjkl Enter 1-9 ? q"},
        LegendCase{"SmallestNetwork", 3, 3, true, 16, "hjkl 1-9 ? q"},
        LegendCase{"WideColumns", 8, 8, false, 78,
                   "arrows/hjkl move  1-8 column  Enter/Space/click place  u undo  ? hint  q quit"},
        LegendCase{"ShortColumns", 4, 4, false, 20, "hjkl 1-4 Enter u ? q"},
        LegendCase{"NarrowestColumns", 4, 3, false, 16, "hjkl Enter u ? q"},
        LegendCase{"WideColumnsNetwork", 4, 5, true, 78,
                   "arrows/hjkl move  1-5 column  Enter/Space/click place  ? hint  q quit"},
        LegendCase{"NarrowestColumnsNetwork", 6, 3, true, 16, "hjkl Enter ? q"}),
    test::CaseName());

// In the smallest window of every shape, with undo and without, the legend fits whole and
// still names the hint and the way out; it offers undo exactly where undo works.
TEST(PlayingLegend, FitsTheSmallestWindowOfEveryShape) {
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      for (const bool network : {false, true}) {
        const MatchSetup setup = setup_for(rows, columns, network);
        const int room = smallest_columns(setup.variant);  // no margin in so narrow a window
        const std::string legend = legend_at_start(setup, room);
        SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(columns) +
                     (network ? " over a network" : "") + ": " + legend);
        EXPECT_LE(static_cast<int>(legend.size()), room);
        EXPECT_TRUE(legend.ends_with(" ? q"));
        EXPECT_EQ(legend.find(" u ") != std::string::npos, !network);
        EXPECT_TRUE(legend.starts_with("hjkl "));
      }
    }
  }
}

struct CoachCase {
  const char* name;
  Variant variant;
  int cell;  // the move made
  int best;  // the coach's better cell, as a move code
  std::string said;
  std::string cut;  // the coach's first line in a window `kNarrow` wide
};

constexpr int kNarrow = 30;  // columns of text

class ScreenCoach : public testing::TestWithParam<CoachCase> {};

// The coach names the better cell by the game's axes, whole and in its short form when a
// narrow window cuts the line; a move code of a cube is not split as a flat board's.
TEST_P(ScreenCoach, NameTheBetterCellByTheGamesAxes) {
  const CoachCase& c = GetParam();
  MatchSetup setup;
  setup.variant = c.variant;
  setup.coach = true;
  Match match(setup, 1);
  match.place_cell(c.cell, Coaching::later);
  match.advise(Verdict{c.best, Cost::win});
  EXPECT_EQ(coach_text(match), c.said);
  const std::vector<std::vector<std::string>> blocks = text_blocks(match, "", kNarrow, 3);
  ASSERT_EQ(blocks.size(), 3U);
  ASSERT_FALSE(blocks[2].empty());
  EXPECT_EQ(blocks[2].front(), c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Games, ScreenCoach,
    testing::Values(
        CoachCase{"Usual", Variant{}, 0, 11,
                  "Coach: Your move misses a win: row 2, column 2 would have won.",
                  "Coach: row 2, column 2 would"},
        CoachCase{"SmallCube", Variant{3, 3, 3, false, 3}, 0, 111,
                  "Coach: Your move misses a win: layer 2, row 2, column 2 would have won.",
                  "layer 2, row 2, column 2 would"},
        CoachCase{"Qubic", Variant{4, 4, 4, false, 4}, 0, 321,
                  "Coach: Your move misses a win: layer 4, row 3, column 2 would have won.",
                  "layer 4, row 3, column 2 would"}),
    [](const testing::TestParamInfo<CoachCase>& tested) { return tested.param.name; });

}  // namespace
}  // namespace ttt::screen
