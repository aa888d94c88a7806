#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board.hpp"
#include "opponent.hpp"
#include "solve.hpp"
#include "solver.hpp"
#include "support.hpp"

namespace ttt {
namespace {

Cells all_cells(const Variant& variant) { return (Cells{1} << variant.cells()) - 1; }

bool x_to_move(Position position) { return std::popcount(position.x) == std::popcount(position.o); }

Position with_mark(Position position, int cell) {
  (x_to_move(position) ? position.x : position.o) |= Cells{1} << cell;
  return position;
}

bool has_line(const Variant& variant, Position position) {
  return lines_filled(variant, position.x) != 0 || lines_filled(variant, position.o) != 0;
}

// A position from "X.O/..." rows, '.' for an empty cell.
Position position_from(const Variant& variant, const std::string& rows) {
  Position position;
  int cell = 0;
  for (const char c : rows) {
    if (c == '/') {
      continue;
    }
    if (c == 'X') {
      position.x |= Cells{1} << cell;
    } else if (c == 'O') {
      position.o |= Cells{1} << cell;
    }
    ++cell;
  }
  EXPECT_EQ(cell, variant.cells()) << rows;
  return position;
}

// The plain exhaustive search, as the 3x3 game scores: a line made by the last move is
// worth -1000 to the side to move (+1000 in misère), a full board 0, and each level
// moves a score one step toward 0. Remembers every position, so that a whole board's
// reachable positions are scored once each.
class Exhaustive {
 public:
  explicit Exhaustive(const Variant& variant) : variant_(variant) {}

  int score(Position position) {
    const auto key = std::make_pair(position.x, position.o);
    if (const auto found = known_.find(key); found != known_.end()) {
      return found->second;
    }
    int result = 0;
    if (has_line(variant_, position)) {
      result = variant_.misere ? kSolverWin : -kSolverWin;
    } else {
      int best = kTakenCell;
      for (int cell = 0; cell < variant_.cells(); ++cell) {
        if (((position.x | position.o) >> cell & 1) == 0) {
          best = std::max(best, -score(with_mark(position, cell)));
        }
      }
      result = best == kTakenCell || best == 0 ? 0 : best > 0 ? best - 1 : best + 1;
    }
    known_.emplace(key, result);
    return result;
  }

  int cell_score(Position position, int cell) { return -score(with_mark(position, cell)); }

 private:
  Variant variant_;
  std::map<std::pair<Cells, Cells>, int> known_;
};

// Every position that a game of `variant` can reach, the finished ones left out.
std::vector<Position> reachable(const Variant& variant) {
  std::vector<Position> found;
  std::map<std::pair<Cells, Cells>, bool> seen;
  std::vector<Position> pending{Position{}};
  while (!pending.empty()) {
    const Position position = pending.back();
    pending.pop_back();
    if (!seen.emplace(std::make_pair(position.x, position.o), true).second ||
        has_line(variant, position) || (position.x | position.o) == all_cells(variant)) {
      continue;
    }
    found.push_back(position);
    for (int cell = 0; cell < variant.cells(); ++cell) {
      if (((position.x | position.o) >> cell & 1) == 0) {
        pending.push_back(with_mark(position, cell));
      }
    }
  }
  return found;
}

class AgainstExhaustive : public testing::TestWithParam<Variant> {};

// Every cell's exact score and the chosen move, in every reachable position.
TEST_P(AgainstExhaustive, ScoresEveryCellAndPicksTheLastBest) {
  const Variant variant = GetParam();
  Exhaustive exhaustive(variant);
  Solver solver(variant);
  for (const Position position : reachable(variant)) {
    const auto scores = solver.cell_scores(position, {});
    int best_cell = -1;
    int best_score = kTakenCell;
    for (int cell = 0; cell < variant.cells(); ++cell) {
      if (((position.x | position.o) >> cell & 1) != 0) {
        ASSERT_EQ(scores[cell], kTakenCell);
        continue;
      }
      const int expected = exhaustive.cell_score(position, cell);
      ASSERT_EQ(scores[cell], expected)
          << "x " << position.x << " o " << position.o << " cell " << cell;
      if (expected >= best_score) {
        best_score = expected;
        best_cell = cell;
      }
    }
    const Choice choice = solver.best_move(position, {});
    ASSERT_EQ(choice.cell, best_cell) << "x " << position.x << " o " << position.o;
    EXPECT_EQ(choice.score, best_score);
    EXPECT_TRUE(choice.proven);
  }
}

INSTANTIATE_TEST_SUITE_P(SmallBoards, AgainstExhaustive,
                         testing::Values(Variant{3, 3, 3, true}, Variant{3, 4, 3, false},
                                         Variant{4, 3, 3, true}),
                         [](const testing::TestParamInfo<Variant>& param) {
                           const Variant& v = param.param;
                           return std::to_string(v.rows) + "x" + std::to_string(v.columns) + "k" +
                                  std::to_string(v.line) + (v.misere ? "Misere" : "");
                         });

// The default game's own search and this one agree on every 3x3 position.
TEST(Solver, AgreesWithTheDefaultGamesSearch) {
  const Variant variant;
  Solver solver(variant);
  for (const Position position : reachable(variant)) {
    Board board{};
    initialize_board(board);
    for (int cell = 0; cell < kCells; ++cell) {
      if ((position.x >> cell & 1) != 0) {
        cell_at(board, cell) = kPlayer;
      } else if ((position.o >> cell & 1) != 0) {
        cell_at(board, cell) = kComputer;
      }
    }
    const char own = x_to_move(position) ? kPlayer : kComputer;
    const char other = own == kPlayer ? kComputer : kPlayer;
    const CellScores expected = score_cells(board, own, other);
    const auto scores = solver.cell_scores(position, {});
    for (int cell = 0; cell < kCells; ++cell) {
      ASSERT_EQ(scores[cell], expected[cell] == kNoScore ? kTakenCell : expected[cell]);
    }
    const int code = find_best_move(board, own, other);
    EXPECT_EQ(solver.best_move(position, {}).cell, move_row(code) * 3 + move_column(code));
  }
}

struct Known {
  Variant variant;
  Outcome outcome;
};

class KnownValues : public testing::TestWithParam<Known> {};

TEST_P(KnownValues, SolvesTheEmptyBoard) {
  Solver solver(GetParam().variant);
  const Proof proof = solver.solve({}, {});
  ASSERT_TRUE(proof.outcome.has_value());
  EXPECT_EQ(*proof.outcome, GetParam().outcome);
  EXPECT_GT(proof.positions, 0U);
}

INSTANTIATE_TEST_SUITE_P(Boards, KnownValues,
                         testing::Values(Known{{3, 3, 3, false}, Outcome::draw},
                                         Known{{3, 4, 3, false}, Outcome::x_wins},
                                         Known{{4, 3, 3, false}, Outcome::x_wins},
                                         Known{{4, 4, 3, false}, Outcome::x_wins},
                                         Known{{5, 5, 3, false}, Outcome::x_wins},
                                         Known{{3, 8, 3, false}, Outcome::x_wins},
                                         Known{{4, 4, 4, false}, Outcome::draw},
                                         Known{{4, 5, 4, false}, Outcome::draw},
                                         Known{{3, 3, 3, true}, Outcome::draw}));

TEST(Solver, ProvesAFinishedGameWithoutSearching) {
  const Variant variant{3, 3, 3, false};
  Solver solver(variant);
  const Position x_line = position_from(variant, "XXX/OO./...");
  EXPECT_EQ(solver.solve(x_line, {}).outcome, Outcome::x_wins);
  EXPECT_EQ(solver.best_move(x_line, {}).cell, -1);
  Solver misere(Variant{3, 3, 3, true});
  EXPECT_EQ(misere.solve(x_line, {}).outcome, Outcome::o_wins);
}

}  // namespace
}  // namespace ttt
