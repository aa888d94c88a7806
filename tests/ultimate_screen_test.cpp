// The ultimate board on the full screen: its 9 x 9 grid and the heavier rules between small
// boards, the cells where the next move may go, the won small boards, the cursor kept to
// cells that may be played, the reasons a cell is refused, and a game played to a win in a
// real terminal.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game.hpp"
#include "match.hpp"
#include "screen_canvas.hpp"
#include "screen_command.hpp"
#include "screen_cursor.hpp"
#include "screen_layout.hpp"
#include "screen_text.hpp"
#include "screen_vt.hpp"
#include "support.hpp"
#include "tmux_server.hpp"
#include "ultimate.hpp"
#include "utf8.hpp"
#include "variant.hpp"

namespace ttt::screen {
namespace {

// A cell of the grid as a player names it: row and column from 1.
struct Square {
  int row;
  int column;
};

constexpr int cell_of(Square square) {
  return (square.row - 1) * kUltimateSide + square.column - 1;
}

// A game that X wins with the top three boards: the top-right one (its middle column) by
// move 5, the top-left one (its bottom row) by move 11, O the bottom one (its top row) by
// move 16, and the top one (its middle column) with move 17.
constexpr std::array<Square, 17> kXWins{{{3, 8},
                                         {7, 6},
                                         {2, 8},
                                         {4, 6},
                                         {1, 8},
                                         {1, 4},
                                         {3, 2},
                                         {7, 4},
                                         {3, 3},
                                         {7, 8},
                                         {2, 5},
                                         {4, 4},
                                         {3, 1},
                                         {7, 2},
                                         {3, 5},
                                         {7, 5},
                                         {1, 5}}};

// The first `count` moves of kXWins.
std::vector<Square> first_moves(std::size_t count) {
  return {kXWins.begin(), kXWins.begin() + static_cast<std::ptrdiff_t>(count)};
}

// A match of two players on the ultimate board with `moves` played in turn, each placed.
Match ultimate_match(const std::vector<Square>& moves) {
  MatchSetup setup;
  setup.two_players = true;
  setup.variant = kUltimateVariant;
  Match match(setup, 1);
  for (const Square square : moves) {
    EXPECT_EQ(match.place_cell(cell_of(square)), Placed::placed)
        << square.row << "," << square.column;
  }
  return match;
}

// The cells of small board `board`, in order.
std::vector<int> cells_of_board(int board) {
  std::vector<int> cells;
  cells.reserve(kSmallBoards);
  for (int inner = 0; inner < kSmallBoards; ++inner) {
    cells.push_back(ultimate_cell(board, inner));
  }
  std::ranges::sort(cells);
  return cells;
}

// The lines of `canvas`, trailing blanks cut.
std::vector<std::string> text_of(const Canvas& canvas) {
  std::vector<std::string> lines;
  for (int y = 0; y < canvas.lines(); ++y) {
    std::string line;
    for (int x = 0; x < canvas.columns(); ++x) {
      if (!canvas.at(y, x).right_half) {
        utf8::append(line, canvas.at(y, x).character);
      }
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

// The screen of `match` painted in a window of `lines` by `columns`, the cursor on `cursor`.
Canvas painted(const Match& match, int lines, int columns, int cursor, bool colour) {
  Canvas canvas(lines, columns);
  const PlanPlace place = match.rules().plan().places[static_cast<std::size_t>(cursor)];
  paint(canvas, match, View{place.row, place.column, "", ""}, colour);
  return canvas;
}

// The character painted at the middle of each cell, and its look.
struct Middle {
  char32_t character = U' ';
  Style style;
};

// What `canvas` shows at the middle of `cell` of `match`.
Middle middle_of(const Canvas& canvas, const Match& match, int cell) {
  const Layout layout = layout_for(canvas.lines(), canvas.columns(), match.rules().plan());
  const PlanPlace place = layout.shown.places[static_cast<std::size_t>(cell)];
  const Canvas::Cell& shown = canvas.at(cell_top(layout, place.row) + layout.cell_height / 2,
                                        cell_left(layout, place.column) + layout.cell_width / 2);
  return Middle{shown.character, shown.style};
}

// The cells of `match` whose middle on `canvas` `holds`.
std::vector<int> cells_where(const Canvas& canvas, const Match& match,
                             const std::function<bool(const Middle&)>& holds) {
  std::vector<int> cells;
  for (int cell = 0; cell < kUltimateCells; ++cell) {
    if (holds(middle_of(canvas, match, cell))) {
      cells.push_back(cell);
    }
  }
  return cells;
}

// The empty cells among the small boards `boards`, in order, but `but`.
std::vector<int> empty_cells(const Match& match, const std::vector<int>& boards, int but = -1) {
  std::vector<int> cells;
  for (int cell = 0; cell < kUltimateCells; ++cell) {
    if (cell != but && match.at_cell(cell) == kEmpty &&
        std::ranges::count(boards, board_of(cell)) != 0) {
      cells.push_back(cell);
    }
  }
  return cells;
}

// The grid after X's first move in the middle, in a window without colours: O must play
// in the middle board, whose empty cells have dots.
const std::vector<std::string> kGridAfterTheMiddle{
    "     1   2   3   4   5   6   7   8   9",   "   +---+---+---#---+---+---#---+---+---+",
    " 1 |   |   |   #   |   |   #   |   |   |", "   +---+---+---#---+---+---#---+---+---+",
    " 2 |   |   |   #   |   |   #   |   |   |", "   +---+---+---#---+---+---#---+---+---+",
    " 3 |   |   |   #   |   |   #   |   |   |", "   #===#===#===#===#===#===#===#===#===#",
    " 4 |   |   |   # . | . | . #   |   |   |", "   +---+---+---#---+---+---#---+---+---+",
    " 5 |   |   |   # . | X | . #   |   |   |", "   +---+---+---#---+---+---#---+---+---+",
    " 6 |   |   |   # . | . | . #   |   |   |", "   #===#===#===#===#===#===#===#===#===#",
    " 7 |   |   |   #   |   |   #   |   |   |", "   +---+---+---#---+---+---#---+---+---+",
    " 8 |   |   |   #   |   |   #   |   |   |", "   +---+---+---#---+---+---#---+---+---+",
    " 9 |   |   |   #   |   |   #   |   |   |", "   +---+---+---#---+---+---#---+---+---+"};

// The smallest window is 40 by 24, as for any board, with one line for the column numbers
// and the heavier rules (bold '#' and '=') between the small boards; one line or column
// fewer asks for it. Wide cells come once the window has room for them.
TEST(UltimateLayout, DrawsTheGridWithHeavierRulesInTheSmallestWindow) {
  EXPECT_EQ(smallest_columns(kUltimateVariant), 40);
  EXPECT_EQ(smallest_lines(kUltimateVariant), 24);
  const Match match = ultimate_match({{5, 5}});
  const Canvas canvas = painted(match, 24, 40, cell_of({5, 5}), false);
  std::vector<std::string> lines = text_of(canvas);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 20), kGridAfterTheMiddle);
  EXPECT_EQ(lines[20], "Player O's move");
  EXPECT_EQ(lines[21], "Play in the middle board.");
  for (const int y : {1, 2, 7}) {  // the top rule, a row of cells and a heavier rule
    for (int x = 0; x < canvas.columns(); ++x) {
      const Canvas::Cell& shown = canvas.at(y, x);
      EXPECT_EQ(shown.style.bold, shown.character == U'#' || shown.character == U'=')
          << "line " << y << ", column " << x;
    }
  }
  for (const auto& [lines_short, columns_short] : {std::pair{23, 40}, std::pair{24, 39}}) {
    const std::vector<std::string> asking =
        text_of(painted(match, lines_short, columns_short, 0, false));
    EXPECT_EQ(asking[0], "Please enlarge the window.");
    EXPECT_EQ(asking[1], "At least 40 by 24.");
  }
  const Layout small = layout_for(41, 80, match.rules().plan());
  const Layout wide = layout_for(42, 80, match.rules().plan());
  EXPECT_EQ(small.cell_width, 3);
  EXPECT_EQ(wide.cell_width, 5);
  EXPECT_EQ(wide.cell_height, 3);
}

// In either size of cell, the middle of every cell is where a click finds that cell: the
// heavier rules take no more room than the others.
TEST(UltimateLayout, AClickFindsEveryCellInEitherSize) {
  const std::unique_ptr<Game> game = make_game(kUltimateVariant);
  const Plan& plan = game->plan();
  for (const auto& [lines, columns] : {std::pair{24, 40}, std::pair{42, 58}}) {
    const Layout layout = layout_for(lines, columns, plan);
    ASSERT_TRUE(layout.fits) << columns << " by " << lines;
    for (int cell = 0; cell < kUltimateCells; ++cell) {
      const PlanPlace place = plan.places[static_cast<std::size_t>(cell)];
      EXPECT_EQ(cell_under(layout, plan, cell_top(layout, place.row) + layout.cell_height / 2,
                           cell_left(layout, place.column) + layout.cell_width / 2),
                cell)
          << columns << " by " << lines;
    }
  }
}

struct OpenCase {
  const char* name;
  std::vector<Square> moves;
  std::vector<int> open_boards;  // where the next move may go
};

class UltimateOpenCells : public testing::TestWithParam<OpenCase> {};

// The empty cells where the next move may go have the open background with colours (the
// cursor's cell reversed instead), a dot without them (the cursor's too); no other cell has
// either.
TEST_P(UltimateOpenCells, StandOutWithColoursAndWithout) {
  const OpenCase& c = GetParam();
  const Match match = ultimate_match(c.moves);
  const int cursor = empty_cells(match, c.open_boards).front();
  const Canvas coloured = painted(match, 24, 80, cursor, true);
  EXPECT_EQ(cells_where(coloured, match,
                        [](const Middle& middle) { return middle.style.colours == kOpenColours; }),
            empty_cells(match, c.open_boards, cursor));
  EXPECT_TRUE(middle_of(coloured, match, cursor).style.reverse);
  const Canvas plain = painted(match, 24, 80, cursor, false);
  EXPECT_EQ(cells_where(plain, match,
                        [](const Middle& middle) { return middle.character == kOpenCellMark; }),
            empty_cells(match, c.open_boards));
  EXPECT_EQ(cells_where(coloured, match,
                        [](const Middle& middle) { return middle.character == kOpenCellMark; }),
            std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Positions, UltimateOpenCells,
    testing::Values(OpenCase{"AnywhereAtFirst", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                    OpenCase{"TheBoardAMoveSendsTo", {{3, 8}}, {7}},
                    OpenCase{"TheTopRightBoard", {{3, 8}, {7, 6}}, {2}},
                    // X is sent to the top-right board, won: any open board but it.
                    OpenCase{"AnyOpenBoardWhenSentToAClosedOne",
                             {{3, 8}, {7, 6}, {2, 8}, {4, 6}, {1, 8}, {1, 6}},
                             {0, 1, 3, 4, 5, 6, 7, 8}}),
    [](const testing::TestParamInfo<OpenCase>& tested) { return tested.param.name; });

// Once the game is over no cell is open, and the status names no board.
TEST(UltimateOpenCells, NoneOnceTheGameIsOver) {
  const Match won = ultimate_match(first_moves(kXWins.size()));
  ASSERT_TRUE(won.game_over());
  for (const bool colour : {true, false}) {
    const Canvas canvas = painted(won, 24, 80, 40, colour);
    EXPECT_EQ(cells_where(canvas, won,
                          [](const Middle& middle) {
                            return middle.style.colours == kOpenColours ||
                                   middle.character == kOpenCellMark;
                          }),
              std::vector<int>{});
  }
  EXPECT_EQ(status_text(won), "Player X won.  3 small boards in a row win");
  EXPECT_EQ(status_text(ultimate_match({{3, 8}})),
            "Player O's move  Play in the bottom board.  3 small boards in a row win");
}

// A won small board shows its winner's mark in all nine cells, reversed (in the winner's
// colour where there are colours), the cursor a gap in it; the other cells as they are.
TEST(UltimateWonBoards, ShowTheWinnersMarkInEveryCell) {
  const Match match = ultimate_match(first_moves(16));  // X won boards 0 and 2, O board 7
  ASSERT_FALSE(match.game_over());
  const std::vector<int> x_boards = [] {
    std::vector<int> cells = cells_of_board(0);
    const std::vector<int> right = cells_of_board(2);
    cells.insert(cells.end(), right.begin(), right.end());
    std::ranges::sort(cells);
    return cells;
  }();
  const int cursor = cell_of({5, 5});  // in the middle board, where X is sent
  for (const bool colour : {true, false}) {
    const Canvas canvas = painted(match, 24, 80, cursor, colour);
    const auto block = [colour](char mark) {
      return [colour, mark](const Middle& middle) {
        return middle.character == static_cast<char32_t>(mark) && middle.style.reverse &&
               middle.style.colours == (colour ? (mark == kMarkX ? kXColours : kOColours) : 0);
      };
    };
    EXPECT_EQ(cells_where(canvas, match, block(kMarkX)), x_boards) << colour;
    EXPECT_EQ(cells_where(canvas, match, block(kMarkO)), cells_of_board(7)) << colour;
    // O's mark in the top-left board and X's in the middle one are drawn as they are.
    EXPECT_EQ(middle_of(canvas, match, cell_of({1, 4})).character, U'O');
    EXPECT_FALSE(middle_of(canvas, match, cell_of({1, 4})).style.reverse);
    // The cursor on a won board (as a replay puts it on the last move) is a gap in it.
    const Canvas on_won = painted(match, 24, 80, cell_of({2, 2}), colour);
    EXPECT_FALSE(middle_of(on_won, match, cell_of({2, 2})).style.reverse);
    EXPECT_TRUE(middle_of(on_won, match, cell_of({2, 3})).style.reverse);
  }
  // The last move stands out whoever made it, here with two players at the keyboard.
  const Canvas canvas = painted(match, 24, 80, cursor, true);
  EXPECT_EQ(cells_where(canvas, match, [](const Middle& middle) { return middle.style.underline; }),
            std::vector<int>{cell_of({7, 5})});
}

// At the end the three winning boards stand out (the winning colours, or bold underlined
// middles over the reversed block); the other won board stays its winner's block.
TEST(UltimateWonBoards, TheWinningBoardsStandOutAtTheEnd) {
  const Match won = ultimate_match(first_moves(kXWins.size()));
  std::vector<int> line;
  for (const int board : {0, 1, 2}) {
    const std::vector<int> cells = cells_of_board(board);
    line.insert(line.end(), cells.begin(), cells.end());
  }
  std::ranges::sort(line);
  const Canvas coloured = painted(won, 24, 80, 40, true);
  EXPECT_EQ(cells_where(coloured, won,
                        [](const Middle& middle) {
                          return middle.character == U'X' &&
                                 middle.style.colours == kWinningColours;
                        }),
            line);
  const Canvas plain = painted(won, 24, 80, 40, false);
  EXPECT_EQ(cells_where(plain, won,
                        [](const Middle& middle) {
                          return middle.style.bold && middle.style.underline &&
                                 middle.style.reverse;
                        }),
            line);
  for (const Canvas* canvas : {&coloured, &plain}) {
    EXPECT_EQ(cells_where(*canvas, won,
                          [](const Middle& middle) {
                            return middle.character == U'O' && middle.style.reverse;
                          }),
              cells_of_board(7));
  }
}

// The open background in VT sequences and on the console's own attributes: blue behind the
// console's own text colour.
TEST(UltimateWonBoards, TheOpenBackgroundOnTheWindowsConsole) {
  EXPECT_EQ(console_attributes(Style{.colours = kOpenColours}, 0x07), 0x17);
  EXPECT_EQ(console_attributes(Style{.colours = kOpenColours}, 0xE2), 0x12);
  Canvas canvas(1, 2);
  canvas.put_text(0, 0, "  ", Style{.colours = kOpenColours});
  EXPECT_NE(vt_frame(canvas).find("\x1b[0;44m  "), std::string::npos);
}

struct StartCase {
  const char* name;
  std::vector<Square> moves;
  Square cursor;  // where it goes, from the cell of the last move
};

class UltimateCursorStart : public testing::TestWithParam<StartCase> {};

// After a move the cursor, on a cell that may not be played, goes to the middle of the board
// the move is sent to, or to the cell nearest it; of the grid when any open board will do.
TEST_P(UltimateCursorStart, GoesToTheMiddleOfWhereTheMoveMayGo) {
  const StartCase& c = GetParam();
  const Match match = ultimate_match(c.moves);
  View view;
  view.row = view.column = -1;  // on no cell before the first move
  if (!c.moves.empty()) {
    cursor_to(view, match.rules(), cell_of(c.moves.back()));
  }
  keep_cursor_playable(view, match);
  EXPECT_EQ(cursor_cell(view, match.rules()), cell_of(c.cursor));
  keep_cursor_playable(view, match);  // a cell that may be played is kept
  EXPECT_EQ(cursor_cell(view, match.rules()), cell_of(c.cursor));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, UltimateCursorStart,
    testing::Values(StartCase{"TheGridsMiddleAtFirst", {}, {5, 5}},
                    StartCase{"TheBottomBoardsMiddle", {{3, 8}}, {8, 5}},
                    // X took the middle board's middle, where it sends O.
                    StartCase{"NearestWhenTheMiddleIsTaken", {{3, 8}, {8, 5}, {5, 5}}, {4, 5}},
                    // X is sent to the won top-right board: the grid's middle.
                    StartCase{"TheGridsMiddleWhenSentToAClosedBoard",
                              {{3, 8}, {7, 6}, {2, 8}, {4, 6}, {1, 8}, {1, 6}},
                              {5, 5}},
                    // O won the middle board and sends X there: the nearest open cell.
                    StartCase{"NearestTheGridsMiddleWhenItsBoardIsClosed",
                              {{5, 5}, {6, 4}, {8, 2}, {6, 5}, {8, 5}, {6, 6}, {9, 9}, {8, 8}},
                              {3, 5}}),
    [](const testing::TestParamInfo<StartCase>& tested) { return tested.param.name; });

struct StepCase {
  const char* name;
  std::vector<Square> moves;
  Square from;
  Command command;
  Square to;
};

class UltimateCursorSteps : public testing::TestWithParam<StepCase> {};

// The arrows reach only cells that may be played: they stop at the allowed board's edge,
// pass over taken cells and closed boards, and stay where none lies that way.
TEST_P(UltimateCursorSteps, ReachOnlyCellsThatMayBePlayed) {
  const StepCase& c = GetParam();
  const Match match = ultimate_match(c.moves);
  const Layout layout = layout_for(24, 80, match.rules().plan());
  View view;
  cursor_to(view, match.rules(), cell_of(c.from));
  ASSERT_TRUE(move_cursor(view, Key{c.command}, match, layout));
  EXPECT_EQ(cursor_cell(view, match.rules()), cell_of(c.to));
  EXPECT_EQ(view.message, "");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, UltimateCursorSteps,
    testing::Values(
        StepCase{"RightWithinTheBoard", {{3, 8}}, {8, 5}, Command::right, {8, 6}},
        StepCase{"RightStopsAtTheBoardsEdge", {{3, 8}}, {8, 6}, Command::right, {8, 6}},
        StepCase{"UpStopsAtTheBoardsEdge", {{3, 8}}, {7, 5}, Command::up, {7, 5}},
        // Right of (5,4) the middle is taken: the nearest cell of column 5, the upper of two.
        StepCase{"RightPastATakenCell", {{3, 8}, {8, 5}, {5, 5}}, {5, 4}, Command::right, {4, 5}},
        StepCase{"DownToTheNearerOfTwo", {{3, 8}, {8, 5}, {5, 5}}, {4, 5}, Command::down, {5, 4}},
        StepCase{"AnywhereAtFirst", {}, {5, 6}, Command::right, {5, 7}},
        // X may go anywhere but the won top-right board: up from row 4 in column 8 passes
        // over it to the grid's top rows, left of it.
        StepCase{"UpPastAWonBoard",
                 {{3, 8}, {7, 6}, {2, 8}, {4, 6}, {1, 8}, {1, 6}},
                 {4, 8},
                 Command::up,
                 {3, 6}}),
    [](const testing::TestParamInfo<StepCase>& tested) { return tested.param.name; });

// A digit takes the cursor to that column of its row only where that cell may be played;
// elsewhere it stays and the message says why and where to play.
TEST(UltimateCursor, ADigitGoesOnlyWhereTheMoveMayGo) {
  const Match match = ultimate_match({{3, 8}});
  const Layout layout = layout_for(24, 80, match.rules().plan());
  View view;
  cursor_to(view, match.rules(), cell_of({8, 5}));
  ASSERT_TRUE(move_cursor(view, Key{.command = Command::to_column, .column = 3}, match, layout));
  EXPECT_EQ(cursor_cell(view, match.rules()), cell_of({8, 4}));
  EXPECT_EQ(view.message, "");
  ASSERT_TRUE(move_cursor(view, Key{.command = Command::to_column, .column = 0}, match, layout));
  EXPECT_EQ(cursor_cell(view, match.rules()), cell_of({8, 4}));
  EXPECT_EQ(view.message, "No move in the bottom-left board now.  Play in the bottom board.");
}

// On any other board the cursor goes on taken cells as it always has.
TEST(UltimateCursor, OtherBoardsKeepTheirCursor) {
  MatchSetup setup;
  setup.two_players = true;
  Match match(setup, 1);
  match.place_cell(4);
  const Layout layout = layout_for(24, 80, match.rules().plan());
  View view;
  view.column = 1;
  ASSERT_TRUE(move_cursor(view, Key{Command::down}, match, layout));
  EXPECT_EQ(cursor_cell(view, match.rules()), 4);
  keep_cursor_playable(view, match);
  EXPECT_EQ(cursor_cell(view, match.rules()), 4);
}

struct RefusalCase {
  const char* name;
  std::vector<Square> moves;
  Square cell;
  std::optional<std::string> refusal;
};

class UltimateRefusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(UltimateRefusals, SayWhyAndWhereToPlay) {
  const RefusalCase& c = GetParam();
  EXPECT_EQ(refusal_text(ultimate_match(c.moves), cell_of(c.cell)), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, UltimateRefusals,
    testing::Values(RefusalCase{"MayBePlayed", {{3, 8}}, {9, 6}, std::nullopt},
                    RefusalCase{"Taken", {{3, 8}}, {3, 8}, "Taken."},
                    RefusalCase{"AnotherBoard",
                                {{3, 8}},
                                {1, 1},
                                "No move in the top-left board now.  Play in the bottom board."},
                    RefusalCase{"AClosedBoard",
                                {{3, 8}, {7, 6}, {2, 8}, {4, 6}, {1, 8}, {1, 6}},
                                {3, 9},
                                "The top-right board is closed.  Play in any open board."}),
    [](const testing::TestParamInfo<RefusalCase>& tested) { return tested.param.name; });

// Two players in a real terminal play kXWins to X's win with the arrows and the digits
// alone, as a person would: each time the cursor's row is read off the screen, Up or Down
// pressed until it is the move's, then the move's column typed and Enter pressed. A click
// on a cell that may not be played, and a digit there, are refused with the reason.
class UltimateFullScreen : public test::TmuxTest {
 protected:
  UltimateFullScreen() : TmuxTest("tictactoe-ultimate-screen") {}

  // The grid's row (from 1) that a line of the board starts with ("   2 |"), or 0.
  static int row_label(const std::string& line) {
    return line.size() > 5 && line.compare(0, 3, "   ") == 0 && line[3] >= '1' && line[3] <= '9' &&
                   line.compare(4, 2, " |") == 0
               ? line[3] - '0'
               : 0;
  }

  // `line` with its escape sequences taken out.
  static std::string without_escapes(const std::string& line) {
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\x1b') {
        i = line.find('m', i);
      } else {
        plain += line[i];
      }
    }
    return plain;
  }

  // The looks in force along a captured line: reverse video, and a colour on the text.
  struct Looks {
    bool reverse = false;
    bool coloured = false;

    // Applies the parameters of one SGR sequence ("0;7", "31").
    void apply(const std::string& parameters) {
      std::istringstream text(parameters.empty() ? "0" : parameters);
      for (std::string part; std::getline(text, part, ';');) {
        const int code = part.empty() ? 0 : std::stoi(part);
        if (code == 0) {
          *this = Looks{};
        } else if (code == 7 || code == 27) {
          reverse = code == 7;
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97) || code == 39) {
          coloured = code != 39;
        }
      }
    }
  };

  // The cell (row and column from 1) that the cursor is on, on a screen captured with
  // escapes: the one whose first column is reversed with no colour (a won board's cells are
  // reversed in their winner's); nothing when there is not exactly one.
  static std::optional<Square> cursor_of(const test::Lines& lines) {
    std::vector<Square> found;
    for (const std::string& line : lines) {
      const int row = row_label(without_escapes(line));
      if (row == 0) {
        continue;
      }
      int column = 0;
      bool first = false;  // the next character is a cell's first column
      Looks looks;
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\x1b') {
          const std::size_t end = line.find('m', i);
          looks.apply(line.substr(i + 2, end - i - 2));
          i = end;
        } else if (line[i] == '|' || line[i] == '#') {
          ++column;
          first = true;
        } else if (first) {
          if (looks.reverse && !looks.coloured && column <= kUltimateSide) {
            found.push_back(Square{row, column});
          }
          first = false;
        }
      }
    }
    return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
  }

  // Waits for the cursor on screen; its cell.
  std::optional<Square> cursor() {
    std::optional<Square> found;
    const testing::AssertionResult seen = wait_until(
        "the cursor on one cell",
        [&found](const test::Lines& lines) {
          found = cursor_of(lines);
          return found.has_value();
        },
        test::Capture::visible_with_escapes);
    EXPECT_TRUE(seen);
    return seen ? found : std::nullopt;
  }

  // Waits until the cursor is on `square`.
  [[nodiscard]] testing::AssertionResult wait_for_cursor(Square square) {
    return wait_until(
        "the cursor on " + std::to_string(square.row) + "," + std::to_string(square.column),
        [square](const test::Lines& lines) {
          const std::optional<Square> found = cursor_of(lines);
          return found && found->row == square.row && found->column == square.column;
        },
        test::Capture::visible_with_escapes);
  }

  // Waits until `square` on the board shows `mark` (a blank for none).
  [[nodiscard]] testing::AssertionResult wait_for_mark(Square square, char mark) {
    return wait_until("the mark " + std::string(1, mark) + " on " + std::to_string(square.row) +
                          "," + std::to_string(square.column),
                      [square, mark](const test::Lines& lines) {
                        for (const std::string& line : lines) {
                          if (row_label(line) == square.row) {
                            const std::size_t at = line.find('|') + 2 +
                                                   static_cast<std::size_t>(square.column - 1) * 4;
                            return at < line.size() && line[at] == mark;
                          }
                        }
                        return false;
                      });
  }

  // The screen position (x, y) of the middle of `square`, from 0.
  [[nodiscard]] std::pair<int, int> position_of(Square square) const {
    const test::Lines lines = capture();
    for (std::size_t y = 0; y < lines.size(); ++y) {
      if (row_label(lines[y]) == square.row) {
        const std::size_t x =
            lines[y].find('|') + 2 + static_cast<std::size_t>(square.column - 1) * 4;
        return {static_cast<int>(x), static_cast<int>(y)};
      }
    }
    ADD_FAILURE() << "no row " << square.row << " on screen";
    return {0, 0};
  }

  // Clicks the left button on `square`, pressed and released, in the encoding that the
  // terminal's description names for the mouse (kmous): SGR's or the X10 one.
  void click(Square square) const {
    const auto [x, y] = position_of(square);
    std::string term = tmux({"show-options", "-gv", "default-terminal"}).out;
    term.erase(term.find_last_not_of('\n') + 1);
    const test::Run described = test::run_program({"infocmp", "-1", term}, "");
    if (described.out.find("kmous=\\E[<") != std::string::npos) {
      for (const char end : {'M', 'm'}) {
        type_text("\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + end);
      }
      return;
    }
    ASSERT_NE(described.out.find("kmous=\\E[M"), std::string::npos)
        << "a mouse encoding this test does not know";
    for (const int button : {0, 3}) {  // a press of the left button, then a release
      std::vector<std::string> args{"send-keys", "-t", "game", "-H", "1b", "5b", "4d"};
      for (const int byte : {32 + button, 33 + x, 33 + y}) {
        std::array<char, 3> hex{};
        std::snprintf(hex.data(), hex.size(), "%02x", static_cast<unsigned>(byte));
        args.emplace_back(hex.data());
      }
      tmux(args);
    }
  }

  // Plays `square` with the arrows and a digit, then Enter, as the mark `mark`.
  void play(Square square, char mark) {
    for (std::optional<Square> at = cursor(); at && at->row != square.row; at = cursor()) {
      const Square before = *at;
      press({at->row < square.row ? "Down" : "Up"});
      ASSERT_TRUE(wait_until(
          "the cursor to leave its row",
          [before](const test::Lines& lines) {
            const std::optional<Square> found = cursor_of(lines);
            return found && found->row != before.row;
          },
          test::Capture::visible_with_escapes));
    }
    press({std::to_string(square.column)});
    ASSERT_TRUE(wait_for_cursor(square));
    press({"Enter"});
    ASSERT_TRUE(wait_for_mark(square, mark));
  }
};

TEST_F(UltimateFullScreen, TwoPlayersPlayToAWinWithTheKeys) {
  start_script(test::game_command(" --full-screen --ultimate --two-players") + "; echo \"" +
               test::kExitReport + "$?\"; read line");
  ASSERT_TRUE(wait_for_text("Player X's move  Play in any open board."));
  ASSERT_TRUE(wait_for_cursor({5, 5}));
  for (std::size_t move = 0; move < kXWins.size(); ++move) {
    const char mark = move % 2 == 0 ? kMarkX : kMarkO;
    play(kXWins[move], mark);
    if (HasFatalFailure()) {
      return;
    }
    if (move == 0) {
      ASSERT_TRUE(wait_for_text("Player O's move  Play in the bottom board."));
      ASSERT_TRUE(wait_for_cursor({8, 5}));
      click({1, 1});
      ASSERT_TRUE(wait_for_text("No move in the top-left board now.  Play in the bottom board."));
      press({"1"});  // the bottom-left board, in the cursor's row
      ASSERT_TRUE(
          wait_for_text("No move in the bottom-left board now.  Play in the bottom board."));
      ASSERT_TRUE(wait_for_cursor({8, 5}));
      ASSERT_TRUE(wait_for_mark({1, 1}, ' '));
    }
  }
  ASSERT_TRUE(wait_for_text("Player X won."));
  press({"q"});
  EXPECT_EQ(exit_status(), 0);
}

}  // namespace
}  // namespace ttt::screen
