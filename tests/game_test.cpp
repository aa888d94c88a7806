// The built game played through a pipe, checked byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "support.hpp"

namespace ttt {
namespace {

const std::string kBanner = "This is TIC TAC TOE game.\n";
const std::string kHeading = "\nPlease enter position of your move.\nEnter row:   ";
const std::string kColumn = "Enter column:   ";
const std::string kWrong = "\nWrong number. Please enter a number 1, 2 or 3.";
const std::string kTaken = "\nThis place was already taken.";
const std::string kEnded = "\nInput ended. Game abandoned.\n";

// The board as the game draws it, from its empty first line to its closing line break.
std::string drawing(const char* board_text) {
  const Board board = test::board_from(board_text);
  std::string text;
  for (int row = 0; row < kSize; ++row) {
    text += '\n';
    for (int column = 0; column < kSize; ++column) {
      text += std::string(" ") + board[row][column] + " " + (column < kSize - 1 ? "|" : "");
    }
    text += row < kSize - 1 ? "\n---+---+---" : "\n";
  }
  return text;
}

const std::string kFirstScreen = kBanner + drawing("~ ~ ~ / ~ ~ ~ / ~ ~ ~") + kHeading;

TEST(Drawing, MatchesTheScreenLayout) {
  // The helper above is checked once against the layout written out in full.
  EXPECT_EQ(kFirstScreen,
            "This is TIC TAC TOE game.\n"
            "\n"
            " ~ | ~ | ~ \n"
            "---+---+---\n"
            " ~ | ~ | ~ \n"
            "---+---+---\n"
            " ~ | ~ | ~ \n"
            "\n"
            "Please enter position of your move.\n"
            "Enter row:   ");
}

struct GameCase {
  const char* name;
  std::string input;
  std::string output;
  int exit_code;
};

class PipedGame : public testing::TestWithParam<GameCase> {};

TEST_P(PipedGame, WritesExactlyTheTranscript) {
  const GameCase& c = GetParam();
  const test::Run run = test::run_game(c.input);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.out, c.output);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.err, "") << "nothing may go to standard error";
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no escape sequence in a pipe";
}

// After the human's (1, 2) the computer answers (3, 2); after the centre, a corner.
const std::string kAfterTopMiddle =
    drawing("~ X ~ / ~ ~ ~ / ~ ~ ~") + drawing("~ X ~ / ~ ~ ~ / ~ O ~") + kHeading;
const std::string kAfterCentre =
    drawing("~ ~ ~ / ~ X ~ / ~ ~ ~") + drawing("~ ~ ~ / ~ X ~ / ~ ~ O") + kHeading;

const std::string kComputerWinsInput = "1 1\n1 2\n3 1\n3 3\n";
const std::string kComputerWins =
    kFirstScreen + kColumn + drawing("X ~ ~ / ~ ~ ~ / ~ ~ ~") + drawing("X ~ ~ / ~ O ~ / ~ ~ ~") +
    kHeading +  //
    kColumn + drawing("X X ~ / ~ O ~ / ~ ~ ~") + drawing("X X O / ~ O ~ / ~ ~ ~") + kHeading +
    kColumn + drawing("X X O / ~ O ~ / X ~ ~") + drawing("X X O / O O ~ / X ~ ~") + kHeading +
    kColumn + drawing("X X O / O O ~ / X ~ X") + drawing("X X O / O O O / X ~ X") +
    "\nComputer won.\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, PipedGame,
    testing::Values(
        GameCase{"NoInput", "", kFirstScreen + kEnded, 1},
        GameCase{"RowOutOfRange", "4\n", kFirstScreen + kWrong + kHeading + kEnded, 1},
        GameCase{"RowZero", "0 1\n", kFirstScreen + kWrong + kHeading + kColumn + kEnded, 1},
        GameCase{"ColumnOutOfRange", "1 -1\n2\n",
                 kFirstScreen + kColumn + kWrong + kColumn + kAfterTopMiddle + kEnded, 1},
        GameCase{"Word", "one\n1 two\n2\n",
                 kFirstScreen + kWrong + kHeading + kColumn + kWrong + kColumn + kAfterTopMiddle +
                     kEnded,
                 1},
        GameCase{"NumberTooLarge", "99999 1\n", kFirstScreen + kWrong + kHeading + kEnded, 1},
        GameCase{"TakenCell", "2 2\n2 2\n3 3\n",
                 kFirstScreen + kColumn + kAfterCentre + kColumn + kTaken + kHeading + kColumn +
                     kTaken + kHeading + kEnded,
                 1},
        GameCase{"EndAtColumnPrompt", "1", kFirstScreen + kColumn + kEnded, 1},
        GameCase{"BlanksAndEmptyLinesAreNoEntry", "\n  \n\t1\n\n 2\n",
                 kFirstScreen + kColumn + kAfterTopMiddle + kEnded, 1},
        GameCase{"WindowsLineEnds", "1\r\n2\r\n", kFirstScreen + kColumn + kAfterTopMiddle + kEnded,
                 1},
        GameCase{"Draw", "2 2\n1 1\n3 2\n2 1\n1 3\n",
                 kFirstScreen + kColumn + kAfterCentre +            //
                     kColumn + drawing("X ~ ~ / ~ X ~ / ~ ~ O") +   //
                     drawing("X ~ ~ / ~ X ~ / O ~ O") + kHeading +  //
                     kColumn + drawing("X ~ ~ / ~ X ~ / O X O") +   //
                     drawing("X O ~ / ~ X ~ / O X O") + kHeading +  //
                     kColumn + drawing("X O ~ / X X ~ / O X O") +   //
                     drawing("X O ~ / X X O / O X O") + kHeading +  //
                     kColumn + drawing("X O X / X X O / O X O") + "\nDRAW\n",
                 0},
        GameCase{"ComputerWins", kComputerWinsInput, kComputerWins, 0},
        GameCase{"InputAfterTheEndIsIgnored", kComputerWinsInput + "9 9 9\nrubbish", kComputerWins,
                 0}),
    test::CaseName());

}  // namespace
}  // namespace ttt
