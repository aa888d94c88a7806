// The proof search and the threat search against the plain alpha-beta, the threat
// search's zone and the zones of disproofs: what the large boards' play and --solve rely
// on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "solver.hpp"
#include "solver_proof.hpp"
#include "solver_search.hpp"
#include "solver_threats.hpp"
#include "support.hpp"
#include "symmetry.hpp"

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

// The value of a board never depends on the threads that prove it: boards whose value is
// known, normal and misère, each proved on one thread, two and eight.
struct Known {
  Variant variant;
  Outcome outcome;
};

class OnThreads : public testing::TestWithParam<Known> {};

TEST_P(OnThreads, ProveTheKnownValue) {
  const Known& known = GetParam();
  for (const int threads : {1, 2, 8}) {
    Solver solver(known.variant, true, threads);
    const Proof proof = solver.solve({}, {});
    EXPECT_EQ(proof.outcome, known.outcome) << threads << " threads";
    EXPECT_GT(proof.positions, 0U) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, OnThreads,
                         testing::Values(Known{{3, 4, 3, false}, Outcome::x_wins},
                                         Known{{4, 4, 3, false}, Outcome::x_wins},
                                         Known{{4, 8, 3, false}, Outcome::x_wins},
                                         Known{{4, 4, 4, false}, Outcome::draw},
                                         Known{{4, 5, 4, false}, Outcome::draw},
                                         Known{{5, 5, 4, false}, Outcome::draw},
                                         Known{{6, 5, 4, false}, Outcome::x_wins},
                                         Known{{3, 3, 3, true}, Outcome::draw},
                                         Known{{3, 4, 3, true}, Outcome::o_wins},
                                         Known{{4, 4, 3, true}, Outcome::o_wins},
                                         Known{{4, 4, 4, true}, Outcome::draw}));

class ThreadsAgainstAlphaBeta : public testing::TestWithParam<Sample> {};

// Positions of random games, proved by proof numbers on eight threads and again by the
// plain alpha-beta: the same value every time, either side's wins among them. Both
// questions are asked (the board is not empty), so both go through the shared table.
TEST_P(ThreadsAgainstAlphaBeta, ProveTheSameValue) {
  const Sample& sample = GetParam();
  std::mt19937 random(29);
  std::vector<int> seen(3, 0);
  Solver solver(sample.variant, true, 8);  // one table for every position, as in a game
  for (int index = 0; index < sample.positions; ++index) {
    const Position position = random_position(sample.variant, sample.marks, random);
    const std::optional<Outcome> proved = solver.solve(position, {}).outcome;
    ASSERT_TRUE(proved.has_value());
    ASSERT_EQ(proved, solved(sample.variant, position, true))
        << "x " << position.x << " o " << position.o;
    ++seen[static_cast<int>(*proved)];
  }
  EXPECT_GT(seen[static_cast<int>(Outcome::x_wins)], 0);
  EXPECT_GT(seen[static_cast<int>(Outcome::o_wins)] + seen[static_cast<int>(Outcome::draw)], 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, ThreadsAgainstAlphaBeta,
                         testing::Values(Sample{{4, 5, 4, false}, 6, 30},
                                         Sample{{5, 5, 4, false}, 9, 30},
                                         Sample{{6, 5, 4, false}, 14, 15}));

// A deadline, and the stop flag raised from another thread, end a proof on eight threads
// with no answer; the positions of every thread are counted.
TEST(ProofSearch, EveryThreadStopsAtTheDeadlineAndTheFlag) {
  const Variant variant{8, 8, 5, false};
  Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  Solver solver(variant, true, 8);
  const Proof timed = solver.solve({}, budget);
  EXPECT_FALSE(timed.outcome.has_value());
  EXPECT_GT(timed.positions, 0U);
  std::atomic<bool> stop{false};
  Budget flagged;
  flagged.stop = &stop;
  std::thread raiser([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.store(true);
  });
  Solver stopped(variant, true, 8);
  const Proof interrupted = stopped.solve({}, flagged);
  raiser.join();
  EXPECT_FALSE(interrupted.outcome.has_value());
  EXPECT_GT(interrupted.positions, 0U);
}

// The progress report of eight threads never says more positions than the proof's total,
// and the solver's count is that total.
TEST(ProofSearch, TheProgressReportCountsEveryThread) {
  struct Seen {
    std::uint64_t most = 0;
    int reports = 0;
  };
  const auto note = [](const ProofProgress& progress, void* context) {
    auto& seen = *static_cast<Seen*>(context);
    seen.most = std::max(seen.most, progress.positions);
    ++seen.reports;
  };
  Seen seen;
  Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  Solver solver(Variant{8, 8, 5, false}, true, 8);
  const Proof proof = solver.solve({}, budget, note, &seen);
  ASSERT_GT(seen.reports, 0);
  EXPECT_LE(seen.most, proof.positions);
  EXPECT_EQ(solver.positions(), proof.positions);
}

// Beyond 25 cells the computer plays what the proof search proves within its time: a win
// kept from the empty 6x5 board with four in a row, a draw kept on 6x6 with five; and
// every cell's score of a position half played agrees with the plain alpha-beta.
TEST(ProofSearch, ThePerfectLevelPlaysProvedMovesOnLargeBoards) {
  Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (const auto& [variant, outcome] : {std::pair{Variant{6, 5, 4, false}, Outcome::x_wins},
                                         std::pair{Variant{6, 6, 5, false}, Outcome::draw}}) {
    Solver solver(variant, true, 4);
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
// moves, so every one of them is checked here, in random positions, flat and on cubes.
// Likewise outside the cells that the zones of every first move's win share.
TEST(Threats, MovesOutsideTheZoneLeaveTheWin) {
  struct Case {
    Variant variant;
    int least_marks = 0;  // the positions hold this many marks and up to 9 more
    int threatened = 0;   // at least this many positions threatened
  };
  for (const Case& c : {Case{{7, 7, 4, false}, 8, 10}, Case{{4, 4, 4, false, 4}, 12, 10},
                        Case{{3, 4, 3, false, 3}, 4, 3}}) {
    const Variant variant = c.variant;
    std::mt19937 random(5);
    int threatened = 0;
    for (int game = 0; game < 300; ++game) {
      const Position position =
          random_position(variant, c.least_marks + static_cast<int>(random() % 10), random);
      search::Search search(variant, true);
      search.set(position);
      search::Threats threats(search);
      Cells zone = 0;
      if (search.scan().own_wins != 0 || !threats.threatens(zone)) {
        continue;
      }
      Cells shared = 0;
      EXPECT_TRUE(threats.threatens_every_way(shared));
      zone &= shared;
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
    EXPECT_GT(threatened, c.threatened)
        << variant.layers << "x" << variant.rows << " " << variant.line;
  }
}

// Positions of random games that the side to move cannot win, proved on `threads`: after
// each of its moves the disproof's zone, and every other move outside it, which the proof
// search no longer searches, must leave the side to move unable to win by the plain
// alpha-beta. One proof search for all, so that zones come from the table too, from
// symmetric images. Returns the moves outside some zone, each checked.
int check_zones(const Sample& sample, int threads) {
  std::mt19937 random(17);
  search::Search search(sample.variant, false);
  search::Prover prover(search, threads);
  int cut = 0;
  for (int index = 0; index < sample.positions; ++index) {
    const Position position = random_position(sample.variant, sample.marks, random);
    search.set(position);
    search.begin({});
    const int attacker = search.turn();
    if (prover.prove(attacker, "") != false) {
      continue;
    }
    const Outcome attacker_wins = attacker == 0 ? Outcome::x_wins : Outcome::o_wins;
    std::array<std::optional<bool>, kMaxCells> refuted{};  // by the alpha-beta, once each
    const Cells open = search.empty();
    for (Cells moves = open; moves != 0; moves &= moves - 1) {
      const int move = std::countr_zero(moves);
      search.play(move);
      const std::optional<bool> wins = prover.prove(attacker, "");
      const std::optional<Cells> zone = prover.disproof_zone(attacker);
      search.undo(move);
      if (wins != false || !zone.has_value()) {
        ADD_FAILURE() << "no disproof with a zone: x " << position.x << " o " << position.o
                      << " move " << move;
        return cut;
      }
      for (Cells rest = open & ~*zone & ~(Cells{1} << move); rest != 0; rest &= rest - 1) {
        const int cell = std::countr_zero(rest);
        if (!refuted[cell]) {
          refuted[cell] = solved(sample.variant, with_mark(position, cell), true) != attacker_wins;
        }
        ++cut;
        EXPECT_TRUE(*refuted[cell]) << "x " << position.x << " o " << position.o << " move " << move
                                    << " zone " << *zone << " cell " << cell;
      }
    }
  }
  return cut;
}

class Zones : public testing::TestWithParam<Sample> {};

TEST_P(Zones, EveryMoveOutsideTheZoneIsRefuted) {
  const Sample& sample = GetParam();
  EXPECT_GT(check_zones(sample, 1), sample.positions) << "the zones cut moves";
}

// The zones that eight threads leave in their table, where threads go back from positions
// that others settled while they searched below them, hold as well.
TEST(Zones, HoldOnEightThreads) {
  for (const Sample sample : {Sample{{4, 5, 4, false}, 4, 30}, Sample{{5, 5, 4, false}, 9, 30},
                              Sample{{5, 5, 4, false}, 13, 40}}) {
    EXPECT_GT(check_zones(sample, 8), sample.positions)
        << sample.variant.rows << "x" << sample.variant.columns << " " << sample.marks;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Zones,
    testing::Values(Sample{{4, 4, 3, false}, 1, 100}, Sample{{4, 4, 3, false}, 3, 100},
                    Sample{{4, 5, 3, false}, 5, 100}, Sample{{4, 4, 4, false}, 2, 40},
                    Sample{{4, 4, 4, false}, 6, 100}, Sample{{4, 5, 4, false}, 4, 60},
                    Sample{{4, 6, 4, false}, 8, 60}, Sample{{5, 5, 4, false}, 5, 25},
                    Sample{{5, 5, 4, false}, 9, 60}, Sample{{5, 5, 4, false}, 13, 100}));

// A position and each of its symmetric images share one entry of the table: the zone read
// back for an image is the zone of the position seen in that image. And the frame of a
// move's position, found before the move, is the one found after it.
TEST(Zones, FollowTheBoardsSymmetries) {
  for (const Variant variant : {Variant{4, 4, 4, false}, Variant{4, 5, 4, false}}) {
    const Symmetries symmetries(variant);
    std::mt19937 random(23);
    search::Search search(variant, false);
    search::Prover prover(search);
    int compared = 0;
    for (int index = 0; index < 40; ++index) {
      const Position position = random_position(variant, 5, random);
      search.set(position);
      for (Cells moves = search.empty(); moves != 0; moves &= moves - 1) {
        const int move = std::countr_zero(moves);
        const int frame = search.child_frame(move);
        search.play(move);
        EXPECT_EQ(search.canonical_frame(), frame) << "x " << position.x << " o " << position.o;
        search.undo(move);
      }
      bool symmetric = false;
      for (int frame = 1; frame < symmetries.count(); ++frame) {
        const Position image = symmetries.image(frame, position);
        symmetric = symmetric || (image.x == position.x && image.o == position.o);
      }
      search.begin({});
      const int attacker = search.turn();
      if (symmetric || prover.prove(attacker, "") != false) {
        continue;
      }
      const std::optional<Cells> zone = prover.disproof_zone(attacker);
      ASSERT_TRUE(zone.has_value());
      for (int frame = 1; frame < symmetries.count(); ++frame) {
        search.set(symmetries.image(frame, position));
        search.begin({});
        ASSERT_EQ(prover.prove(attacker, ""), false);
        EXPECT_EQ(prover.disproof_zone(attacker), symmetries.image(frame, *zone))
            << "x " << position.x << " o " << position.o << " frame " << frame;
        ++compared;
      }
    }
    EXPECT_GT(compared, 10);
  }
}

}  // namespace
}  // namespace ttt
