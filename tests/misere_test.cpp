// Misère's proof search against the plain alpha-beta: the values of small boards and of
// positions of random games, its leaves, the moves it proves, and the solver's use of it.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver.hpp"
#include "solver_misere.hpp"
#include "solver_search.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::position_from;
using test::random_position;

constexpr int kX = 0;
constexpr int kO = 1;

std::string name_of(const Variant& variant) {
  return std::to_string(variant.rows) + "x" + std::to_string(variant.columns) + "k" +
         std::to_string(variant.line);
}

// The thread counts whose proofs must agree: one, a pair, and more threads than most
// positions have moves worth searching.
constexpr std::array<int, 3> kThreadCounts{1, 2, 8};

// A proof search of its own over a board, by proof numbers down to `plies` marks (every
// position when it is the board's cells), alpha-beta below, on `threads` threads.
class Prover {
 public:
  Prover(const Variant& variant, int plies, int threads = 1)
      : search_(variant, true), prover_(search_, plies, threads) {}

  // Whether `loser` is forced to make a line from `position`; the positions it took.
  std::optional<bool> loses(Position position, int loser, std::uint64_t* positions = nullptr) {
    search_.set(position);
    search_.begin({});
    const std::optional<bool> proved = prover_.prove(loser, "loses");
    if (positions != nullptr) {
      *positions = search_.positions();
    }
    return proved;
  }

  // The value of `position`: which side, if either, is forced to make a line.
  Outcome value(Position position) {
    if (loses(position, kX) == true) {
      return Outcome::o_wins;
    }
    return loses(position, kO) == true ? Outcome::x_wins : Outcome::draw;
  }

  // The move proved for `loser` after its question about `position` was answered.
  int move(Position position, int loser) {
    search_.set(position);
    search_.begin({});
    static_cast<void>(prover_.prove(loser, "loses"));
    return prover_.proved_move(loser);
  }

 private:
  search::Search search_;
  search::MisereProver prover_;
};

// The value of `position` by the solver's plain alpha-beta, with no table.
std::optional<Outcome> plain_value(const Variant& variant, Position position) {
  return Solver(variant, false).solve(position, {}).outcome;
}

// The value by alpha-beta with a table: the yardstick for boards the plain search is slow on.
Outcome alpha_beta_value(const Variant& variant, Position position) {
  search::Search search(variant, true);
  search.set(position);
  search.begin({});
  const int score = search.position_score(search::Scoring::value, -1, 1, search::kToTheEnd);
  const bool x_to_move = std::popcount(position.x) == std::popcount(position.o);
  if (score == 0) {
    return Outcome::draw;
  }
  return (score > 0) == x_to_move ? Outcome::x_wins : Outcome::o_wins;
}

struct Board {
  Variant variant;
  Outcome value;  // of the empty board
};

class SmallBoards : public testing::TestWithParam<Board> {};

// The empty board by proof numbers alone where that is quick (up to 16 cells), and by the
// solver's own mix, beside alpha-beta: wins for O and draws among them.
TEST_P(SmallBoards, ProveTheValueThatAlphaBetaFinds) {
  const Board& board = GetParam();
  const Variant& variant = board.variant;
  ASSERT_EQ(alpha_beta_value(variant, {}), board.value);
  if (variant.cells() <= 12) {
    ASSERT_EQ(plain_value(variant, {}), board.value);
  }
  if (variant.cells() <= 16) {
    EXPECT_EQ(Prover(variant, variant.cells()).value({}), board.value) << "proof numbers alone";
  }
  EXPECT_EQ(Prover(variant, search::kMisereProofPlies).value({}), board.value);
  EXPECT_EQ(Solver(variant).solve({}, {}).outcome, board.value) << "the solver";
}

// The empty board proved on one thread, on two and on eight, each over one table, by the
// mix of proof numbers and alpha-beta and by proof numbers alone, and by the solver on as
// many threads: the value alpha-beta finds every time.
TEST_P(SmallBoards, ProveTheSameValueOnEveryThreadCount) {
  const Board& board = GetParam();
  const Variant& variant = board.variant;
  for (const int threads : kThreadCounts) {
    EXPECT_EQ(Prover(variant, search::kMisereProofPlies, threads).value({}), board.value)
        << threads << " threads";
    if (variant.cells() <= 16) {
      EXPECT_EQ(Prover(variant, variant.cells(), threads).value({}), board.value)
          << threads << " threads, proof numbers alone";
    }
    EXPECT_EQ(Solver(variant, true, threads).solve({}, {}).outcome, board.value)
        << threads << " threads, the solver";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Misere, SmallBoards,
    testing::Values(Board{{3, 3, 3, true}, Outcome::draw}, Board{{3, 4, 3, true}, Outcome::o_wins},
                    Board{{4, 3, 3, true}, Outcome::o_wins}, Board{{3, 4, 4, true}, Outcome::draw},
                    Board{{4, 4, 3, true}, Outcome::o_wins}, Board{{4, 4, 4, true}, Outcome::draw},
                    Board{{3, 5, 3, true}, Outcome::o_wins},
                    Board{{3, 6, 3, true}, Outcome::o_wins}, Board{{3, 6, 4, true}, Outcome::draw},
                    Board{{4, 5, 3, true}, Outcome::o_wins}, Board{{5, 4, 4, true}, Outcome::draw}),
    [](const testing::TestParamInfo<Board>& each) { return name_of(each.param.variant); });

struct Sample {
  Variant variant;
  int marks;  // on the board before the position is proved
  int positions;
};

class RandomPositions : public testing::TestWithParam<Sample> {};

// Positions of random games, proved by proof numbers all the way and again by alpha-beta
// (and by the solver, which proves the boards above 16 cells by its own mix): the same
// value every time, with wins and draws among them.
TEST_P(RandomPositions, ProveTheValueThatAlphaBetaFinds) {
  const Sample& sample = GetParam();
  const Variant& variant = sample.variant;
  std::mt19937 random(5);
  Prover prover(variant, variant.cells());
  std::array<int, 3> seen{};
  for (int index = 0; index < sample.positions; ++index) {
    const int marks = sample.marks + index % 3;
    const Position position = random_position(variant, marks, random);
    const Outcome value = alpha_beta_value(variant, position);
    ASSERT_EQ(prover.value(position), value) << "x " << position.x << " o " << position.o;
    if (variant.cells() > 16) {
      EXPECT_EQ(Solver(variant).solve(position, {}).outcome, value) << "the solver";
    }
    ++seen.at(static_cast<int>(value));
  }
  EXPECT_GT(seen[static_cast<int>(Outcome::x_wins)] + seen[static_cast<int>(Outcome::o_wins)], 0);
  EXPECT_GT(seen[static_cast<int>(Outcome::draw)], 0);
}

// Positions of random games proved again on two and on eight threads, by proof numbers all
// the way and by the mix, each prover kept from one position to the next (its table and
// its helpers with it): the value alpha-beta finds.
TEST_P(RandomPositions, ProveTheSameValueOnEveryThreadCount) {
  const Sample& sample = GetParam();
  const Variant& variant = sample.variant;
  std::mt19937 random(13);
  std::vector<std::unique_ptr<Prover>> provers;
  for (const int threads : kThreadCounts) {
    provers.push_back(std::make_unique<Prover>(variant, variant.cells(), threads));
    provers.push_back(std::make_unique<Prover>(variant, search::kMisereProofPlies, threads));
  }
  for (int index = 0; index < sample.positions / 2; ++index) {
    const Position position = random_position(variant, sample.marks + index % 3, random);
    const Outcome value = alpha_beta_value(variant, position);
    for (std::size_t each = 0; each < provers.size(); ++each) {
      ASSERT_EQ(provers[each]->value(position), value)
          << kThreadCounts.at(each / 2) << " threads, prover " << each << ", x " << position.x
          << " o " << position.o;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Misere, RandomPositions,
    testing::Values(Sample{{3, 4, 3, true}, 1, 60}, Sample{{4, 4, 3, true}, 3, 60},
                    Sample{{4, 4, 4, true}, 4, 60}, Sample{{3, 5, 3, true}, 3, 60},
                    Sample{{3, 6, 4, true}, 6, 40}, Sample{{4, 5, 4, true}, 8, 30}),
    [](const testing::TestParamInfo<Sample>& each) { return name_of(each.param.variant); });

// After each answer the move proved keeps it, as alpha-beta sees the position after it:
// the winner's move keeps the loser forced, the loser's keeps it free.
// On several threads the move comes from the table the threads shared.
class ProvedMoves : public testing::TestWithParam<int> {};

TEST_P(ProvedMoves, KeepTheValue) {
  const Variant variant{4, 4, 4, true};
  std::mt19937 random(8);
  Prover prover(variant, variant.cells(), GetParam());
  int checked = 0;
  for (int index = 0; index < 80; ++index) {
    const Position position = random_position(variant, 3 + index % 4, random);
    const bool x_to_move = std::popcount(position.x) == std::popcount(position.o);
    const int mover = x_to_move ? kX : kO;
    const Outcome mover_wins = x_to_move ? Outcome::x_wins : Outcome::o_wins;
    const Outcome mover_loses = x_to_move ? Outcome::o_wins : Outcome::x_wins;
    const Outcome value = alpha_beta_value(variant, position);
    int cell = kNoCell;
    if (value == mover_wins) {
      cell = prover.move(position, 1 - mover);
    } else if (value == Outcome::draw) {
      cell = prover.move(position, mover);
    } else {
      continue;
    }
    ASSERT_NE(cell, kNoCell) << "x " << position.x << " o " << position.o;
    const Position after = test::with_mark(position, cell);
    ASSERT_FALSE(test::has_line(variant, after)) << "the move makes a line";
    EXPECT_EQ(alpha_beta_value(variant, after), value) << "x " << position.x << " o " << position.o;
    EXPECT_NE(alpha_beta_value(variant, after), mover_loses);
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

INSTANTIATE_TEST_SUITE_P(MisereProof, ProvedMoves, testing::ValuesIn(kThreadCounts),
                         [](const testing::TestParamInfo<int>& each) {
                           return std::to_string(each.param) + "Threads";
                         });

struct Leaf {
  const char* name;
  Variant variant;
  const char* rows;
  int loser;
  bool loses;
};

class Leaves : public testing::TestWithParam<Leaf> {};

// Positions the search settles before searching a move, and the value alpha-beta agrees
// with: a side whose every empty cell completes its own line; a side mirroring the other
// through the board's centre, or able to start with its move; a side whose lines each hold
// a pair of empty cells, with the other to move and an even number of cells empty.
TEST_P(Leaves, SettleAtOnce) {
  const Leaf& leaf = GetParam();
  const Position position = position_from(leaf.variant, leaf.rows);
  Prover prover(leaf.variant, leaf.variant.cells());
  std::uint64_t positions = 0;
  EXPECT_EQ(prover.loses(position, leaf.loser, &positions), leaf.loses);
  EXPECT_EQ(positions, 1U);
  const Outcome value = alpha_beta_value(leaf.variant, position);
  const Outcome loser_loses = leaf.loser == kX ? Outcome::o_wins : Outcome::x_wins;
  EXPECT_EQ(value == loser_loses, leaf.loses);
}

INSTANTIATE_TEST_SUITE_P(
    Misere, Leaves,
    testing::Values(Leaf{"EveryCellCompletesALine", {3, 3, 3, true}, "OXO/X.X/OXO", kX, true},
                    Leaf{"Mirrored", {4, 4, 4, true}, "X.../.X../..O./...O", kO, false},
                    Leaf{"CentreToTake", {3, 3, 3, true}, ".../.../...", kX, false},
                    Leaf{"Paired", {4, 4, 4, true}, "X.../..O./..../OX..", kO, false}),
    [](const testing::TestParamInfo<Leaf>& each) { return std::string(each.param.name); });

// What the progress report names while the solver proves a misère board by proof numbers.
void note_question(const ProofProgress& progress, void* context) {
  auto& questions = *static_cast<std::vector<std::string>*>(context);
  if (progress.question != nullptr &&
      (questions.empty() || questions.back() != progress.question)) {
    questions.emplace_back(progress.question);
  }
}

// The solver asks whether the other side loses, then whether the side to move does, and
// says so in its progress report, about once a second: on 4x6 with three in a row O
// mirrors X through the centre, so that the first question is answered at once.
TEST(MisereProof, SolverReportsItsQuestions) {
  Solver solver(Variant{4, 6, 3, true});
  Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  std::vector<std::string> questions;
  static_cast<void>(solver.solve({}, budget, note_question, &questions));
  EXPECT_EQ(questions, std::vector<std::string>{"X loses"});
}

// A budget that runs out leaves the value unproved, and the solver says so; on several
// threads it stops the helpers too, and counts their positions.
TEST(MisereProof, StopsWithinItsBudget) {
  for (const int threads : kThreadCounts) {
    Solver solver(Variant{4, 6, 4, true}, true, threads);
    Budget budget;
    budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    const Proof proof = solver.solve({}, budget);
    EXPECT_FALSE(proof.outcome.has_value()) << threads << " threads";
    EXPECT_GT(proof.positions, 0U) << threads << " threads";
  }
}

// A stop flag raised while the threads search ends the proof of each of them: the
// question comes back unanswered, and a second question on the same prover is answered
// with the helpers started afresh.
TEST(MisereProof, StopFlagEndsEveryThread) {
  const Variant variant{4, 6, 4, true};
  search::Search search(variant, true);
  search::MisereProver prover(search, search::kMisereProofPlies, 4);
  std::atomic<bool> stop{true};
  Budget budget;
  budget.stop = &stop;
  search.set({});
  search.begin({budget});
  EXPECT_EQ(prover.prove(kX, "X loses"), std::nullopt);  // O mirrors: the other is settled
  const Position late = position_from(variant, "XOXO../OXOX../XOXO../......");
  search.set(late);
  search.begin({});
  EXPECT_EQ(prover.prove(kX, "X loses"), alpha_beta_value(variant, late) == Outcome::o_wins);
}

// On a board past 20 cells the perfect level plays where the proof search proves the
// position's value kept: checked by alpha-beta on positions of random games of 4x6 with
// three in a row, late enough for both to be quick.
TEST(MisereProof, PerfectMoveKeepsTheValueOnLargeBoards) {
  const Variant variant{4, 6, 3, true};
  std::mt19937 random(21);
  int checked = 0;
  for (int index = 0; index < 12; ++index) {
    const Position position = random_position(variant, 10 + index % 3, random);
    if (test::has_line(variant, position) ||
        (position.x | position.o) == (Cells{1} << variant.cells()) - 1) {
      continue;
    }
    const Outcome value = alpha_beta_value(variant, position);
    Solver solver(variant);
    Budget budget;
    budget.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const Choice choice = solver.best_move(position, budget);
    ASSERT_NE(choice.cell, kNoCell);
    const bool x_to_move = std::popcount(position.x) == std::popcount(position.o);
    const Outcome mover_loses = x_to_move ? Outcome::o_wins : Outcome::x_wins;
    const Position after = test::with_mark(position, choice.cell);
    if (value != mover_loses) {
      EXPECT_TRUE(choice.proven);
      ASSERT_FALSE(test::has_line(variant, after));
      EXPECT_EQ(alpha_beta_value(variant, after), value)
          << "x " << position.x << " o " << position.o << " cell " << choice.cell;
      ++checked;
    }
  }
  EXPECT_GT(checked, 4);
}

}  // namespace
}  // namespace ttt
