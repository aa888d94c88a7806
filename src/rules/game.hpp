// What the match, the front ends and the records know of a game, whatever its board: its
// cells, how a move is typed and named, where each cell goes on a screen's plan, which moves
// are legal and what ends the game. A cell is an index from 0 to cells() - 1; a game is
// the cells played in it, oldest first, X first. FlatGame is the rows x columns board of a
// Variant.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board.hpp"
#include "ultimate.hpp"
#include "variant.hpp"

namespace ttt {

// One axis a move is typed along: its name ("row") and how many values it has, typed from 1.
struct Axis {
  std::string name;
  int size = 0;
  friend bool operator==(const Axis&, const Axis&) = default;
};

// A place on a plan's grid of cells, from 0 at the top left.
struct PlanPlace {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(const PlanPlace&, const PlanPlace&) = default;
};

// What parts two neighbouring rows or columns of a plan: a rule between cells of one board,
// a heavier rule between boards that make one larger board, or a gap between boards drawn
// apart.
enum class Separator { rule, heavy, gap };

// How a board is laid out in two dimensions for a screen: a grid of rows x columns places,
// each holding one cell or none, with a separator between each two neighbouring rows and
// each two neighbouring columns.
struct Plan {
  int rows = 0;
  int columns = 0;
  std::vector<PlanPlace> places;             // each cell's place, by cell
  std::vector<Separator> row_separators;     // below each row but the last
  std::vector<Separator> column_separators;  // right of each column but the last
};

// The cell at `place` on `plan`; kNoCell for a place outside the grid or holding none.
int cell_at(const Plan& plan, PlanPlace place);

// How a game stands: who won (in misère the side that did not make the line; kNoMark for
// none), the cells of the lines that ended it, and whether it is over.
struct Standing {
  char winner = kNoMark;
  std::vector<int> line;  // the cells, in order
  bool over = false;
};

// The cells played so far, oldest first, X first.
using Played = std::span<const int>;

class Game {
 public:
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  Game(Game&&) = delete;
  Game& operator=(Game&&) = delete;
  virtual ~Game() = default;

  [[nodiscard]] virtual int cells() const = 0;

  // The axes a move is typed along, in the order they are asked for.
  [[nodiscard]] virtual const std::vector<Axis>& axes() const = 0;
  // The cell at `coordinates`, one from 0 on each axis; kNoCell when any is out of range.
  [[nodiscard]] virtual int cell(std::span<const int> coordinates) const = 0;
  // The coordinates of `cell`, one on each axis, from 0.
  [[nodiscard]] virtual std::vector<int> coordinates(int cell) const = 0;

  // The number that names `cell` in transcripts, on the wire and in the history, and the
  // cell that a number names (kNoCell for none).
  [[nodiscard]] virtual int move_code(int cell) const = 0;
  [[nodiscard]] virtual int cell_of_move(int code) const = 0;
  // The SGF point of `cell`, and the cell of an SGF point (kNoCell for none).
  [[nodiscard]] virtual std::string sgf_point(int cell) const = 0;
  [[nodiscard]] virtual int cell_of_sgf(std::string_view point) const = 0;

  // Where the cells go on a screen.
  [[nodiscard]] virtual const Plan& plan() const = 0;

  // The cells that the side to move may play after `played`, in order of the cells, on a
  // game that is not over.
  [[nodiscard]] virtual std::vector<int> legal_moves(Played played) const = 0;
  // How the game stands after `played`, a game that was not over before its last move.
  [[nodiscard]] virtual Standing standing(Played played) const = 0;
};

// A game of `variant` in which every empty cell is legal and a line of `line` equal marks
// ends the game, as does a full board: what the flat boards and the cubes share. What names
// a cell is theirs.
class LineGame : public Game {
 public:
  [[nodiscard]] const Variant& variant() const { return variant_; }

  [[nodiscard]] int cells() const final { return variant_.cells(); }
  [[nodiscard]] const std::vector<Axis>& axes() const final { return axes_; }
  [[nodiscard]] const Plan& plan() const final { return plan_; }
  [[nodiscard]] std::vector<int> legal_moves(Played played) const final;
  [[nodiscard]] Standing standing(Played played) const final;

 protected:
  LineGame(const Variant& variant, std::vector<Axis> axes, Plan plan);

 private:
  Variant variant_;
  std::vector<Axis> axes_;
  Plan plan_;
  std::vector<Cells> lines_;
};

// The m,n,k board of `variant`: cells row by row (row * columns + column), typed as a row and
// a column, each from 1; move codes row * 10 + column; SGF points the column's letter then
// the row's; laid out as the board itself. A line runs across, down or diagonally.
class FlatGame final : public LineGame {
 public:
  explicit FlatGame(const Variant& variant);

  [[nodiscard]] int cell(std::span<const int> coordinates) const override;
  [[nodiscard]] std::vector<int> coordinates(int cell) const override;
  [[nodiscard]] int move_code(int cell) const override;
  [[nodiscard]] int cell_of_move(int code) const override;
  [[nodiscard]] std::string sgf_point(int cell) const override;
  [[nodiscard]] int cell_of_sgf(std::string_view point) const override;
};

// The cube of `variant`: cells layer by layer, each layer row by row; typed as a layer, a row
// and a column, each from 1; move codes layer * 100 + row * 10 + column; laid out as its
// layers side by side, left to right, a gap between each two. SGF points are those of that
// layout, one board of rows x (layers * columns) points: the letter of layer * columns +
// column, then the row's. A line runs in any of the cube's 13 directions.
class CubeGame final : public LineGame {
 public:
  explicit CubeGame(const Variant& variant);

  [[nodiscard]] int cell(std::span<const int> coordinates) const override;
  [[nodiscard]] std::vector<int> coordinates(int cell) const override;
  [[nodiscard]] int move_code(int cell) const override;
  [[nodiscard]] int cell_of_move(int code) const override;
  [[nodiscard]] std::string sgf_point(int cell) const override;
  [[nodiscard]] int cell_of_sgf(std::string_view point) const override;
};

// Ultimate tic-tac-toe (ultimate.hpp): the 9 x 9 grid's cells row by row, typed as a row and
// a column of the grid, each from 1; move codes row * 10 + column, each from 0 as on every
// board; SGF points those of a 9 x 9 board; laid out as the grid, a heavier rule between
// small boards. The legal moves are those of the board the last move sent to; the game ends
// on three won small boards in a row (its line: their cells) or with no move left.
class UltimateGame final : public Game {
 public:
  UltimateGame();

  [[nodiscard]] int cells() const override { return kUltimateCells; }
  [[nodiscard]] const std::vector<Axis>& axes() const override { return axes_; }
  [[nodiscard]] int cell(std::span<const int> coordinates) const override;
  [[nodiscard]] std::vector<int> coordinates(int cell) const override;
  [[nodiscard]] int move_code(int cell) const override;
  [[nodiscard]] int cell_of_move(int code) const override;
  [[nodiscard]] std::string sgf_point(int cell) const override;
  [[nodiscard]] int cell_of_sgf(std::string_view point) const override;
  [[nodiscard]] const Plan& plan() const override { return plan_; }
  [[nodiscard]] std::vector<int> legal_moves(Played played) const override;
  [[nodiscard]] Standing standing(Played played) const override;

 private:
  std::vector<Axis> axes_;
  Plan plan_;
};

// The game of `variant`: an UltimateGame for the ultimate board, a CubeGame for a cube, a
// FlatGame otherwise.
std::unique_ptr<Game> make_game(const Variant& variant);

}  // namespace ttt
