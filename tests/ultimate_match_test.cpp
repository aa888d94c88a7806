// The match on the ultimate board: the send rule at the seat, the marks of all 81 cells, the
// end and the score, taking moves back, and the computer's reply.
#include <gtest/gtest.h>

#include <vector>

#include "match.hpp"
#include "ultimate.hpp"

namespace ttt {
namespace {

// The grid's cell at (row, column), both from 1 as a player types them.
constexpr int at(int row, int column) { return (row - 1) * kUltimateSide + column - 1; }

MatchSetup ultimate_setup(bool two_players) {
  MatchSetup setup;
  setup.variant = kUltimateVariant;
  setup.two_players = two_players;
  setup.think_seconds = 0.1;
  return setup;
}

// A game that X wins by the top row of boards, O playing where it is sent.
const std::vector<int> kTopRowWin{at(1, 8), at(1, 5), at(1, 6), at(1, 7), at(1, 2),
                                  at(1, 4), at(2, 3), at(4, 7), at(1, 3), at(1, 9),
                                  at(2, 8), at(4, 6), at(3, 8), at(7, 5), at(2, 6),
                                  at(4, 8), at(3, 6), at(7, 8), at(1, 1)};

TEST(UltimateMatch, RefusesACellOutsideTheBoardTheLastMoveSentTo) {
  Match match(ultimate_setup(true), 1);
  ASSERT_EQ(match.place_cell(at(1, 9)), Placed::placed);  // sends O to the top-right board
  EXPECT_EQ(match.place_cell(at(5, 5)), Placed::outside);
  EXPECT_EQ(match.place_cell(at(1, 9)), Placed::taken);
  EXPECT_EQ(match.place_cell(kUltimateCells), Placed::outside);
  EXPECT_EQ(match.place_cell(at(3, 7)), Placed::placed);
  EXPECT_EQ(match.at_cell(at(1, 9)), kMarkX);
  EXPECT_EQ(match.at_cell(at(3, 7)), kMarkO);
  EXPECT_EQ(match.at_cell(at(9, 9)), kEmpty);  // beyond the 64 cells a word holds
  EXPECT_EQ(match.history(), (std::vector<int>{8, 26}));
  EXPECT_EQ(match.ultimate_board().sent_to, 6);
}

TEST(UltimateMatch, EndsOnThreeBoardsInARowAndScoresIt) {
  Match match(ultimate_setup(true), 1);
  for (const int cell : kTopRowWin) {
    ASSERT_FALSE(match.game_over());
    ASSERT_EQ(match.place_cell(cell), Placed::placed) << cell;
  }
  ASSERT_TRUE(match.game_over());
  EXPECT_EQ(match.ultimate_board().x_won, 0b000'000'111);
  EXPECT_EQ(match.winner(), kMarkX);
  EXPECT_EQ(match.score().first, 1);
  EXPECT_TRUE(match.winning_cell(at(3, 9)));  // on a winning board, though empty
  EXPECT_FALSE(match.winning_cell(at(4, 1)));
  EXPECT_EQ(match.place_cell(at(9, 9)), Placed::not_playing);
}

TEST(UltimateMatch, TakesMovesBackToAnEmptyGrid) {
  Match match(ultimate_setup(true), 1);
  for (const int cell : kTopRowWin) {
    ASSERT_EQ(match.place_cell(cell), Placed::placed);
  }
  ASSERT_FALSE(match.undo());  // two players: a finished game stays
  MatchSetup against = ultimate_setup(false);
  Match computer(against, 1);
  ASSERT_EQ(computer.place_cell(at(9, 9)), Placed::placed);
  computer.computer_move();
  ASSERT_EQ(computer.history().size(), 2U);
  ASSERT_TRUE(computer.undo());
  EXPECT_TRUE(computer.history().empty());
  for (int cell = 0; cell < kUltimateCells; ++cell) {
    EXPECT_EQ(computer.at_cell(cell), kEmpty) << cell;
  }
  EXPECT_EQ(computer.ultimate_board().open_boards(), kAllNine);
}

// The computer answers with a legal cell at every level, in the board it was sent to.
TEST(UltimateMatch, AnswersInTheBoardItWasSentToAtEveryLevel) {
  for (const Level level : {Level::easy, Level::medium, Level::perfect}) {
    MatchSetup setup = ultimate_setup(false);
    setup.level = level;
    Match match(setup, 3);
    ASSERT_EQ(match.place_cell(at(2, 2)), Placed::placed);  // sends O to the middle board
    const int move = match.computer_move();
    EXPECT_EQ(board_of(match.rules().cell_of_move(move)), 4) << static_cast<int>(level);
    EXPECT_EQ(match.hint().bounded, true);
  }
}

}  // namespace
}  // namespace ttt
