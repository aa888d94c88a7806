// What the front ends say: the coach's words on a move, long and short, for every cost.
#include "words.hpp"

#include <gtest/gtest.h>

#include <string>

#include "match.hpp"
#include "opponent.hpp"
#include "support.hpp"

namespace ttt {
namespace {

struct CoachWordsCase {
  const char* name;
  Verdict verdict;
  const char* mover;
  std::string line;        // the coach's line, as the line front end writes it
  std::string short_line;  // the full screen's, when the line does not fit: the cell first
};

class CoachWords : public testing::TestWithParam<CoachWordsCase> {};

TEST_P(CoachWords, NameTheMoverTheCostAndTheBetterCell) {
  const CoachWordsCase& c = GetParam();
  EXPECT_EQ(coach_line(c.verdict, c.mover), c.line);
  EXPECT_EQ(short_coach_line(c.verdict), c.short_line);
}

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

}  // namespace
}  // namespace ttt
