// What the front ends say: the coach's words on a move, long and short, for every cost.
#include "words.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game.hpp"
#include "match.hpp"
#include "opponent.hpp"
#include "support.hpp"

namespace ttt {
namespace {

// One verdict with both wordings expected of it. The expected strings are written out whole rather
// than built from parts, so a change to any word, colon or full stop in the coach's text shows up
// as a failure.
struct CoachWordsCase {
  const char* name;
  Verdict verdict;
  // Goes into the long line verbatim, right after "Coach: ", so it has to read as the subject of
  // the sentence. The short line leaves it out, which is why short_coach_line takes the verdict
  // alone.
  const char* mover;
  std::string line;        // the coach's line, as the line front end writes it
  std::string short_line;  // the full screen's, when the line does not fit: the cell first
};

class CoachWords : public testing::TestWithParam<CoachWordsCase> {};

// Uses the overloads that take no game, so the cell's name has to come from the move code alone,
// as a row and a column.
TEST_P(CoachWords, NameTheMoverTheCostAndTheBetterCell) {
  const CoachWordsCase& c = GetParam();
  EXPECT_EQ(coach_line(c.verdict, c.mover), c.line);
  EXPECT_EQ(short_coach_line(c.verdict), c.short_line);
}

// One case for each of four costs, since the cost picks both the verb ("misses a win", "loses
// sooner") and the ending ("would have won", "would have held out longer"). Codes count from zero
// and words from one: move_code(0, 2) reads as row 1, column 3.
INSTANTIATE_TEST_SUITE_P(
    Costs, CoachWords,
    testing::Values(
        CoachWordsCase{"WinMissed",
                       {move_code(0, 2), Cost::win},
                       "Your move",
                       "Coach: Your move misses a win: row 1, column 3 would have won.",
                       "Coach: row 1, column 3 would have won."},
        CoachWordsCase{
            "SlowerWin",
            {move_code(1, 1), Cost::quicker_win},
            "Player O's move",
            "Coach: Player O's move wins more slowly: row 2, column 2 would have won sooner.",
            "Coach: row 2, column 2 would have won sooner."},
        CoachWordsCase{
            "DrawGivenAwayOnTheLargestBoard",
            {move_code(7, 7), Cost::draw},
            "Player X's move",
            "Coach: Player X's move lets the opponent win: row 8, column 8 would have drawn.",
            "Coach: row 8, column 8 would have drawn."},
        CoachWordsCase{"QuickerLoss",
                       {move_code(2, 0), Cost::slower_loss},
                       "Your move",
                       "Coach: Your move loses sooner: row 3, column 1 would have held out longer.",
                       "Coach: row 3, column 1 would have held out longer."}),
    test::CaseName());

struct CellNameCase {
  const char* name;
  Variant variant;
  // Built with move_code for a flat board and with cube_move_code, layer first, for a cube; it has
  // to suit the variant beside it.
  int move;  // a move code
  std::string cell;
};

class CellNames : public testing::TestWithParam<CellNameCase> {};

TEST_P(CellNames, NameEveryAxisFromOne) {
  const CellNameCase& c = GetParam();
  const std::unique_ptr<Game> game = make_game(c.variant);
  // cell_name and numbered_move_text take the game's own cell index, while a Verdict holds the
  // move code, so the code is converted here for the first two checks and used as it stands for
  // the coach's lines.
  const int cell = game->cell_of_move(c.move);
  EXPECT_EQ(cell_name(*game, cell), c.cell);
  // The move number decides the mark: move 4 is even, so it is O's.
  EXPECT_EQ(numbered_move_text(*game, 4, cell), "Move 4: O, " + c.cell);
  const Verdict verdict{c.move, Cost::draw};
  EXPECT_EQ(coach_line(*game, verdict, "Your move"),
            "Coach: Your move lets the opponent win: " + c.cell + " would have drawn.");
  EXPECT_EQ(short_coach_line(*game, verdict), "Coach: " + c.cell + " would have drawn.");
}

// The layer is named only on the cubes, and first: cube_move_code(1, 0, 2) gives "layer 2, row 1,
// column 3". The 3 by 8 board has unequal sides, so swapping row and column would show.
INSTANTIATE_TEST_SUITE_P(
    Boards, CellNames,
    testing::Values(CellNameCase{"Usual", Variant{}, move_code(1, 2), "row 2, column 3"},
                    CellNameCase{"Wide", Variant{3, 8, 3}, move_code(2, 7), "row 3, column 8"},
                    CellNameCase{"SmallCube", Variant{3, 3, 3, false, 3}, cube_move_code(1, 0, 2),
                                 "layer 2, row 1, column 3"},
                    CellNameCase{"QubicCorner", Variant{4, 4, 4, false, 4}, cube_move_code(3, 3, 3),
                                 "layer 4, row 4, column 4"},
                    CellNameCase{"QubicFirstLayer", Variant{4, 4, 4, false, 4},
                                 cube_move_code(0, 2, 1), "layer 1, row 3, column 2"}),
    test::CaseName());

// Passes when the coach's words through `game` say of `cell` what they say without one,
// for every cost.
testing::AssertionResult named_alike(const Game& game, int cell) {
  // The costs are listed by hand, so a new one is covered only once it is added here.
  for (const Cost cost : {Cost::win, Cost::quicker_win, Cost::draw, Cost::slower_loss}) {
    const Verdict verdict{game.move_code(cell), cost};
    const std::string mover = "Player O's move";
    if (coach_line(game, verdict, mover) != coach_line(verdict, mover) ||
        better_cell_text(game, verdict) != better_cell_text(verdict) ||
        short_coach_line(game, verdict) != short_coach_line(verdict)) {
      // Stops at the first cost that differs, and prints the two long lines whichever of the three
      // comparisons failed.
      return testing::AssertionFailure()
             << coach_line(game, verdict, mover) << " against " << coach_line(verdict, mover);
    }
  }
  return testing::AssertionSuccess();
}

// A plain TEST can share the name CellNames with the parameterized suite because gtest registers
// that one under its prefix, as Boards/CellNames.
TEST(CellNames, OnAFlatBoardAreTheWordsWithoutAGame) {
  // Every cell of the largest board, whose numbers go furthest.
  const std::unique_ptr<Game> game = make_game(Variant{kMaxSide, kMaxSide, kMaxLine});
  for (int cell = 0; cell < game->cells(); ++cell) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // differing cell by its index.
    EXPECT_TRUE(named_alike(*game, cell)) << cell;
  }
}

}  // namespace
}  // namespace ttt
