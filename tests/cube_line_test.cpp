// The line front end on cubes: the layers drawn and numbered, moves typed as a layer, a row
// and a column, the coach's and the replay's words, whole games through a pipe.
#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game.hpp"
#include "line_board.hpp"
#include "match.hpp"
#include "record.hpp"
#include "replay.hpp"
#include "review.hpp"
#include "scores.hpp"
#include "support.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {
namespace {

using test::in_order;

// These tests drive the line front end in two ways. Most run the whole program through
// test::run_game, with arguments and typed input as strings, and compare what it prints and its
// exit code. The others build a Match or a GameRecord in memory and hand it to the board, replay
// or review functions, which return or write text. The expected boards are spelled out in full, so
// a change of one space in the layout fails here. Move codes built in the code count layers, rows
// and columns from 0, while typed and printed numbers count from 1.
const Variant kSmallCube{3, 3, 3, false, 3};
// The fields are rows, columns, marks in a row to win, a flag left false throughout, and layers.
// The flat 8 by 8 board further down stops after the third field.
const Variant kQubic{4, 4, 4, false, 4};
// The one shape here whose sides differ, so that an exchange of columns with rows or layers shows.
// On the command line the layers come first and the columns last: 3x3x4.
const Variant kLongCube{3, 4, 3, false, 3};  // 3 layers of 3 rows by 4 columns

const std::string kBanner = "This is TIC TAC TOE game.\n";
// The heading for a single player against the computer; kPlayerX is its counterpart for two
// players.
const std::string kHeading = "\nPlease enter position of your move.\nEnter layer:   ";
// Printed to standard output when the input runs out before the game ends; the tests that run into
// it also expect exit code 1. It opens with a line break because the last prompt leaves its line
// unfinished.
const std::string kEnded = "\nInput ended. Game abandoned.\n";

// A match between two players at one keyboard on `variant`, with `moves` (move codes) made.
Match two_player_match(const Variant& variant, std::initializer_list<int> moves) {
  MatchSetup setup;
  setup.variant = variant;
  setup.two_players = true;
  Match match(setup, 0);
  for (const int move : moves) {
    // The move code is turned into a cell index first, as place_cell takes cells. X and O
    // alternate from X, so a list of three moves gives X, O, X. This has to be an EXPECT:
    // googletest's ASSERT macros return without a value, which a function returning a Match can't
    // do.
    EXPECT_EQ(match.place_cell(match.rules().cell_of_move(move)), Placed::placed) << move;
  }
  return match;
}

// `lines`, each ended by a line break.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + '\n';
  }
  return text;
}

// Two columns hold the row number, each layer of three takes 11 (three cells of 3 and two bars),
// and one space parts the layers: 2 + 3 * 11 + 2 = 37. A cell carries a space on both sides of its
// mark, so the rows end in a space that must stay.
const std::string kEmptySmallCube =
    "    Layer 1     Layer 2     Layer 3\n"
    "   1   2   3   1   2   3   1   2   3\n"
    "1  ~ | ~ | ~   ~ | ~ | ~   ~ | ~ | ~ \n"
    "  ---+---+--- ---+---+--- ---+---+---\n"
    "2  ~ | ~ | ~   ~ | ~ | ~   ~ | ~ | ~ \n"
    "  ---+---+--- ---+---+--- ---+---+---\n"
    "3  ~ | ~ | ~   ~ | ~ | ~   ~ | ~ | ~ \n";

const std::string kEmptyQubic =
    "      Layer 1         Layer 2         Layer 3         Layer 4\n"
    "   1   2   3   4   1   2   3   4   1   2   3   4   1   2   3   4\n"
    "1  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"
    "  ---+---+---+--- ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
    "2  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"
    "  ---+---+---+--- ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
    "3  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"
    "  ---+---+---+--- ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
    "4  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n";

struct FirstScreenCase {
  // googletest allows only letters, digits and underscores in the name of a parameter, and no two
  // alike within a suite; hence SmallCube and not 3x3x3.
  const char* name;
  std::string size;
  std::string screen;
};

class CubeFirstScreen : public testing::TestWithParam<FirstScreenCase> {};

// With empty input the program stops at its first prompt, so the whole output can be compared at
// once: banner, shape and rule, empty board, heading, ending. Standard error stays empty even
// though the exit code is 1.
TEST_P(CubeFirstScreen, SaysTheShapeAndRuleAboveTheLayersNumbered) {
  const FirstScreenCase& c = GetParam();
  const test::Run run = test::run_game({"--size=" + c.size}, "");
  EXPECT_EQ(run.out, kBanner + "\n" + c.size + " board, " + (c.size == "4x4x4" ? "4" : "3") +
                         " in a row wins.\n\n" + c.screen + kHeading + kEnded);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cubes, CubeFirstScreen,
                         testing::Values(FirstScreenCase{"SmallCube", "3x3x3", kEmptySmallCube},
                                         FirstScreenCase{"Qubic", "4x4x4", kEmptyQubic}),
                         test::CaseName());

TEST(CubeBoard, LaysLayersOfAnyShapeSideBySideOrOneUnderAnother) {
  // One mark in each layer, each at a different row and column, so a swapped axis would move it.
  // For example (1, 2, 3) is O's move and shows in layer 2, row 3, column 4.
  const Match match = two_player_match(
      kLongCube, {cube_move_code(0, 0, 0), cube_move_code(1, 2, 3), cube_move_code(2, 1, 2)});
  EXPECT_EQ(joined(layer_board_lines(match, false)),
            "      Layer 1         Layer 2         Layer 3\n"
            "   1   2   3   4   1   2   3   4   1   2   3   4\n"
            "1  X | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"
            "  ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
            "2  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | X | ~ \n"
            "  ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
            "3  ~ | ~ | ~ | ~   ~ | ~ | ~ | O   ~ | ~ | ~ | ~ \n");
  // Stacked, each layer repeats its own column and row numbers. The blank line stands between
  // layers only, with none after the last.
  EXPECT_EQ(joined(layer_board_lines(match, true)),
            "      Layer 1\n"
            "   1   2   3   4\n"
            "1  X | ~ | ~ | ~ \n"
            "  ---+---+---+---\n"
            "2  ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---\n"
            "3  ~ | ~ | ~ | ~ \n"
            "\n"
            "      Layer 2\n"
            "   1   2   3   4\n"
            "1  ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---\n"
            "2  ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---\n"
            "3  ~ | ~ | ~ | O \n"
            "\n"
            "      Layer 3\n"
            "   1   2   3   4\n"
            "1  ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---\n"
            "2  ~ | ~ | X | ~ \n"
            "  ---+---+---+---\n"
            "3  ~ | ~ | ~ | ~ \n");
}

// The switch is tested at its edge: 65 columns still fit side by side, 64 do not. The expected
// layouts come from layer_board_lines, whose text the test above pins down, so only the choice
// made by line_board is at stake here.
TEST(CubeBoard, GoesOneLayerUnderAnotherOnlyWhereTheWidthIsTooSmall) {
  const Match match = two_player_match(kQubic, {});
  const std::vector<std::string> side_by_side = layer_board_lines(match, false);
  const std::vector<std::string> stacked = layer_board_lines(match, true);
  const int needed = static_cast<int>(side_by_side[2].size());  // a row, the widest line
  // Two columns for the row number, four layers of 15 and three spaces between them: 2 + 60 + 3 =
  // 65. Index 2 is the first row of cells, after the layer names and the column numbers.
  EXPECT_EQ(needed, 65);
  EXPECT_EQ(line_board(match, std::nullopt), side_by_side) << "a pipe has no width";
  EXPECT_EQ(line_board(match, 80), side_by_side);
  EXPECT_EQ(line_board(match, needed), side_by_side) << "a line may fill the terminal";
  EXPECT_EQ(line_board(match, needed - 1), stacked);
  EXPECT_EQ(line_board(match, 20), stacked);
  // A flat board is never laid out otherwise, however narrow.
  const Match flat = two_player_match(Variant{8, 8, 5}, {});
  EXPECT_EQ(line_board(flat, 10), numbered_board_lines(flat));
}

// Both players' moves, one line each as three numbers, until X completes layer 1's top row.
constexpr const char* kSmallCubeXWins = "1 1 1\n3 3 3\n1 1 2\n3 3 2\n1 1 3\n";

TEST(CubePipe, TwoPlayersPlayToTheEnd) {
  const test::Run run = test::run_game({"--two-players", "--size=3x3x3"}, kSmallCubeXWins);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The three prompts run together on one line because what is typed into a pipe is not echoed;
  // the line break after them comes from the program.
  EXPECT_TRUE(in_order(run.out, {"\nPlayer X, please enter position of your move.\n"
                                 "Enter layer:   Enter row:   Enter column:   \n",
                                 "\nPlayer O, please enter position of your move.\n"}));
  const std::string last_board =
      "    Layer 1     Layer 2     Layer 3\n"
      "   1   2   3   1   2   3   1   2   3\n"
      "1  X | X | X   ~ | ~ | ~   ~ | ~ | ~ \n"
      "  ---+---+--- ---+---+--- ---+---+---\n"
      "2  ~ | ~ | ~   ~ | ~ | ~   ~ | ~ | ~ \n"
      "  ---+---+--- ---+---+--- ---+---+---\n"
      "3  ~ | ~ | ~   ~ | ~ | ~   ~ | O | O \n"
      "\nPlayer X won.\n";
  // An output shorter than the board would make the subtraction below wrap round to a huge
  // position, and substr would throw. The ASSERT ends the test with a plain failure before that.
  ASSERT_GE(run.out.size(), last_board.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last_board.size()), last_board);
}

TEST(CubePipe, TwoPlayersPlayQubicDownTheSpaceDiagonal) {
  // X takes (1,1,1), (2,2,2), (3,3,3) and (4,4,4), a line that changes layer, row and column at
  // every step. O fills rows 1 to 3 of column 4 in layer 1 and is one mark short when X's fourth
  // mark ends the game.
  const test::Run run = test::run_game({"--two-players", "--size=4x4x4"},
                                       "1 1 1\n1 1 4\n2 2 2\n1 2 4\n3 3 3\n1 3 4\n4 4 4\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string last_board =
      "      Layer 1         Layer 2         Layer 3         Layer 4\n"
      "   1   2   3   4   1   2   3   4   1   2   3   4   1   2   3   4\n"
      "1  X | ~ | ~ | O   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"
      "  ---+---+---+--- ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
      "2  ~ | ~ | ~ | O   ~ | X | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"
      "  ---+---+---+--- ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
      "3  ~ | ~ | ~ | O   ~ | ~ | ~ | ~   ~ | ~ | X | ~   ~ | ~ | ~ | ~ \n"
      "  ---+---+---+--- ---+---+---+--- ---+---+---+--- ---+---+---+---\n"
      "4  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | X \n"
      "\nPlayer X won.\n";
  ASSERT_GE(run.out.size(), last_board.size());
  EXPECT_EQ(run.out.substr(run.out.size() - last_board.size()), last_board);
}

// Every cell of a 3x3x3 cube, one line each, from the first: enough to end any game, the
// taken cells refused on the way.
std::string every_small_cube_cell() {
  // By the last of the 27 lines each cell has been tried once, and was either taken then or
  // already full. So the game is over by then, whatever the computer answers, and the input can't
  // run out first.
  std::string input;
  for (int layer = 1; layer <= 3; ++layer) {
    for (int row = 1; row <= 3; ++row) {
      for (int column = 1; column <= 3; ++column) {
        input +=
            std::to_string(layer) + ' ' + std::to_string(row) + ' ' + std::to_string(column) + '\n';
      }
    }
  }
  return input;
}

TEST(CubePipe, TheComputerOpensInTheCentreAndWins) {
  // The list starts at the corner 1 1 1 and never reacts to the computer, so the replies are the
  // same on every run.
  const test::Run run =
      test::run_game({"--first=computer", "--size=3x3x3"}, every_small_cube_cell());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(in_order(run.out, {"3x3x3 board, 3 in a row wins.\n",
                                 "\n"
                                 "    Layer 1     Layer 2     Layer 3\n"
                                 "   1   2   3   1   2   3   1   2   3\n"
                                 "1  ~ | ~ | ~   ~ | ~ | ~   ~ | ~ | ~ \n"
                                 "  ---+---+--- ---+---+--- ---+---+---\n"
                                 "2  ~ | ~ | ~   ~ | X | ~   ~ | ~ | ~ \n",
                                 kHeading}))
      << "the computer's opening is the first board";
  EXPECT_TRUE(run.out.ends_with("\nComputer won.\n")) << run.out;
}

TEST(CubePipe, PlaysAMatchAgainstTheComputerWithAScore) {
  // A game uses up at most one list of 27 cells, so two lists are enough for both games even if
  // the first takes its whole share.
  const test::Run run = test::run_game({"--games=2", "--level=easy", "--seed=7", "--size=3x3x3"},
                                       every_small_cube_cell() + every_small_cube_cell());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // Only the start of each score line is checked, not who won. The sides change between the games:
  // the player has X in the first and O in the second.
  EXPECT_TRUE(in_order(run.out, {"\nGame 1 of 2: you play X and move first.\n",
                                 "\n3x3x3 board, 3 in a row wins.\n", "Score after 1 of 2 games",
                                 "\nGame 2 of 2: you play O; the computer moves first.\n",
                                 "\n3x3x3 board, 3 in a row wins.\n", "Score after 2 of 2 games"}));
  // The same seed, the same match.
  EXPECT_EQ(test::run_game({"--games=2", "--level=easy", "--seed=7", "--size=3x3x3"},
                           every_small_cube_cell() + every_small_cube_cell())
                .out,
            run.out);
}

struct RangeCase {
  const char* name;
  std::string size;
  std::string input;
  // It covers the prompt, the refusal and the repeated prompt in one string, so nothing may be
  // printed between them.
  std::string said;  // from the prompt of the wrong number to the prompt asked next
};

class CubeRange : public testing::TestWithParam<RangeCase> {};

// The input stops right after the wrong number, hence exit code 1 and kEnded after the repeated
// prompt. A wrong row or column asks for that number alone again and keeps those already given; a
// wrong layer starts the move over. The wording goes with the board and not with the axis: three
// layers are "1, 2 or 3" on 3x3x3 but "from 1 to 3" on 3x3x4.
TEST_P(CubeRange, RefusesEachAxisWithItsOwnRange) {
  const RangeCase& c = GetParam();
  const test::Run run = test::run_game({"--two-players", "--size=" + c.size}, c.input);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(in_order(run.out, {c.said, kEnded})) << c.size;
}

const std::string kPlayerX = "\nPlayer X, please enter position of your move.\nEnter layer:   ";

INSTANTIATE_TEST_SUITE_P(
    Axes, CubeRange,
    testing::Values(
        // A wrong layer goes back to the heading, as a wrong row does on a flat board.
        RangeCase{"QubicLayer", "4x4x4", "5\n",
                  "Enter layer:   \nWrong number. Please enter a number from 1 to 4." + kPlayerX},
        RangeCase{"QubicRow", "4x4x4", "1 0\n",
                  "Enter row:   \nWrong number. Please enter a number from 1 to 4.Enter row:   "},
        RangeCase{"QubicColumn", "4x4x4", "1 1 9\n",
                  "Enter column:   \nWrong number. Please enter a number from 1 to 4."
                  "Enter column:   "},
        RangeCase{"LongCubeLayer", "3x3x4", "4\n",
                  "Enter layer:   \nWrong number. Please enter a number from 1 to 3." + kPlayerX},
        RangeCase{"LongCubeColumn", "3x3x4", "3 3 5\n",
                  "Enter column:   \nWrong number. Please enter a number from 1 to 4."
                  "Enter column:   "},
        RangeCase{"SmallCubeLayer", "3x3x3", "x\n",
                  "Enter layer:   \nWrong number. Please enter a number 1, 2 or 3." + kPlayerX},
        RangeCase{"SmallCubeRow", "3x3x3", "2 4\n",
                  "Enter row:   \nWrong number. Please enter a number 1, 2 or 3.Enter row:   "}),
    test::CaseName());

TEST(CubePipe, TakesThreeNumbersOnOneLineAsThreeLines) {
  const std::vector<std::string> args{"--two-players", "--size=4x4x4"};
  // X goes to layer 2, row 3, column 4, and O to the first cell. The whole outputs are compared,
  // so the prompts must come out the same however the numbers are split over lines.
  const test::Run one_line = test::run_game(args, "2 3 4\n1 1 1\n");
  EXPECT_EQ(one_line.out, test::run_game(args, "2\n3\n4\n1\n1\n1\n").out);
  EXPECT_TRUE(in_order(one_line.out,
                       {"2  ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n",
                        "\n3  ~ | ~ | ~ | ~   ~ | ~ | ~ | X   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n",
                        "\n1  O | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~   ~ | ~ | ~ | ~ \n"}));
}

TEST(FlatPipe, KeepsAThirdNumberOnALineForTheNextPrompt) {
  // A flat board asks two numbers: the third on the line is the next move's row.
  const std::vector<std::string> args{"--two-players"};
  // X takes row 1, column 1. The 2 left on that line becomes O's row and the 2 on the next line
  // O's column, which puts O in the centre.
  const test::Run one_line = test::run_game(args, "1 1 2\n2\n");
  EXPECT_EQ(one_line.out, test::run_game(args, "1\n1\n2\n2\n").out);
  EXPECT_TRUE(in_order(one_line.out, {"\n X | ~ | ~ \n", "\n ~ | O | ~ \n", kEnded}));
}

TEST(CubePipe, TheCoachNamesTheLayer) {
  // The coach speaks of what its search proves within --think: ample time, for slow builds.
  const test::Run run =
      test::run_game({"--coach", "--size=3x3x3", "--think=30"}, every_small_cube_cell());
  // Only the first line of the input, the corner 1 1 1, matters to the coach's remark. The rest
  // lets the game reach its end, without which the exit code would be 1.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The corner lets the computer take the centre, which wins.
  EXPECT_TRUE(in_order(run.out, {"\n2  ~ | ~ | ~   ~ | O | ~   ~ | ~ | ~ \n",
                                 "\nCoach: Your move misses a win: layer 2, row 2, column 2 "
                                 "would have won.\n"}));
}

// A two-player game of the small cube that X wins across layer 1's top row.
GameRecord small_cube_record() {
  // Black is X and moves first, so the moves alternate from Ann. Five moves suffice: X has the
  // first, third and fifth, and O's two in layer 3 block nothing.
  GameRecord game;
  game.variant = kSmallCube;
  game.black = "Ann";
  game.white = "Bob";
  game.result = GameResult::black;
  game.moves = {cube_move_code(0, 0, 0), cube_move_code(2, 2, 2), cube_move_code(0, 0, 1),
                cube_move_code(2, 2, 1), cube_move_code(0, 0, 2)};
  return game;
}

TEST(CubeReplay, NamesEachMoveByItsLayerAndDrawsTheLayers) {
  // O's two marks in layer 3, row 3 must still stand in the last board, directly above the result.
  const std::string kLastSmallCubeRow = "3  ~ | ~ | ~   ~ | ~ | ~   ~ | O | O \n";
  std::ostringstream out;
  EXPECT_TRUE(replay_game(out, small_cube_record(), 1, 1, false));
  EXPECT_TRUE(in_order(
      out.str(),
      {"\nGame 1 of 1: X Ann, O Bob.\n3x3x3 board, 3 in a row wins.\n\n" + kEmptySmallCube,
       "\nMove 1: X, layer 1, row 1, column 1.\n", "\nMove 2: O, layer 3, row 3, column 3.\n",
       "\nMove 5: X, layer 1, row 1, column 3.\n"
       "\n"
       "    Layer 1     Layer 2     Layer 3\n"
       "   1   2   3   1   2   3   1   2   3\n"
       "1  X | X | X   ~ | ~ | ~   ~ | ~ | ~ \n",
       kLastSmallCubeRow + "\nResult: X won.\n"}));
  // The record holds five moves, so the replay must stop there.
  EXPECT_EQ(out.str().find("Move 6"), std::string::npos);
}

// X won the recorded game, yet its first move is still reported as a loss: the review judges each
// move by what best play from there would give, not by how the game went on.
TEST(CubeReview, NamesTheMistakeAndTheBetterCellByTheirLayers) {
  // X opens in a corner, which leaves the centre, and the win, to O.
  GameRecord game = small_cube_record();
  const std::vector<std::string> lines = review_lines(game, 10.0);
  // Calling front on an empty vector is undefined, so the test has to stop here if the review says
  // nothing.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(),
            "Move 1: X, layer 1, row 1, column 1 turned a win into a loss; layer 2, row 2, "
            "column 2 would have won.");
}

}  // namespace
}  // namespace ttt
