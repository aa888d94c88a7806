// The opening book against the search that made it: a sample of its entries proved again,
// and every mirror image and rotation of a sample of its positions looked up, with the
// images made here, by rows and columns, apart from the book's own symmetries.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "book.hpp"
#include "coach.hpp"
#include "engine.hpp"
#include "solver.hpp"
#include "support.hpp"
#include "symmetry.hpp"

namespace ttt {
namespace {

using test::has_line;
using test::with_mark;
using test::x_to_move;

// Entries whose search took at most this many positions are quick to prove again.
constexpr std::uint64_t kQuickEntry = 20'000;
constexpr int kProvedAgain = 16;         // entries of the book proved again
constexpr int kLookedUpOnEachBoard = 3;  // entries whose every image is looked up
constexpr unsigned kSeed = 20'261'219;
constexpr int kVariedOnEachBoard = 1;  // entries whose equal moves are proved again
// The time that --vary's search has to prove other cells as good as the book's move.
constexpr std::chrono::milliseconds kVaryTime{400};

Variant variant_of(const BookEntry& entry) {
  return {entry.rows, entry.columns, entry.line, entry.misere, entry.layers};
}

// `count` entries drawn from those that `keep` keeps, the same on every run.
template <class Keep>
std::vector<BookEntry> sample(int count, Keep keep) {
  std::vector<BookEntry> entries;
  std::ranges::copy_if(book_entries(), std::back_inserter(entries), keep);
  std::mt19937 random(kSeed);
  std::ranges::shuffle(entries, random);
  entries.resize(std::min<std::size_t>(entries.size(), count));
  return entries;
}

Outcome proved(Solver& judge, Position position) {
  const Proof proof = judge.solve(position, {});
  EXPECT_TRUE(proof.outcome.has_value());
  return proof.outcome.value_or(Outcome::draw);
}

// The outcome that a proven score for the side to move at `position` stands for.
Outcome outcome_of_score(Position position, int score) {
  const Outcome mover_wins = x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
  const Outcome mover_loses = x_to_move(position) ? Outcome::o_wins : Outcome::x_wins;
  return score > 0 ? mover_wins : score < 0 ? mover_loses : Outcome::draw;
}

// A sample of the quick entries: the search proves the value
// that the entry's score gives its position, and the same value after the entry's move.
TEST(BookSample, ProvesAgain) {
  const std::vector<BookEntry> entries =
      sample(kProvedAgain, [](const BookEntry& entry) { return entry.positions <= kQuickEntry; });
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kProvedAgain));
  for (const BookEntry& entry : entries) {
    const Variant variant = variant_of(entry);
    const Position position{entry.x, entry.o};
    Solver judge(variant);
    const Outcome value = proved(judge, position);
    EXPECT_EQ(value, outcome_of_score(position, entry.score))
        << variant.rows << "x" << variant.columns << " line " << variant.line << " misere "
        << variant.misere << " x " << entry.x << " o " << entry.o;
    EXPECT_EQ(proved(judge, with_mark(position, entry.cell)), value)
        << variant.rows << "x" << variant.columns << " line " << variant.line << " x " << entry.x
        << " o " << entry.o << " cell " << entry.cell;
  }
}

// A symmetry of a board, by rows and columns: the rows turned upside down, the columns
// mirrored, then (square boards only) rows and columns swapped.
struct Turn {
  bool flip_rows = false;
  bool flip_columns = false;
  bool swap = false;
};

int turned_cell(const Variant& variant, Turn turn, int cell) {
  int row = cell / variant.columns;
  int column = cell % variant.columns;
  row = turn.flip_rows ? variant.rows - 1 - row : row;
  column = turn.flip_columns ? variant.columns - 1 - column : column;
  return turn.swap ? column * variant.columns + row : row * variant.columns + column;
}

Cells turned_cells(const Variant& variant, Turn turn, Cells cells) {
  Cells result = 0;
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if ((cells >> cell & 1) != 0) {
      result |= Cells{1} << turned_cell(variant, turn, cell);
    }
  }
  return result;
}

// The cell that `turn` takes to `cell`.
int cell_before(const Variant& variant, Turn turn, int cell) {
  for (int before = 0; before < variant.cells(); ++before) {
    if (turned_cell(variant, turn, before) == cell) {
      return before;
    }
  }
  return kNoCell;
}

std::vector<Turn> turns_of(const Variant& variant) {
  std::vector<Turn> turns;
  for (const bool swap : {false, true}) {
    if (!swap || variant.rows == variant.columns) {
      for (const bool flip_rows : {false, true}) {
        for (const bool flip_columns : {false, true}) {
          turns.push_back({flip_rows, flip_columns, swap});
        }
      }
    }
  }
  return turns;
}

// Every image of `position`, as the pairs of X's and O's marks.
std::set<std::pair<Cells, Cells>> images_of(const Variant& variant, Position position) {
  std::set<std::pair<Cells, Cells>> images;
  for (const Turn turn : turns_of(variant)) {
    images.emplace(turned_cells(variant, turn, position.x),
                   turned_cells(variant, turn, position.o));
  }
  return images;
}

// An entry's position and the position after its move, as the game sees them.
struct Booked {
  Variant variant;
  Position position;
  Position after;
  int score = 0;
};

// The position on the columns x rows board: cell (r, c) at (c, r).
Cells transposed(const Variant& variant, Cells cells) {
  Cells result = 0;
  for (int cell = 0; cell < variant.cells(); ++cell) {
    if ((cells >> cell & 1) != 0) {
      result |= Cells{1} << ((cell % variant.columns) * variant.rows + cell / variant.columns);
    }
  }
  return result;
}

// A few entries of every board in the book, the same on every run.
std::vector<BookEntry> sample_of_each_board(int count) {
  std::map<std::tuple<int, int, int, bool>, int> taken;
  std::vector<BookEntry> entries =
      sample(static_cast<int>(book_entries().size()), [](const BookEntry&) { return true; });
  std::erase_if(entries, [&](const BookEntry& entry) {
    return ++taken[{entry.rows, entry.columns, entry.line, entry.misere}] > count;
  });
  return entries;
}

// A sample of the book's positions, each turned every way the board allows (and on the
// transposed board, for the boards that are not square): the book finds each image, and
// its move, taken back to the entry's frame, leads to an image of the position after the
// entry's own move, with the entry's score.
TEST(BookSample, FindsEveryImage) {
  const std::vector<BookEntry> entries = sample_of_each_board(kLookedUpOnEachBoard);
  ASSERT_FALSE(entries.empty());
  std::vector<Booked> booked;
  for (const BookEntry& entry : entries) {
    const Variant variant = variant_of(entry);
    const Position position{entry.x, entry.o};
    booked.push_back({variant, position, with_mark(position, entry.cell), entry.score});
    if (variant.rows != variant.columns) {
      const Variant turned{variant.columns, variant.rows, variant.line, variant.misere};
      const Position after = with_mark(position, entry.cell);
      booked.push_back({turned,
                        {transposed(variant, position.x), transposed(variant, position.o)},
                        {transposed(variant, after.x), transposed(variant, after.o)},
                        entry.score});
    }
  }
  for (std::size_t index = 0; index < booked.size(); ++index) {
    const auto& [variant, position, after, score] = booked[index];
    const std::set<std::pair<Cells, Cells>> afters = images_of(variant, after);
    for (const Turn turn : turns_of(variant)) {
      const Position seen{turned_cells(variant, turn, position.x),
                          turned_cells(variant, turn, position.o)};
      const std::optional<Choice> found = book_move(variant, seen);
      ASSERT_TRUE(found.has_value()) << "entry " << index << " x " << seen.x << " o " << seen.o;
      EXPECT_TRUE(found->proven);
      EXPECT_EQ(found->score, score);
      const int back = cell_before(variant, turn, found->cell);
      ASSERT_NE(back, kNoCell);
      const Position played = with_mark(position, back);
      EXPECT_TRUE(afters.contains({played.x, played.o}))
          << variant.rows << "x" << variant.columns << " x " << position.x << " o " << position.o
          << " turn " << turn.flip_rows << turn.flip_columns << turn.swap << " move "
          << found->cell;
    }
  }
}

// Every entry's position as the game meets it, turned (the columns mirrored), with a budget
// already spent: the hint takes the book's move, the scores give it the book's proven
// score and no other cell a proved one, the coach finds nothing better than it, and
// --vary has that move alone to play.
TEST(BookSample, AnswersTheHintTheCoachAndVaryAtOnce) {
  const std::atomic<bool> stop{true};
  Budget spent;
  spent.stop = &stop;
  for (const BookEntry& entry : sample_of_each_board(kLookedUpOnEachBoard)) {
    const Variant variant = variant_of(entry);
    const Turn turn{false, true, false};
    const Position position{turned_cells(variant, turn, entry.x),
                            turned_cells(variant, turn, entry.o)};
    // The book's move as it finds it there (FindsEveryImage checks it against the entry).
    const std::optional<Choice> booked = book_move(variant, position);
    ASSERT_TRUE(booked.has_value());
    const int cell = booked->cell;
    Cells open = 0;
    for (int empty = 0; empty < variant.cells(); ++empty) {
      open |= ((position.x | position.o) >> empty & 1) == 0 ? Cells{1} << empty : 0;
    }
    const std::unique_ptr<Engine> engine = make_engine(variant);
    SCOPED_TRACE(testing::Message()
                 << variant.rows << "x" << variant.columns << " line " << variant.line << " misere "
                 << variant.misere << " x " << position.x << " o " << position.o);
    EXPECT_EQ(engine->best_move(position, spent).move, move_of(variant, cell));
    const BoardScores scores = engine->cell_scores(position, Level::perfect, spent);
    EXPECT_EQ(scores[cell], entry.score);
    EXPECT_FALSE(judge(variant, scores, move_of(variant, cell)).has_value());
    if (entry.score >= 0) {  // a lost position: every cell is proved to lose
      EXPECT_EQ(highest_cells(scores, variant.cells()), Cells{1} << cell);
      EXPECT_EQ(std::ranges::count(scores, kUnproven), std::popcount(open) - 1);
    }
    const EqualPicks picks = engine->equal_moves(position, spent);
    EXPECT_EQ(picks.pick.move, move_of(variant, cell));
    EXPECT_EQ(picks.cells, entry.score >= 0 ? Cells{1} << cell : open);
  }
}

// A quick entry of each board, with a little time to prove more: --vary draws among the
// book's move and cells proved to keep the same value, each proved again here, and the
// scores that the hint and the coach read rank no cell above the book's move.
TEST(BookSample, VariesOnlyAmongCellsProvedAsGood) {
  const std::vector<BookEntry> entries = sample_of_each_board(kVariedOnEachBoard);
  ASSERT_FALSE(entries.empty());
  for (const BookEntry& entry : entries) {
    if (entry.positions > kQuickEntry) {
      continue;
    }
    const Variant variant = variant_of(entry);
    const Position position{entry.x, entry.o};
    SCOPED_TRACE(testing::Message()
                 << variant.rows << "x" << variant.columns << " line " << variant.line << " misere "
                 << variant.misere << " x " << position.x << " o " << position.o);
    const std::unique_ptr<Engine> engine = make_engine(variant);
    const auto budget = [] { return Budget{std::chrono::steady_clock::now() + kVaryTime}; };
    const EqualPicks picks = engine->equal_moves(position, budget());
    EXPECT_EQ(picks.pick.move, move_of(variant, entry.cell));
    EXPECT_NE(picks.cells & Cells{1} << entry.cell, 0U);
    Solver judge(variant);
    const Outcome value = outcome_of_score(position, entry.score);
    for (Cells rest = picks.cells; rest != 0; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      EXPECT_EQ(proved(judge, with_mark(position, cell)), value) << "cell " << cell;
    }
    const BoardScores scores = engine->cell_scores(position, Level::perfect, budget());
    EXPECT_EQ(scores[entry.cell], entry.score);
    for (int cell = 0; cell < variant.cells(); ++cell) {
      if (scores[cell] != kUnproven && scores[cell] != kNoScore) {
        EXPECT_LE(scores[cell], entry.score) << "cell " << cell;
      }
    }
  }
}

// The book holds the first replies that the search cannot prove within the thinking time
// on 4 x 8 with four in a row: every first move of X, each answered by a proved draw.
TEST(Book, HoldsTheDrawAgainstEveryFirstMoveOnFourByEight) {
  for (const Variant variant : {Variant{4, 8, 4, false}, Variant{8, 4, 4, false}}) {
    for (int cell = 0; cell < variant.cells(); ++cell) {
      const std::optional<Choice> found = book_move(variant, {Cells{1} << cell, 0});
      ASSERT_TRUE(found.has_value()) << variant.rows << "x" << variant.columns << " " << cell;
      EXPECT_EQ(found->score, 0) << cell;
      EXPECT_FALSE(has_line(variant, with_mark({Cells{1} << cell, 0}, found->cell)));
    }
  }
}

// The cubes' book: its cheapest proved entries proved again from scratch (X wins there, and
// still after the entry's move), and at every planned entry and a sample of the proved ones,
// turned every way, the game playing the book's move.
constexpr int kCubeProvedAgain = 3;
constexpr std::size_t kCubeProvedSample = 50;  // every so many proved entries played again

TEST(CubeBook, ProvesAgainAndPlaysItsPlans) {
  EXPECT_TRUE(test::matches(std::string(cube_book_version()), "#.#.#")) << cube_book_version();
  std::vector<BookEntry> sure;
  std::vector<BookEntry> planned;
  for (const BookEntry& entry : cube_book_entries()) {
    (entry.score == kUnproven ? planned : sure).push_back(entry);
  }
  ASSERT_GE(sure.size(), static_cast<std::size_t>(kCubeProvedAgain));
  std::ranges::sort(sure, {}, &BookEntry::positions);
  for (int index = 0; index < kCubeProvedAgain; ++index) {
    const BookEntry& entry = sure[index];
    const Variant variant = variant_of(entry);
    const Position position{entry.x, entry.o};
    Solver judge(variant, true, 2);
    EXPECT_EQ(proved(judge, position), Outcome::x_wins) << index;
    EXPECT_EQ(proved(judge, with_mark(position, entry.cell)), Outcome::x_wins) << index;
  }
  std::unique_ptr<Engine> engine;
  Variant engine_variant;
  std::vector<BookEntry> played_again = planned;
  for (std::size_t index = 0; index < sure.size(); index += kCubeProvedSample) {
    played_again.push_back(sure[index]);
  }
  for (const BookEntry& entry : played_again) {
    const Variant variant = variant_of(entry);
    const Symmetries symmetries(variant);
    if (!engine || engine_variant != variant) {
      engine = make_engine(variant);
      engine_variant = variant;
    }
    int frame = 0;
    const Position after = symmetries.canonical(with_mark({entry.x, entry.o}, entry.cell), frame);
    for (int turn = 0; turn < symmetries.count(); turn += 7) {
      const Position seen = symmetries.image(turn, Position{entry.x, entry.o});
      // A move the book did not plan would take the search's time: a little is enough.
      const Pick pick =
          engine->best_move(seen, {std::chrono::steady_clock::now() + kVaryTime, nullptr});
      const Position played = with_mark(seen, cell_index(variant, pick.move));
      const Position key = symmetries.canonical(played, frame);
      EXPECT_EQ(pick.value.has_value(), entry.score != kUnproven);
      EXPECT_TRUE(key.x == after.x && key.o == after.o) << "frame " << turn;
    }
  }
}

}  // namespace
}  // namespace ttt
