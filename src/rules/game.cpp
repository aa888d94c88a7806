/*
 * Turns the moves of a game into the cells still open, the standing and the names of cells, for
 * flat boards, cubes and the ultimate board. A question about play rebuilds the marks from the
 * move list, so no position has to be kept in step with it. The cell number ties the rest
 * together: coordinates, typed codes and SGF points are turned into it and back, and input that
 * names no cell gives kNoCell. Flat and cube games share the line rules of LineGame, while the
 * ultimate game takes its answers from its own board.
 */
#include "game.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <numeric>
#include <utility>

#include "board.hpp"
#include "scores.hpp"

namespace ttt {

namespace {

constexpr char kFirstLetter = 'a';  // an SGF point's letters count from it

// The plan of a rows x columns board: each cell in its own row and column, a rule between
// every two.
Plan flat_plan(const Variant& variant) {
  Plan plan;
  plan.rows = variant.rows;
  plan.columns = variant.columns;
  // Places go in by cell number, which cell_at() relies on when it turns a place's index back into
  // a cell. With 4 columns, cell 7 lands at row 1, column 3.
  for (int cell = 0; cell < variant.cells(); ++cell) {
    plan.places.push_back(PlanPlace{cell / variant.columns, cell % variant.columns});
  }
  plan.row_separators.assign(static_cast<std::size_t>(variant.rows - 1), Separator::rule);
  plan.column_separators.assign(static_cast<std::size_t>(variant.columns - 1), Separator::rule);
  return plan;
}

// The plan of a cube: its layers side by side, a rule between the cells of a layer and a
// gap between layers.
Plan cube_plan(const Variant& variant) {
  Plan plan;
  plan.rows = variant.rows;
  plan.columns = variant.layers * variant.columns;
  for (int cell = 0; cell < variant.cells(); ++cell) {
    const auto [layer, row, column] = cube_coordinates(variant, cell);
    plan.places.push_back(PlanPlace{row, layer * variant.columns + column});
  }
  plan.row_separators.assign(static_cast<std::size_t>(variant.rows - 1), Separator::rule);
  // Entry column - 1 separates plan columns column - 1 and column. In a cube of side 3 the plan is
  // 9 columns wide, and the gaps come before columns 3 and 6.
  for (int column = 1; column < plan.columns; ++column) {
    plan.column_separators.push_back(column % variant.columns == 0 ? Separator::gap
                                                                   : Separator::rule);
  }
  return plan;
}

// The cells of `cells`, in order.
std::vector<int> cells_in(Cells cells) {
  std::vector<int> list;
  // Clearing the lowest set bit each time lists the cells in increasing order: 0b1010 gives 1,
  // then 3. An empty set gives an empty list.
  for (; cells != 0; cells &= cells - 1) {
    list.push_back(std::countr_zero(cells));
  }
  return list;
}

// The marks of the game `played`: X's on the even moves, O's on the odd.
Position position_of(Played played) {
  Position position;
  for (std::size_t index = 0; index < played.size(); ++index) {
    (mark_to_move(index) == kMarkX ? position.x : position.o) |= Cells{1} << played[index];
  }
  return position;
}

}  // namespace

int cell_at(const Plan& plan, PlanPlace place) {
  const auto found = std::ranges::find(plan.places, place);
  return found == plan.places.end() ? kNoCell : static_cast<int>(found - plan.places.begin());
}

LineGame::LineGame(const Variant& variant, std::vector<Axis> axes, Plan plan)
    : variant_(variant),
      axes_(std::move(axes)),
      plan_(std::move(plan)),
      lines_(lines_of(variant)) {}

// Looks at occupied cells alone: after a line is filled the empty cells are still listed, and
// standing() is what tells that the game is over.
std::vector<int> LineGame::legal_moves(Played played) const {
  const Position position = position_of(played);
  return cells_in(board_cells(variant_) & ~(position.x | position.o));
}

Standing LineGame::standing(Played played) const {
  Standing standing;
  // With no last move there is no side to test, and size() - 1 would wrap around.
  if (played.empty()) {
    return standing;
  }
  // Only the side that just moved can have completed a line.
  const Position position = position_of(played);
  const bool x_moved = mark_to_move(played.size() - 1) == kMarkX;
  const Cells marks = x_moved ? position.x : position.o;
  // Joins every line the mover holds, since one move can complete two: X ending on the corner of
  // the top row and left column of a 3x3 board gives cells 0, 1, 2, 3 and 6.
  const Cells filled = std::accumulate(
      lines_.begin(), lines_.end(), Cells{0},
      [marks](Cells cells, Cells line) { return (marks & line) == line ? cells | line : cells; });
  if (filled != 0) {
    // In misere the side that fills a line loses: when X moved, true != true is false, so O wins.
    standing.winner = x_moved != variant_.misere ? kMarkX : kMarkO;
  }
  standing.line = cells_in(filled);
  // A full board without a line is over too, with no winner set and an empty line.
  standing.over = filled != 0 || static_cast<int>(played.size()) == cells();
  return standing;
}

FlatGame::FlatGame(const Variant& variant)
    : LineGame(variant, {{"row", variant.rows}, {"column", variant.columns}}, flat_plan(variant)) {}

int FlatGame::cell(std::span<const int> coordinates) const {
  if (coordinates.size() != 2) {
    return kNoCell;
  }
  const int row = coordinates[0];
  const int column = coordinates[1];
  // Each coordinate is checked by itself, because the sum alone could hide a bad one: on a 3x3
  // board, row 0 and column 5 would pass for cell 5, which is row 1, column 2.
  if (row < 0 || row >= variant().rows || column < 0 || column >= variant().columns) {
    return kNoCell;
  }
  return row * variant().columns + column;
}

std::vector<int> FlatGame::coordinates(int cell) const {
  return {cell / variant().columns, cell % variant().columns};
}

int FlatGame::move_code(int cell) const { return move_of(variant(), cell); }

int FlatGame::cell_of_move(int code) const {
  // A negative code names no move, so it is turned away before being split into digits; cell()
  // then refuses a row or column off the board.
  if (code < 0) {
    return kNoCell;
  }
  const std::array<int, 2> typed{move_row(code), move_column(code)};
  return cell(typed);
}

// The column letter comes first, then the row: on a 3x3 board, cell 5 is "cb".
std::string FlatGame::sgf_point(int cell) const {
  return {static_cast<char>(kFirstLetter + cell % variant().columns),
          static_cast<char>(kFirstLetter + cell / variant().columns)};
}

int FlatGame::cell_of_sgf(std::string_view point) const {
  if (point.size() != 2) {
    return kNoCell;
  }
  // Swaps the letters back into row and column order, so "cb" becomes row 1, column 2. A character
  // before 'a' gives a negative number, which cell() refuses.
  const std::array<int, 2> typed{point[1] - kFirstLetter, point[0] - kFirstLetter};
  return cell(typed);
}

CubeGame::CubeGame(const Variant& variant)
    : LineGame(variant,
               {{"layer", variant.layers}, {"row", variant.rows}, {"column", variant.columns}},
               cube_plan(variant)) {}

int CubeGame::cell(std::span<const int> coordinates) const {
  if (coordinates.size() != 3) {
    return kNoCell;
  }
  const int layer = coordinates[0];
  const int row = coordinates[1];
  const int column = coordinates[2];
  if (layer < 0 || layer >= variant().layers || row < 0 || row >= variant().rows || column < 0 ||
      column >= variant().columns) {
    return kNoCell;
  }
  return cube_cell(variant(), layer, row, column);
}

std::vector<int> CubeGame::coordinates(int cell) const {
  const std::array<int, 3> at = cube_coordinates(variant(), cell);
  return {at.begin(), at.end()};
}

int CubeGame::move_code(int cell) const { return move_of(variant(), cell); }

int CubeGame::cell_of_move(int code) const {
  if (code < 0) {
    return kNoCell;
  }
  const std::array<int, 3> typed{cube_move_layer(code), cube_move_row(code), move_column(code)};
  return cell(typed);
}

// Names the cell's place on the flat plan, as a point has two letters for three coordinates. In a
// cube of side 3, layer 2, row 1, column 0 lies in plan column 6 and is "gb". The cell must be on
// the board, for the index is not checked.
std::string CubeGame::sgf_point(int cell) const {
  const PlanPlace place = plan().places[static_cast<std::size_t>(cell)];
  return {static_cast<char>(kFirstLetter + place.column),
          static_cast<char>(kFirstLetter + place.row)};
}

int CubeGame::cell_of_sgf(std::string_view point) const {
  if (point.size() != 2) {
    return kNoCell;
  }
  return cell_at(plan(), PlanPlace{point[1] - kFirstLetter, point[0] - kFirstLetter});
}

UltimateGame::UltimateGame()
    : axes_{{"row", kUltimateSide}, {"column", kUltimateSide}},
      plan_(flat_plan(Variant{kUltimateSide, kUltimateSide})) {
  // Redraws as heavy the rules between small boards, which flat_plan() made plain. Entry between -
  // 1 lies just before row or column between, so the loop starts at the second small board and
  // stops short of the outer edge.
  for (int between = kSmallSide; between < kUltimateSide; between += kSmallSide) {
    plan_.row_separators[static_cast<std::size_t>(between - 1)] = Separator::heavy;
    plan_.column_separators[static_cast<std::size_t>(between - 1)] = Separator::heavy;
  }
}

int UltimateGame::cell(std::span<const int> coordinates) const {
  const auto inside = [](int value) { return value >= 0 && value < kUltimateSide; };
  if (coordinates.size() != 2 || !inside(coordinates[0]) || !inside(coordinates[1])) {
    return kNoCell;
  }
  return coordinates[0] * kUltimateSide + coordinates[1];
}

std::vector<int> UltimateGame::coordinates(int cell) const {
  return {cell / kUltimateSide, cell % kUltimateSide};
}

int UltimateGame::move_code(int cell) const {
  // The qualified name is needed: inside this class, move_code alone would find the member, not
  // the function that takes a row and a column.
  return cell < 0 ? kNoMove : ttt::move_code(cell / kUltimateSide, cell % kUltimateSide);
}

int UltimateGame::cell_of_move(int code) const {
  if (code < 0) {
    return kNoCell;
  }
  const std::array<int, 2> typed{move_row(code), move_column(code)};
  return cell(typed);
}

std::string UltimateGame::sgf_point(int cell) const {
  return {static_cast<char>(kFirstLetter + cell % kUltimateSide),
          static_cast<char>(kFirstLetter + cell / kUltimateSide)};
}

int UltimateGame::cell_of_sgf(std::string_view point) const {
  if (point.size() != 2) {
    return kNoCell;
  }
  const std::array<int, 2> typed{point[1] - kFirstLetter, point[0] - kFirstLetter};
  return cell(typed);
}

std::vector<int> UltimateGame::legal_moves(Played played) const {
  return ultimate_moves(ultimate_board(played));
}

Standing UltimateGame::standing(Played played) const {
  const UltimateBoard board = ultimate_board(played);
  Standing standing;
  standing.winner = board.winner();
  standing.over = board.over();
  // While nobody has won, drawn games included, the line stays empty.
  if (standing.winner != kNoMark) {
    // The three won boards in a row, or both rows that the last move made at once.
    const Nine boards = threes_held(standing.winner == kMarkX ? board.x_won : board.o_won);
    // Widens the winning small boards to all their cells, in increasing order, so that the whole
    // of each is in the line.
    for (int each = 0; each < kUltimateCells; ++each) {
      if ((boards >> board_of(each) & 1U) != 0) {
        standing.line.push_back(each);
      }
    }
  }
  return standing;
}

std::unique_ptr<Game> make_game(const Variant& variant) {
  // The ultimate flag is tested first and decides alone: the variant's other fields are then not
  // read. The caller owns the game returned.
  if (variant.ultimate) {
    return std::make_unique<UltimateGame>();
  }
  if (variant.cube()) {
    return std::make_unique<CubeGame>(variant);
  }
  return std::make_unique<FlatGame>(variant);
}

}  // namespace ttt
