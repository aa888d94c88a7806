// The cube's rules: its lines in the 13 directions, its symmetries, and the game seam's
// names, places and results for its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <string>
#include <vector>

#include "game.hpp"
#include "scores.hpp"
#include "symmetry.hpp"
#include "variant.hpp"

namespace ttt {
namespace {

// Every cube with each line length that fits its longest side, in both rules.
std::vector<Variant> every_cube() {
  // Line lengths run up to the longest side, so in an uneven cube the longer ones fit in only some
  // directions. A length beyond that side would have no line at all.
  std::vector<Variant> cubes;
  for (int layers = kMinCubeSide; layers <= kMaxCubeSide; ++layers) {
    for (int rows = kMinCubeSide; rows <= kMaxCubeSide; ++rows) {
      for (int columns = kMinCubeSide; columns <= kMaxCubeSide; ++columns) {
        for (int line = kMinLine; line <= std::max({layers, rows, columns}); ++line) {
          for (const bool misere : {false, true}) {
            // The fields go rows, columns, line, misère and then layers, although the loops and
            // the names of boards put layers first. Swapped sides would still compile, as they are
            // all ints.
            cubes.push_back(Variant{rows, columns, line, misere, layers});
          }
        }
      }
    }
  }
  return cubes;
}

std::string name_of(const Variant& variant) {
  return board_text(variant) + (variant.misere ? " (misere)" : "");
}

// A line of `variant` written out by hand as its cells, each (layer, row, column).
Cells cells_at(const Variant& variant, std::initializer_list<std::array<int, 3>> places) {
  Cells cells = 0;
  for (const auto& [layer, row, column] : places) {
    // Each place sets one bit, so the order of the places does not matter, and a place written
    // twice would count once.
    cells |= Cells{1} << cube_cell(variant, layer, row, column);
  }
  return cells;
}

struct LineCount {
  Variant variant;
  std::size_t lines;
};

TEST(CubeLines, AreCountedAsTheCubeHasThem) {
  // 3x3x3: 27 along the axes, 18 face diagonals, 4 space diagonals; Qubic: 48, 24 and 4.
  // Four layers of 3x3 with three: 18 + 24 along the axes, 8 diagonals within the layers and
  // 24 across them, 8 space diagonals. With four, only the 9 straight through the layers.
  for (const LineCount& each :
       {LineCount{Variant{3, 3, 3, false, 3}, 49}, LineCount{Variant{4, 4, 4, false, 4}, 76},
        LineCount{Variant{4, 4, 3, false, 4}, 224}, LineCount{Variant{3, 3, 4, false, 4}, 9},
        LineCount{Variant{3, 3, 3, false, 4}, 82}}) {
    SCOPED_TRACE(name_of(each.variant));
    const std::vector<Cells> lines = lines_of(each.variant);
    // The 224 lines of 4x4x4 with three: a direction has 2 starts on each axis it moves along and
    // 4 on each other, so 3 * 32 along the axes, 6 * 16 face diagonals and 4 * 8 space diagonals.
    EXPECT_EQ(lines.size(), each.lines);
    // A line found from both of its ends would give the same mask twice. The set drops the second,
    // and the sizes differ.
    EXPECT_EQ(std::set<Cells>(lines.begin(), lines.end()).size(), lines.size()) << "no repeats";
    for (const Cells line : lines) {
      EXPECT_EQ(std::popcount(line), each.variant.line);
    }
  }
}

TEST(CubeLines, RunInEveryDirectionOfTheCube) {
  const Variant qubic{4, 4, 4, false, 4};
  const std::vector<Cells> lines = lines_of(qubic);
  // Compares whole masks, so a line may be written from either end, as some below are, from layer
  // 3 up to layer 0.
  const auto has = [&](Cells line) { return std::ranges::find(lines, line) != lines.end(); };
  EXPECT_TRUE(has(cells_at(qubic, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})));  // layers
  EXPECT_TRUE(has(cells_at(qubic, {{2, 3, 0}, {2, 2, 1}, {2, 1, 2}, {2, 0, 3}})));  // in a layer
  EXPECT_TRUE(has(cells_at(qubic, {{0, 1, 3}, {1, 1, 2}, {2, 1, 1}, {3, 1, 0}})));  // a face
  EXPECT_TRUE(has(cells_at(qubic, {{3, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 3, 2}})));  // a face
  EXPECT_TRUE(has(cells_at(qubic, {{0, 3, 3}, {1, 2, 2}, {2, 1, 1}, {3, 0, 0}})));  // space
  EXPECT_TRUE(has(cells_at(qubic, {{3, 3, 0}, {2, 2, 1}, {1, 1, 2}, {0, 0, 3}})));  // space
  // The first three cells lie on a diagonal, but the fourth stays in row 2 instead of going on to
  // row 3. Three cells in step must not pass for a line of four.
  EXPECT_FALSE(has(cells_at(qubic, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 2, 0}})));
}

TEST(CubeLines, MeetSevenAtCornersAndCentresOfQubicAndFourElsewhere) {
  const Variant qubic{4, 4, 4, false, 4};
  const std::vector<Cells> lines = lines_of(qubic);
  int seven = 0;
  for (int cell = 0; cell < qubic.cells(); ++cell) {
    // Counts the lines whose mask holds this cell's bit. A corner has 3 along the axes, 3 face
    // diagonals and 1 space diagonal; a cell on an edge between corners keeps the 3 but has only 1
    // face diagonal.
    const auto through = std::ranges::count_if(
        lines, [cell](Cells line) { return (line & (Cells{1} << cell)) != 0; });
    EXPECT_TRUE(through == 7 || through == 4) << "cell " << cell;
    seven += through == 7 ? 1 : 0;
  }
  // The 8 corners and the 8 cells in the middle. This agrees with the 76 lines of four cells: 16 *
  // 7 + 48 * 4 = 304 = 76 * 4.
  EXPECT_EQ(seven, 16);
}

struct FrameCount {
  Variant variant;
  int frames;
};

// Turning and reflecting a cube gives 3! * 8 = 48 maps, and a box with just two equal sides keeps
// 2 * 8 = 16. Qubic has 192, since with lines as long as its sides further maps, which are no
// rotation or reflection, also keep them.
TEST(CubeSymmetries, AreEveryMapThatKeepsTheLines) {
  for (const FrameCount& each :
       {FrameCount{Variant{3, 3, 3, false, 3}, 48}, FrameCount{Variant{4, 4, 4, false, 4}, 192},
        FrameCount{Variant{4, 4, 3, false, 4}, 48}, FrameCount{Variant{3, 4, 3, false, 3}, 16},
        FrameCount{Variant{4, 3, 3, true, 3}, 16}, FrameCount{Variant{4, 3, 4, false, 4}, 16}}) {
    const Variant& variant = each.variant;
    SCOPED_TRACE(name_of(variant));
    const Symmetries symmetries(variant);
    ASSERT_EQ(symmetries.count(), each.frames);
    const std::vector<Cells> lines = lines_of(variant);
    const std::set<Cells> line_set(lines.begin(), lines.end());
    std::set<std::vector<int>> maps;
    for (int frame = 0; frame < symmetries.count(); ++frame) {
      std::vector<int> map;
      for (int cell = 0; cell < variant.cells(); ++cell) {
        const int image = symmetries.cell_image(frame, cell);
        // Getting every cell back from its image shows that no two cells share an image, so the
        // frame is a permutation of the cells.
        ASSERT_EQ(symmetries.cell_preimage(frame, image), cell);
        EXPECT_TRUE(frame != 0 || image == cell) << "frame 0 is the identity";
        map.push_back(image);
      }
      maps.insert(map);
      for (const Cells line : lines) {
        // As the frame is a permutation, different lines have different images. If all of these
        // are lines, the frame maps the set of lines onto itself.
        EXPECT_TRUE(line_set.contains(symmetries.image(frame, line))) << "frame " << frame;
      }
    }
    // Equal maps fall together in the set, so a frame listed twice would leave it smaller than the
    // count.
    EXPECT_EQ(maps.size(), static_cast<std::size_t>(each.frames)) << "each frame another map";
  }
}

TEST(CubeSymmetries, CanonicalIsTheLeastImageAndSaysItsFrame) {
  const Variant qubic{4, 4, 4, false, 4};
  const Symmetries symmetries(qubic);
  const Position position{cells_at(qubic, {{3, 3, 3}, {1, 2, 0}}), cells_at(qubic, {{2, 1, 1}})};
  // Filled in by canonical(); the image under that frame must then give the same position for both
  // sides.
  int frame = -1;
  const Position least = symmetries.canonical(position, frame);
  const Position image = symmetries.image(frame, position);
  EXPECT_EQ(least.x, image.x);
  EXPECT_EQ(least.o, image.o);
  for (int each = 0; each < symmetries.count(); ++each) {
    EXPECT_LE(least.x, symmetries.image(each, position).x);
  }
}

TEST(CubeGame, NamesEveryCellByLayerRowAndColumn) {
  for (const Variant& variant : every_cube()) {
    SCOPED_TRACE(name_of(variant));
    const auto game = make_game(variant);
    ASSERT_EQ(game->cells(), variant.cells());
    ASSERT_EQ(game->axes(),
              (std::vector<Axis>{
                  {"layer", variant.layers}, {"row", variant.rows}, {"column", variant.columns}}));
    std::set<std::string> points;
    for (int cell = 0; cell < variant.cells(); ++cell) {
      const std::vector<int> at = game->coordinates(cell);
      // Stops here on a wrong length, because at[0] to at[2] are read below.
      ASSERT_EQ(at.size(), 3U);
      EXPECT_EQ(game->cell(at), cell);
      // One decimal digit for each coordinate: layer 1, row 2, column 0 is 120.
      EXPECT_EQ(game->move_code(cell), at[0] * 100 + at[1] * 10 + at[2]);
      EXPECT_EQ(game->cell_of_move(game->move_code(cell)), cell);
      EXPECT_EQ(cell_index(variant, move_of(variant, cell)), cell);
      EXPECT_EQ(game->cell_of_sgf(game->sgf_point(cell)), cell);
      points.insert(game->sgf_point(cell));
      const PlanPlace place = game->plan().places[static_cast<std::size_t>(cell)];
      EXPECT_EQ(place.row, at[1]);
      // The layers lie side by side in the plan, so each one moves the column on by a whole
      // layer's width: in 3x3x3, layer 2 and column 1 give 2 * 3 + 1 = 7.
      EXPECT_EQ(place.column, at[0] * variant.columns + at[2]);
    }
    EXPECT_EQ(points.size(), static_cast<std::size_t>(variant.cells()));
  }
}

TEST(CubeGame, NamesNoCellOffTheCube) {
  const Variant cube{3, 4, 3, false, 4};
  const auto game = make_game(cube);
  // The cube has 4 layers, 3 rows and 4 columns, so the first three places are each one past the
  // end of one axis. The last two have too few and too many coordinates.
  for (const std::vector<int>& off : std::vector<std::vector<int>>{
           {4, 0, 0}, {0, 3, 0}, {0, 0, 4}, {-1, 0, 0}, {0, 0}, {0, 0, 0, 0}}) {
    EXPECT_EQ(game->cell(off), kNoCell);
  }
  // 400, 30 and 4 go one past the end in layer, row and column. In 309 the layer and row exist but
  // column 9 does not.
  for (const int code : {400, 30, 4, -1, 1000, 309}) {
    EXPECT_EQ(game->cell_of_move(code), kNoCell) << code;
  }
  // The backtick comes just before 'a' in ASCII, so it tests the lower end of the letters.
  for (const std::string_view point : {"qa", "ad", "a", "aaa", "`a"}) {
    EXPECT_EQ(game->cell_of_sgf(point), kNoCell) << point;
  }
}

TEST(CubeGame, LaysTheLayersOutSideBySideWithGaps) {
  const auto game = make_game(Variant{3, 3, 3, false, 3});
  const Plan& plan = game->plan();
  EXPECT_EQ(plan.rows, 3);
  EXPECT_EQ(plan.columns, 9);
  EXPECT_EQ(plan.row_separators, std::vector<Separator>(2, Separator::rule));
  const auto rule = Separator::rule;
  const auto gap = Separator::gap;
  // Nine columns have eight separators between them; the third and the sixth fall between layers
  // and are gaps.
  EXPECT_EQ(plan.column_separators,
            (std::vector<Separator>{rule, rule, gap, rule, rule, gap, rule, rule}));
  // Plan column 5 is layer 5 / 3 = 1 and column 5 % 3 = 2, and a layer holds 9 cells.
  EXPECT_EQ(cell_at(plan, PlanPlace{2, 5}), 9 + 2 * 3 + 2);
}

struct CubeGameCase {
  const char* name;
  Variant variant;
  std::vector<int> moves;  // move codes, X first
  char winner;
  bool over;
};

// In the cases that end, the last move completes the line. In the misère case X completes 0, 111,
// 222 with its third mark, so O is the winner.
TEST(CubeGame, EndsOnALineThroughTheLayersOrAFullCube) {
  const Variant qubic{4, 4, 4, false, 4};
  const Variant small{3, 3, 3, false, 3};
  for (const CubeGameCase& each : {
           CubeGameCase{"SpaceDiagonal", qubic, {0, 1, 111, 2, 222, 3, 333}, kMarkX, true},
           CubeGameCase{
               "FaceDiagonalAcrossLayers", qubic, {13, 0, 112, 1, 211, 2, 310}, kMarkX, true},
           CubeGameCase{"NotALine", qubic, {0, 1, 111, 2, 222, 3, 332}, kNoMark, false},
           CubeGameCase{"StraightDownForO", small, {0, 1, 2, 101, 10, 201}, kMarkO, true},
           CubeGameCase{
               "MisereLoses", Variant{3, 3, 3, true, 3}, {0, 1, 111, 2, 222}, kMarkO, true},
       }) {
    SCOPED_TRACE(each.name);
    const auto game = make_game(each.variant);
    std::vector<int> played;
    for (const int code : each.moves) {
      played.push_back(game->cell_of_move(code));
    }
    const Standing standing = game->standing(played);
    EXPECT_EQ(standing.winner, each.winner);
    EXPECT_EQ(standing.over, each.over);
    // The line is reported in misère too, where its marks belong to the loser.
    EXPECT_EQ(standing.line.size(), each.winner == kNoMark ? 0U : std::size_t(each.variant.line));
  }
}

TEST(CubeGame, OffersEveryEmptyCell) {
  const auto game = make_game(Variant{4, 4, 4, false, 4});
  EXPECT_EQ(game->legal_moves({}).size(), 64U);
  // Both ends of the cell range and a cell inside the cube, not in order.
  const std::vector<int> played{63, 0, 21};
  const std::vector<int> legal = game->legal_moves(played);
  EXPECT_EQ(legal.size(), 61U);
  for (const int cell : played) {
    EXPECT_EQ(std::ranges::count(legal, cell), 0);
  }
}

TEST(CubeVariant, IsNamedWithItsLayersAndTakesItsDefaultLine) {
  EXPECT_EQ(board_text(Variant{4, 4, 4, false, 4}), "4x4x4 board, 4 in a row wins");
  // The name gives layers, rows, columns, while Variant starts with the rows: 4 here is the
  // columns.
  EXPECT_EQ(board_text(Variant{3, 4, 3, true, 3}), "3x3x4 board, 3 in a row loses");
  EXPECT_EQ(default_line(4, 4, 4), 4);
  EXPECT_EQ(default_line(4, 4, 3), 3);
  EXPECT_EQ(default_line(3, 4, 4), 3);
  EXPECT_FALSE((Variant{3, 3, 3, false, 3}).is_default());
  EXPECT_EQ((Variant{3, 4, 3, false, 4}).cells(), 48);
}

}  // namespace
}  // namespace ttt
