#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "board.hpp"
#include "book.hpp"
#include "console.hpp"
#include "opponent.hpp"
#include "solve_command.hpp"
#include "solver.hpp"
#include "support.hpp"
#include "symmetry.hpp"

namespace ttt {
namespace {

using test::all_cells;
using test::has_line;
using test::position_from;
using test::with_mark;
using test::x_to_move;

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
      result = variant_.misere ? kWinScore : -kWinScore;
    } else {
      int best = kNoScore;
      for (int cell = 0; cell < variant_.cells(); ++cell) {
        if (((position.x | position.o) >> cell & 1) == 0) {
          best = std::max(best, -score(with_mark(position, cell)));
        }
      }
      result = best == kNoScore || best == 0 ? 0 : best > 0 ? best - 1 : best + 1;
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
    int best_score = kNoScore;
    for (int cell = 0; cell < variant.cells(); ++cell) {
      if (((position.x | position.o) >> cell & 1) != 0) {
        ASSERT_EQ(scores[cell], kNoScore);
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
        cell_at(board, cell) = kMarkX;
      } else if ((position.o >> cell & 1) != 0) {
        cell_at(board, cell) = kMarkO;
      }
    }
    const char own = x_to_move(position) ? kMarkX : kMarkO;
    const char other = own == kMarkX ? kMarkO : kMarkX;
    const CellScores expected = score_cells(board, own, other);
    const auto scores = solver.cell_scores(position, {});
    for (int cell = 0; cell < kCells; ++cell) {
      ASSERT_EQ(scores[cell], expected[cell] == kNoScore ? kNoScore : expected[cell]);
    }
    const int code = find_best_move(board, own, other);
    EXPECT_EQ(solver.best_move(position, {}).cell, move_row(code) * 3 + move_column(code));
  }
}

// The value --solve proves for every reachable position of the small boards, one solver
// keeping its tables from one position to the next, against the memoised plain search.
TEST(Solver, ProvesEveryReachablePositionsValue) {
  for (const Variant variant : {Variant{3, 3, 3, false}, Variant{3, 4, 3, false},
                                Variant{4, 3, 3, false}, Variant{3, 3, 3, true}}) {
    Solver solver(variant);
    Exhaustive exhaustive(variant);
    for (const Position position : reachable(variant)) {
      const int score = exhaustive.score(position);
      const Outcome mover_wins = x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
      const Outcome other_wins = x_to_move(position) ? Outcome::o_wins : Outcome::x_wins;
      const Outcome expected = score == 0 ? Outcome::draw : score > 0 ? mover_wins : other_wins;
      ASSERT_EQ(solver.solve(position, {}).outcome, expected)
          << "x " << position.x << " o " << position.o;
    }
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

const std::vector<Known> kKnownValues{
    {{3, 3, 3, false}, Outcome::draw},  // the usual game
    // Three in a row: X wins from 3x4 up.
    {{3, 4, 3, false}, Outcome::x_wins},
    {{4, 3, 3, false}, Outcome::x_wins},
    {{4, 4, 3, false}, Outcome::x_wins},
    {{5, 5, 3, false}, Outcome::x_wins},
    {{3, 8, 3, false}, Outcome::x_wins},
    // Four in a row: draws up to 5x5.
    {{4, 4, 4, false}, Outcome::draw},
    {{4, 5, 4, false}, Outcome::draw},
    {{5, 5, 4, false}, Outcome::draw},
    // Five in a row: a draw on 7x7, so on 6x6 too.
    {{6, 6, 5, false}, Outcome::draw},
    // Misère.
    {{3, 3, 3, true}, Outcome::draw},
    {{4, 4, 4, true}, Outcome::draw},
    {{4, 5, 4, true}, Outcome::draw},
};

INSTANTIATE_TEST_SUITE_P(Boards, KnownValues, testing::ValuesIn(kKnownValues));

TEST(Solver, ProvesAFinishedGameWithoutSearching) {
  const Variant variant{3, 3, 3, false};
  Solver solver(variant);
  const Position x_line = position_from(variant, "XXX/OO./...");
  EXPECT_EQ(solver.solve(x_line, {}).outcome, Outcome::x_wins);
  EXPECT_EQ(solver.best_move(x_line, {}).cell, -1);
  Solver misere(Variant{3, 3, 3, true});
  EXPECT_EQ(misere.solve(x_line, {}).outcome, Outcome::o_wins);
}

// The outcome of `position` for the side to move: who wins, X or O, or a draw.
Outcome outcome_of(Solver& solver, Position position) {
  const Proof proof = solver.solve(position, {});
  EXPECT_TRUE(proof.outcome.has_value());
  return proof.outcome.value_or(Outcome::draw);
}

// Above 16 cells the perfect level keeps the value of the position with every move, on
// positions reached by random play from both sides.
TEST(Solver, KeepsTheValueOnLargerBoards) {
  for (const Variant variant : {Variant{4, 5, 4, false}, Variant{3, 6, 4, true}}) {
    Solver solver(variant);
    Solver judge(variant);
    std::mt19937 random(7);
    for (int game = 0; game < 4; ++game) {
      const Position position = test::random_position(variant, 6, random);
      const Choice choice = solver.best_move(position, {});
      ASSERT_GE(choice.cell, 0);
      ASSERT_EQ((position.x | position.o) >> choice.cell & 1, 0U);
      EXPECT_TRUE(choice.proven);
      EXPECT_EQ(outcome_of(judge, with_mark(position, choice.cell)), outcome_of(judge, position))
          << "x " << position.x << " o " << position.o << " cell " << choice.cell;
    }
  }
}

struct Tactic {
  const char* name;
  Variant variant;
  const char* board;
  int cell;  // the only right move
};

class Tactics : public testing::TestWithParam<Tactic> {};

// A win in one is taken and a single threat blocked, on every board, even when the
// budget is far too short to search anything else.
TEST_P(Tactics, PlaysTheOnlyRightMoveWithinAnyBudget) {
  const Tactic& c = GetParam();
  const Position position = position_from(c.variant, c.board);
  for (const auto think : {std::chrono::milliseconds(0), std::chrono::milliseconds(100)}) {
    Solver solver(c.variant);
    Budget budget;
    budget.deadline = std::chrono::steady_clock::now() + think;
    EXPECT_EQ(solver.best_move(position, budget).cell, c.cell);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Tactics,
    testing::Values(
        Tactic{"WinInOneOn8x8",
               {8, 8, 5, false},
               "......../.XXXX.../.OOO..../......O./......../......../......../........",
               13},
        Tactic{"BlockOn8x8",
               {8, 8, 5, false},
               "X......./.OOOO.../.XX...../......../......../......../......X./........",
               13},
        Tactic{"BlockOn5x5", {5, 5, 4, false}, "...../.OOO./.X.../.X.../.....", 9},
        Tactic{"MisereAvoidsItsLineOn6x6",
               {6, 6, 5, true},
               "XXX.XO/XOOXXO/XOOOOX/XXXXOO/OO.XOX/XXOOOO",
               26}),
    [](const testing::TestParamInfo<Tactic>& param) { return std::string(param.param.name); });

// A raised stop flag stops every search at once: nothing is claimed proven.
TEST(Solver, StopsWhenTheFlagIsRaised) {
  const std::atomic<bool> stop{true};
  Budget budget;
  budget.stop = &stop;
  for (const Variant variant : {Variant{5, 5, 4, false}, Variant{8, 8, 5, true}}) {
    Solver solver(variant);
    EXPECT_FALSE(solver.solve({}, budget).outcome.has_value());
    // The search stops at once; the book's positions are answered all the same.
    const Choice choice = solver.searched_move({}, budget);
    EXPECT_FALSE(choice.proven);
    EXPECT_EQ(solver.best_move({}, budget).proven, book_move(variant, {}).has_value());
    EXPECT_GE(choice.cell, 0);
    EXPECT_LT(choice.cell, variant.cells());
    const auto scores = solver.cell_scores({}, budget);
    const std::optional<Choice> booked = book_move(variant, {});
    EXPECT_EQ(std::count(scores.begin(), scores.end(), kUnproven),
              variant.cells() - (booked ? 1 : 0));
    if (booked) {
      EXPECT_EQ(scores[booked->cell], booked->score);
    }
  }
}

// Iterative deepening on a large board proves what it can: against an open four every
// cell loses, and the search says so without waiting for its budget to run out.
TEST(Solver, ProvesQuickResultsOnLargeBoards) {
  const Variant variant{7, 7, 5, false};
  const Position position =
      position_from(variant, "......./.OOOO../......./...X.../..X..../.X...../...X...");
  Solver solver(variant);
  Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  const auto scores = solver.cell_scores(position, budget);
  for (int cell = 0; cell < variant.cells(); ++cell) {
    const bool taken = ((position.x | position.o) >> cell & 1) != 0;
    EXPECT_EQ(scores[cell], taken ? kNoScore : -kProvenWin) << "cell " << cell;
  }
  EXPECT_FALSE(solver.best_move(position, budget).cell < 0);
  EXPECT_EQ(solver.best_move(position, budget).score, -kProvenWin);
}

TEST(SolveCommand, WritesTheVerdictAndTheSearch) {
  struct Case {
    Variant variant;
    const char* verdict;
  };
  for (const Case& c :
       {Case{{3, 3, 3, false}, "Draw with perfect play.\n"},
        Case{{3, 4, 3, false}, "X wins with perfect play.\n"}, Case{{4, 4, 3, true}, nullptr}}) {
    std::ostringstream out;
    std::ostringstream progress;
    EXPECT_EQ(solve_empty_board(c.variant, out, progress, false, nullptr), 0);
    const std::string text = out.str();
    const auto end = text.find('\n') + 1;
    if (c.verdict != nullptr) {
      EXPECT_EQ(text.substr(0, end), c.verdict);
    }
    const std::string verdict = text.substr(0, end);
    EXPECT_TRUE(verdict == "X wins with perfect play.\n" ||
                verdict == "O wins with perfect play.\n" || verdict == "Draw with perfect play.\n")
        << verdict;
    EXPECT_TRUE(test::matches(text.substr(end), "Searched # positions in #.# seconds.\n")) << text;
    EXPECT_EQ(progress.str(), "");
  }
}

// --think with --solve: the time the proof may take. A board far from proved in it stops
// with the work done and status 1; one proved in time is answered as ever.
TEST(SolveCommand, GivesUpWhenItsTimeRunsOut) {
  std::ostringstream out;
  std::ostringstream progress;
  EXPECT_EQ(solve_empty_board(Variant{8, 8, 5, false}, out, progress, false, nullptr, 0.2), 1);
  EXPECT_TRUE(test::matches(out.str(), "No proof within 0.2 seconds: searched # positions.\n"))
      << out.str();
  out.str("");
  EXPECT_EQ(solve_empty_board(Variant{4, 4, 4, false}, out, progress, false, nullptr, 60), 0);
  EXPECT_TRUE(
      test::matches(out.str(), "Draw with perfect play.\nSearched # positions in #.# seconds.\n"))
      << out.str();
}

TEST(SolveCommand, StopsWithStatus130AndNoVerdict) {
  const std::atomic<bool> stop{true};
  std::ostringstream out;
  std::ostringstream progress;
  EXPECT_EQ(solve_empty_board(Variant{5, 5, 4, false}, out, progress, true, &stop), 130);
  EXPECT_TRUE(test::matches(out.str(), "Stopped after searching # positions in #.# seconds.\n"))
      << out.str();
}

// --solve through a pipe on four threads says what it says on one: the same verdict, and
// the positions and time on the line after.
TEST(SolveCommand, TheVerdictDoesNotDependOnTheThreads) {
  for (const std::string size : {"--size=4x5", "--size=6x5"}) {
    std::vector<std::string> verdicts;
    for (const std::string threads : {"--threads=1", "--threads=4"}) {
      const test::Run run = test::run_game({"--solve", size, "--line=4", threads}, "");
      EXPECT_EQ(run.exit_code, 0) << size << " " << threads;
      EXPECT_EQ(run.err, "");
      const auto end = run.out.find('\n') + 1;
      EXPECT_TRUE(test::matches(run.out.substr(end), "Searched # positions in #.# seconds.\n"))
          << run.out;
      verdicts.push_back(run.out.substr(0, end));
    }
    EXPECT_EQ(verdicts[0], verdicts[1]) << size;
    EXPECT_EQ(verdicts[0],
              size == "--size=4x5" ? "Draw with perfect play.\n" : "X wins with perfect play.\n");
  }
}

// A stream buffer that takes nothing, as a full disk does.
class FullDisk : public std::streambuf {
 protected:
  int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
};

// A verdict that cannot be written is an error for the caller to report, not a success.
TEST(SolveCommand, ThrowsAWriteErrorWhenTheVerdictCannotBeWritten) {
  struct Case {
    const char* name;
    bool bad_already;  // the stream failed before the solve, or fails at its first write
  };
  for (const Case& c : {Case{"FailsAtTheVerdict", false}, Case{"FailedBefore", true}}) {
    SCOPED_TRACE(c.name);
    FullDisk disk;
    std::ostream out(&disk);
    if (c.bad_already) {
      out.setstate(std::ios::badbit);
    }
    std::ostringstream progress;
    try {
      static_cast<void>(solve_empty_board(Variant{3, 4, 3, false}, out, progress, false, nullptr));
      ADD_FAILURE() << "the solve returned as if the verdict were written";
    } catch (const WriteError& error) {
      // Nothing told why, so the error is the device's.
      EXPECT_STREQ(error.what(), WriteError(EIO).what());
    }
  }
}

// The progress line: positions and seconds, the question and its numbers while a
// proof-number search runs, and never wider than an 80-column terminal leaves room for.
struct ProgressCase {
  const char* name;
  ProofProgress progress;
  double seconds;
  std::string line;
};

class ProgressLine : public testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressLine, TellsHowFarTheSearchHasGot) {
  const ProgressCase& c = GetParam();
  const std::string line = progress_line(c.progress, c.seconds);
  EXPECT_EQ(line, c.line);
  EXPECT_LE(line.size(), kProgressColumns);
}

constexpr std::uint64_t kMostPositions = std::numeric_limits<std::uint64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Searches, ProgressLine,
    testing::Values(
        ProgressCase{
            "AlphaBeta", {1234567, nullptr, 0, 0}, 12.4, "Searched 1234567 positions, 12 s"},
        ProgressCase{"ProofNumbers",
                     {1234567, "X wins", 3, 41},
                     12.4,
                     "Searched 1234567 positions, 12 s; X wins? proof 3, disproof 41"},
        ProgressCase{"AlphaBetaAtTheMost",
                     {kMostPositions, nullptr, 0, 0},
                     86399.6,
                     "Searched 18446744073709551615 positions, 86400 s"},
        ProgressCase{"ShortensNumbersWhenTooWide",
                     {kMostPositions, "O wins", 999'999'999, 999'999},
                     3600,
                     "Searched 18.4E positions, 3600 s; O wins? proof 1.00G, disproof 999999"},
        ProgressCase{"ShortensToThreeDigits",
                     {12'345'678, "X wins", 123'456'789'012, 4'567'890'123'456'789'012},
                     5,
                     "Searched 12.3M positions, 5 s; X wins? proof 123G, disproof 4.57E"},
        ProgressCase{"CutsALongQuestion",
                     {42, "X wins before the board fills up, whichever cell O takes next", 7, 9},
                     1,
                     "Searched 42 positions, 1 s; X wins before the board fills up, whichever "
                     "cell O "}),
    [](const testing::TestParamInfo<ProgressCase>& param) {
      return std::string(param.param.name);
    });

// The opening book. Each entry's variant, its position as the least of its images, and a
// move onto an empty cell with a proven score.
Variant variant_of(const BookEntry& entry) {
  return {entry.rows, entry.columns, entry.line, entry.misere};
}

Position position_of(const BookEntry& entry) { return {entry.x, entry.o}; }

TEST(Book, HoldsCanonicalPositionsAndLegalMoves) {
  ASSERT_FALSE(book_entries().empty());
  EXPECT_TRUE(test::matches(std::string(book_version()), "#.#.#")) << book_version();
  for (const BookEntry& entry : book_entries()) {
    const Variant variant = variant_of(entry);
    const Position position = position_of(entry);
    int frame = 0;
    const Position least = Symmetries(variant).canonical(position, frame);
    EXPECT_EQ(least.x, entry.x);
    EXPECT_EQ(least.o, entry.o);
    EXPECT_FALSE(has_line(variant, position));
    ASSERT_GE(entry.cell, 0);
    ASSERT_LT(entry.cell, variant.cells());
    EXPECT_EQ((entry.x | entry.o) >> entry.cell & 1, 0U) << entry.x << " " << entry.o;
    EXPECT_TRUE(entry.score == 0 || entry.score == kProvenWin || entry.score == -kProvenWin ||
                entry.score == kWinScore)
        << entry.score;
  }
}

// Every symmetric image of a book position finds the image of its move, through the
// solver too; a rows x columns entry also serves the columns x rows board.
TEST(Book, FindsEveryImageOfItsPositions) {
  for (const BookEntry& entry : book_entries()) {
    const Variant variant = variant_of(entry);
    Solver solver(variant);
    const Symmetries symmetries(variant);
    for (int frame = 0; frame < symmetries.count(); ++frame) {
      const Position seen = symmetries.image(frame, position_of(entry));
      const std::optional<Choice> found = book_move(variant, seen);
      ASSERT_TRUE(found.has_value()) << "frame " << frame << " x " << seen.x << " o " << seen.o;
      // On a symmetric position any image of the move will do: the same position follows.
      int ignored = 0;
      const Position after = symmetries.canonical(with_mark(seen, found->cell), ignored);
      const Position expected =
          symmetries.canonical(with_mark(seen, symmetries.cell_image(frame, entry.cell)), ignored);
      EXPECT_EQ(after.x, expected.x);
      EXPECT_EQ(after.o, expected.o);
      EXPECT_EQ(found->score, entry.score);
      EXPECT_EQ(solver.best_move(seen, {}).cell, found->cell);
    }
    if (variant.rows != variant.columns) {
      const Variant turned{variant.columns, variant.rows, variant.line, variant.misere};
      const auto turn = [&](Cells cells) {
        Cells result = 0;
        for (int cell = 0; cell < variant.cells(); ++cell) {
          if ((cells >> cell & 1) != 0) {
            result |=
                Cells{1} << ((cell % variant.columns) * variant.rows + cell / variant.columns);
          }
        }
        return result;
      };
      const std::optional<Choice> found = book_move(turned, {turn(entry.x), turn(entry.o)});
      ASSERT_TRUE(found.has_value());
      EXPECT_EQ(Cells{1} << found->cell, turn(Cells{1} << entry.cell));
    }
  }
}

// The book answers the perfect level's first replies on 5 x 5 with four in a row: the
// empty board, every first move of X, every reply of O to the book's own opening.
TEST(Book, CoversTheFirstRepliesOnFiveByFive) {
  const Variant variant{5, 5, 4, false};
  const std::optional<Choice> opening = book_move(variant, {});
  ASSERT_TRUE(opening.has_value());
  for (int cell = 0; cell < variant.cells(); ++cell) {
    EXPECT_TRUE(book_move(variant, {Cells{1} << cell, 0}).has_value()) << cell;
    if (cell != opening->cell) {
      EXPECT_TRUE(book_move(variant, {Cells{1} << opening->cell, Cells{1} << cell}).has_value())
          << cell;
    }
  }
  EXPECT_FALSE(book_move(variant, {Cells{3}, Cells{1} << 12}).has_value());
}

// The quickest entries of each board in the book proved again by search: the position's
// value, and the book's move keeps it.
TEST(Book, ItsQuickestEntriesProveAgain) {
  std::vector<BookEntry> entries(book_entries().begin(), book_entries().end());
  std::ranges::sort(entries, {}, &BookEntry::positions);
  // A board whose every entry took long (a line deep in a large board) is left to the
  // book's own sample: the suite stays quick on a small machine.
  constexpr std::uint64_t kQuick = 200'000;
  std::erase_if(entries, [&](const BookEntry& entry) { return entry.positions > kQuick; });
  std::map<std::tuple<int, int, int, bool>, int> taken;
  std::erase_if(entries, [&](const BookEntry& entry) {
    return ++taken[{entry.rows, entry.columns, entry.line, entry.misere}] > 2;
  });
  ASSERT_GE(taken.size(), 2U);
  for (const BookEntry& entry : entries) {
    const Variant variant = variant_of(entry);
    Solver judge(variant);
    const Position position = position_of(entry);
    const Outcome value = outcome_of(judge, position);
    const Outcome mover_wins = x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
    const Outcome mover_loses = x_to_move(position) ? Outcome::o_wins : Outcome::x_wins;
    EXPECT_EQ(value, entry.score > 0   ? mover_wins
                     : entry.score < 0 ? mover_loses
                                       : Outcome::draw)
        << "x " << entry.x << " o " << entry.o;
    EXPECT_EQ(outcome_of(judge, with_mark(position, entry.cell)), value)
        << "x " << entry.x << " o " << entry.o << " cell " << entry.cell;
  }
}

}  // namespace
}  // namespace ttt
