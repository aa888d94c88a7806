// The game seam on the flat boards: FlatGame agrees with the Variant-based functions on every
// board size, line length and rule, for its cells, their names, their places on the plan,
// the legal moves and the results of random games.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine.hpp"
#include "game.hpp"
#include "match.hpp"
#include "record.hpp"
#include "scores.hpp"
#include "variant.hpp"

namespace ttt {
namespace {

constexpr int kGamesEachVariant = 12;  // random games played to the end on each board

// Every board shape, with each line length that fits its longer side, in both rules.
std::vector<Variant> every_variant() {
  std::vector<Variant> variants;
  for (int rows = kMinSide; rows <= kMaxSide; ++rows) {
    for (int columns = kMinSide; columns <= kMaxSide; ++columns) {
      for (int line = kMinLine; line <= std::max(rows, columns); ++line) {
        for (const bool misere : {false, true}) {
          variants.push_back(Variant{rows, columns, line, misere});
        }
      }
    }
  }
  return variants;
}

std::string name_of(const Variant& variant) {
  return std::to_string(variant.rows) + "x" + std::to_string(variant.columns) + " line " +
         std::to_string(variant.line) + (variant.misere ? " misere" : "");
}

// The empty cells of `position` on `variant`, in order.
std::vector<int> empty_cells(const Variant& variant, Position position) {
  std::vector<int> cells;
  for (int cell = 0; cell < variant.cells(); ++cell) {
    // The 1 is a Cells before it is shifted, because an 8x8 board reaches bit 63, too far for a
    // plain int.
    if (((position.x | position.o) & (Cells{1} << cell)) == 0) {
      cells.push_back(cell);
    }
  }
  return cells;
}

// The cells of `cells`, in order.
std::vector<int> listed(Cells cells) {
  std::vector<int> list;
  // Goes past the cells of smaller boards on purpose: a stray bit beyond the board lands in the
  // list and fails the comparison.
  for (int cell = 0; cell < kMaxCells; ++cell) {
    if ((cells & (Cells{1} << cell)) != 0) {
      list.push_back(cell);
    }
  }
  return list;
}

// Each name is checked in both directions, from cell to name and back, so two cells that shared a
// name would fail. The free functions on Variant serve as the reference.
TEST(FlatGame, NamesEveryCellAsTheBoardDoes) {
  for (const Variant& variant : every_variant()) {
    SCOPED_TRACE(name_of(variant));
    const FlatGame game(variant);
    ASSERT_EQ(game.cells(), variant.cells());
    EXPECT_EQ(game.axes(), (std::vector<Axis>{{"row", variant.rows}, {"column", variant.columns}}));
    for (int row = 0; row < variant.rows; ++row) {
      for (int column = 0; column < variant.columns; ++column) {
        // cell_of gives a mask, and the index of its lowest set bit is the cell's number: mask 8
        // is cell 3.
        const int cell = std::countr_zero(cell_of(variant, row, column));
        const std::array<int, 2> typed{row, column};
        EXPECT_EQ(game.cell(typed), cell);
        EXPECT_EQ(game.coordinates(cell), (std::vector<int>{row, column}));
        EXPECT_EQ(game.move_code(cell), move_code(row, column));
        EXPECT_EQ(game.move_code(cell), move_of(variant, cell));
        EXPECT_EQ(game.cell_of_move(move_code(row, column)), cell);
        EXPECT_EQ(cell_index(variant, game.move_code(cell)), cell);
        EXPECT_EQ(game.sgf_point(cell), sgf_point(move_code(row, column)));
        EXPECT_EQ(game.cell_of_sgf(sgf_point(move_code(row, column))), cell);
      }
    }
  }
}

TEST(FlatGame, NamesNoCellOffTheBoard) {
  for (const Variant& variant : every_variant()) {
    SCOPED_TRACE(name_of(variant));
    const FlatGame game(variant);
    const int rows = variant.rows;
    const int columns = variant.columns;
    // One step beyond each side, and beyond both at once. Each coordinate needs its own bounds
    // check: on 3x5, row * columns + column would turn (0, 5) into 5, the number of a real cell.
    for (const std::array<int, 2> typed :
         {std::array{-1, 0}, std::array{0, -1}, std::array{rows, 0}, std::array{0, columns},
          std::array{rows, columns}}) {
      EXPECT_EQ(game.cell(typed), kNoCell) << typed[0] << ", " << typed[1];
      EXPECT_EQ(game.cell_of_move(move_code(typed[0], typed[1])), kNoCell);
    }
    // A flat board has two axes, so one number or three name no cell, even though every number
    // given is within range.
    EXPECT_EQ(game.cell(std::vector<int>{0}), kNoCell);
    EXPECT_EQ(game.cell(std::vector<int>{0, 0, 0}), kNoCell);
    EXPECT_EQ(game.cell_of_move(kNoMove), kNoCell);
    // Points just past the last row and the last column, then strings one letter too short and one
    // too long.
    EXPECT_EQ(game.cell_of_sgf(sgf_point(move_code(rows, 0))), kNoCell);
    EXPECT_EQ(game.cell_of_sgf(sgf_point(move_code(0, columns))), kNoCell);
    EXPECT_EQ(game.cell_of_sgf("a"), kNoCell);
    EXPECT_EQ(game.cell_of_sgf("aaa"), kNoCell);
  }
}

TEST(FlatGame, LaysTheBoardOutAsItIs) {
  for (const Variant& variant : every_variant()) {
    SCOPED_TRACE(name_of(variant));
    const FlatGame game(variant);
    const Plan& plan = game.plan();
    ASSERT_EQ(plan.rows, variant.rows);
    ASSERT_EQ(plan.columns, variant.columns);
    // Fatal on failure, because the loop below indexes places by cell and would otherwise read
    // past its end.
    ASSERT_EQ(static_cast<int>(plan.places.size()), variant.cells());
    // Separators stand between rows and between columns, hence one fewer than the side: a 3x5
    // board has 2 and 4.
    EXPECT_EQ(plan.row_separators,
              std::vector<Separator>(static_cast<std::size_t>(variant.rows - 1), Separator::rule));
    EXPECT_EQ(
        plan.column_separators,
        std::vector<Separator>(static_cast<std::size_t>(variant.columns - 1), Separator::rule));
    for (int row = 0; row < variant.rows; ++row) {
      for (int column = 0; column < variant.columns; ++column) {
        const int cell = std::countr_zero(cell_of(variant, row, column));
        EXPECT_EQ(plan.places[static_cast<std::size_t>(cell)], (PlanPlace{row, column}));
        EXPECT_EQ(cell_at(plan, PlanPlace{row, column}), cell);
      }
    }
    EXPECT_EQ(cell_at(plan, PlanPlace{variant.rows, 0}), kNoCell);
    EXPECT_EQ(cell_at(plan, PlanPlace{0, variant.columns}), kNoCell);
    EXPECT_EQ(cell_at(plan, PlanPlace{-1, 0}), kNoCell);
  }
}

// Random games on every board, each to its end: at every move the legal moves are the empty
// cells, and the standing is what the engine, which the match asked until now, says of the
// position.
TEST(FlatGame, AgreesWithTheEngineOnRandomGames) {
  std::mt19937_64 random(20261220);
  for (const Variant& variant : every_variant()) {
    SCOPED_TRACE(name_of(variant));
    const FlatGame game(variant);
    const auto engine = make_engine(variant);
    for (int round = 0; round < kGamesEachVariant; ++round) {
      std::vector<int> played;
      Position position;
      // Ends at the latest when the board is full, since `over` is worked out after each move. A
      // further round therefore has an empty cell left, and the modulo below never divides by
      // zero.
      for (bool over = false; !over;) {
        const std::vector<int> empty = empty_cells(variant, position);
        // Compared as vectors, so the legal moves must also come in ascending order.
        ASSERT_EQ(game.legal_moves(played), empty) << played.size() << " moves in";
        // The generator's sequence is fixed by the C++ standard and a plain modulo adds nothing
        // that varies by library, so a failing game can be played again exactly.
        const int cell = empty[random() % empty.size()];
        // X moves when an even number of marks is down. This is taken before push_back changes the
        // count, as the engine is asked below about the side that has just moved.
        const bool x = played.size() % 2 == 0;
        (x ? position.x : position.o) |= Cells{1} << cell;
        played.push_back(cell);
        // The engine judges the bit masks and FlatGame the list of moves, so the two reach their
        // answers from separate records of the same game.
        const AfterMove expected = engine->after(position, x ? kMarkX : kMarkO);
        const Standing standing = game.standing(played);
        ASSERT_EQ(standing.winner, expected.winner) << played.size() << " moves in";
        ASSERT_EQ(standing.line, listed(expected.line_cells));
        // The engine's answer steers the loop, so a wrong `over` from FlatGame is reported by the
        // next line and cannot cut the game short unseen.
        over = expected.winner != kNoMark || expected.full;
        ASSERT_EQ(standing.over, over);
      }
    }
  }
}

TEST(FlatGame, StartsEmptyAndUndecided) {
  const FlatGame game(Variant{4, 5, 4, true});
  // No moves yet, so all 4 x 5 = 20 cells are open.
  EXPECT_EQ(game.legal_moves({}).size(), 20U);
  const Standing standing = game.standing({});
  EXPECT_EQ(standing.winner, kNoMark);
  EXPECT_TRUE(standing.line.empty());
  EXPECT_FALSE(standing.over);
}

// Two players' random games placed by cell in one match and by row and column in another:
// the two agree on every cell, the result and the winning line, which the game's standing
// decides.
TEST(FlatGame, DecidesTheMatchPlayedByCell) {
  std::mt19937_64 random(7);
  for (const Variant& variant :
       {Variant{}, Variant{4, 4, 3, false}, Variant{3, 5, 3, true}, Variant{5, 4, 4, true}}) {
    SCOPED_TRACE(name_of(variant));
    MatchSetup setup;
    setup.variant = variant;
    // With two players no computer replies, so both matches hold just the moves placed here.
    setup.two_players = true;
    Match by_cell(setup, 0);
    Match by_name(setup, 0);
    const FlatGame game(variant);
    std::vector<int> played;
    while (!by_cell.game_over()) {
      const std::vector<int> legal = game.legal_moves(played);
      const int cell = legal[random() % legal.size()];
      ASSERT_EQ(by_cell.place_cell(cell), Placed::placed);
      // The same cell again must be refused: as taken during play, or as not_playing if the first
      // placing ended the game. Only by_cell gets this repeat, so the comparison of histories
      // below also shows that a refusal records nothing.
      ASSERT_EQ(by_cell.place_cell(cell),
                by_cell.game_over() ? Placed::not_playing : Placed::taken);
      const std::vector<int> typed = game.coordinates(cell);
      // The cell is turned into row and column by FlatGame itself, so a wrong coordinate would put
      // the mark elsewhere and part the two matches.
      ASSERT_EQ(by_name.place(typed[0], typed[1]), Placed::placed);
      played.push_back(cell);
      ASSERT_EQ(by_cell.history(), by_name.history());
      ASSERT_EQ(by_cell.game_over(), by_name.game_over());
    }
    const Standing standing = game.standing(played);
    EXPECT_TRUE(standing.over);
    EXPECT_EQ(by_cell.winner(), standing.winner);
    EXPECT_EQ(by_name.winner(), standing.winner);
    for (int cell = 0; cell < game.cells(); ++cell) {
      const std::vector<int> typed = game.coordinates(cell);
      EXPECT_EQ(by_cell.at_cell(cell), by_name.at(typed[0], typed[1]));
      // Without a winning line standing.line is empty, and then neither match may mark any cell as
      // winning.
      const bool winning = std::ranges::find(standing.line, cell) != standing.line.end();
      EXPECT_EQ(by_cell.winning_cell(cell), winning);
      EXPECT_EQ(by_name.winning(typed[0], typed[1]), winning);
    }
    // Reading a cell off the board, before the first or just past the last, gives an empty one.
    EXPECT_EQ(by_cell.at_cell(kNoCell), kEmpty);
    EXPECT_EQ(by_cell.at_cell(game.cells()), kEmpty);
    // The match is over by now, and not_playing is the answer for a cell off the board too.
    EXPECT_EQ(by_cell.place_cell(-1), Placed::not_playing);
  }
}

}  // namespace
}  // namespace ttt
