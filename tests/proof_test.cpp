// The proof search and the threat search against the plain alpha-beta, and the threat
// search's zone: what the large boards' play and --solve rely on.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "solver.hpp"
#include "solver_search.hpp"
#include "solver_threats.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::has_line;
using test::position_from;
using test::random_position;
using test::with_mark;

std::optional<Outcome> solved(const Variant& variant, Position position, bool plain) {
  Solver solver(variant, !plain);
  return solver.solve(position, {}).outcome;
}

struct Sample {
  Variant variant;
  int marks;  // on the board before the position is solved
  int positions;
};

class AgainstAlphaBeta : public testing::TestWithParam<Sample> {};

// Positions of random games, proved by proof numbers and again by the plain alpha-beta:
// the same value every time, wins and losses for either side and draws among them.
TEST_P(AgainstAlphaBeta, ProvesTheSameValue) {
  const Sample& sample = GetParam();
  std::mt19937 random(11);
  std::vector<int> seen(3, 0);
  for (int index = 0; index < sample.positions; ++index) {
    const Position position = random_position(sample.variant, sample.marks, random);
    const std::optional<Outcome> proved = solved(sample.variant, position, false);
    ASSERT_TRUE(proved.has_value());
    ASSERT_EQ(proved, solved(sample.variant, position, true))
        << "x " << position.x << " o " << position.o;
    ++seen[static_cast<int>(*proved)];
  }
  EXPECT_GT(seen[static_cast<int>(Outcome::x_wins)] + seen[static_cast<int>(Outcome::o_wins)], 0)
      << "the sample holds a win";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, AgainstAlphaBeta,
    testing::Values(Sample{{3, 4, 3, false}, 2, 40}, Sample{{4, 4, 3, false}, 5, 40},
                    Sample{{4, 4, 4, false}, 9, 60}, Sample{{4, 5, 4, false}, 6, 40},
                    Sample{{5, 5, 4, false}, 9, 30}, Sample{{6, 5, 4, false}, 14, 20}));

// Winning boards beyond what the alpha-beta proves in good time.
TEST(ProofSearch, ProvesTheFirstPlayersWins) {
  for (const Variant variant :
       {Variant{6, 5, 4, false}, Variant{5, 6, 4, false}, Variant{4, 8, 3, false}}) {
    Solver solver(variant);
    EXPECT_EQ(solver.solve({}, {}).outcome, Outcome::x_wins)
        << variant.rows << "x" << variant.columns << " " << variant.line;
  }
}

// Beyond 25 cells the computer plays what the proof search proves within its time: a win
// kept from the empty 6x5 board with four in a row, a draw kept on 6x6 with five; and
// every cell's score of a position half played agrees with the plain alpha-beta.
TEST(ProofSearch, ThePerfectLevelPlaysProvedMovesOnLargeBoards) {
  Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const auto& [variant, outcome] : {std::pair{Variant{6, 5, 4, false}, Outcome::x_wins},
                                         std::pair{Variant{6, 6, 5, false}, Outcome::draw}}) {
    Solver solver(variant);
    const Choice choice = solver.best_move({}, budget);
    ASSERT_TRUE(choice.proven);
    EXPECT_EQ(choice.score > 0, outcome == Outcome::x_wins);
    Solver judge(variant);
    EXPECT_EQ(judge.solve(with_mark({}, choice.cell), {}).outcome, outcome);
  }
  const Variant variant{6, 5, 4, false};
  std::mt19937 random(3);
  for (int game = 0; game < 4; ++game) {
    const Position position = random_position(variant, 14, random);
    Solver solver(variant);
    const BoardScores scores = solver.cell_scores(position, budget);
    for (int cell = 0; cell < variant.cells(); ++cell) {
      if (((position.x | position.o) >> cell & 1) != 0) {
        EXPECT_EQ(scores[cell], kNoScore);
        continue;
      }
      const Position after = with_mark(position, cell);
      const Outcome mover_wins = test::x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
      const std::optional<Outcome> value =
          has_line(variant, after) ? mover_wins : solved(variant, after, true);
      ASSERT_TRUE(value.has_value());
      const int expected = *value == Outcome::draw ? 0 : *value == mover_wins ? 1 : -1;
      EXPECT_EQ((scores[cell] > 0) - (scores[cell] < 0), expected)
          << "x " << position.x << " o " << position.o << " cell " << cell;
      EXPECT_NE(scores[cell], kUnproven);
    }
  }
}

struct Fours {
  const char* name;
  Variant variant;
  const char* board;
  bool wins;  // for the side to move
};

class ThreatCases : public testing::TestWithParam<Fours> {};

TEST_P(ThreatCases, FindsWinsByFoursAndOnlyThose) {
  const Fours& c = GetParam();
  search::Search search(c.variant, true);
  search.set(position_from(c.variant, c.board));
  search::Threats threats(search);
  Cells zone = 0;
  EXPECT_EQ(threats.wins(zone), c.wins);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, ThreatCases,
    testing::Values(
        // Row 0 and column 3 meet at an empty cell: taking it makes two fours.
        Fours{
            "TwoFoursAtOnce", {6, 6, 4, false}, "XX..../...X../...X../.....O/O.O.../.....O", true},
        // O's four must be blocked first, and the block makes no four: no win.
        Fours{"TheDefendersFourComesFirst",
              {6, 6, 4, false},
              "XX..../...X../...X../.....O/....../OOO...",
              false},
        // Blocking O's four makes two fours of X's own.
        Fours{"ABlockThatMakesTwoFours",
              {6, 6, 4, false},
              ".....O/....../....../.X.X../..XX../OOO...",
              true},
        // Either four of X's is blocked by a move that makes O a four, which X cannot
        // answer with a four of its own.
        Fours{"TheRepliesMakeFours",
              {6, 6, 4, false},
              "XX..../..OO../..OO../....../....../X....X",
              false},
        // Misère: a line loses, so fours are no threat.
        Fours{"NotInMisere", {6, 6, 4, true}, "XX..../...X../...X../.....O/O.O.../.....O", false}),
    [](const testing::TestParamInfo<Fours>& param) { return std::string(param.param.name); });

// Where the side not to move threatens a win by fours, a defender's move outside the
// zone that makes no four of its own leaves the win standing: the proof search cuts those
// moves, so every one of them is checked here, in random positions.
TEST(Threats, MovesOutsideTheZoneLeaveTheWin) {
  const Variant variant{7, 7, 4, false};
  std::mt19937 random(5);
  int threatened = 0;
  for (int game = 0; game < 300; ++game) {
    const Position position = random_position(variant, 8 + static_cast<int>(random() % 10), random);
    search::Search search(variant, true);
    search.set(position);
    search::Threats threats(search);
    Cells zone = 0;
    if (search.scan().own_wins != 0 || !threats.threatens(zone)) {
      continue;
    }
    ++threatened;
    const Cells defender_fours = search.open_cells(search.turn(), variant.line - 2);
    for (Cells rest = search.empty() & ~zone & ~defender_fours; rest != 0; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      search.play(cell);
      Cells ignored = 0;
      EXPECT_TRUE(threats.wins(ignored))
          << "x " << position.x << " o " << position.o << " defender's move " << cell;
      search.undo(cell);
    }
  }
  EXPECT_GT(threatened, 10);
}

}  // namespace
}  // namespace ttt
