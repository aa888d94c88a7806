// The built game played through a pipe, checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exit_status.hpp"
#include "opponent.hpp"
#include "support.hpp"

namespace ttt {
namespace {

// True when `line` is a drawn row of four cells: " X | ~ | O | ~ ".
bool is_row_of_four(const std::string& line) {
  constexpr std::size_t kCells = 4;
  if (line.size() != kCells * 4 - 1) {
    return false;
  }
  for (std::size_t cell = 0; cell < kCells; ++cell) {
    const std::size_t at = cell * 4;
    const bool mark = line[at + 1] == 'X' || line[at + 1] == 'O' || line[at + 1] == '~';
    const bool bar = cell + 1 == kCells || line[at + 3] == '|';
    if (line[at] != ' ' || !mark || line[at + 2] != ' ' || !bar) {
      return false;
    }
  }
  return true;
}

const std::string kBanner = "This is TIC TAC TOE game.\n";
const std::string kHeading = "\nPlease enter position of your move.\nEnter row:   ";
const std::string kColumn = "Enter column:   ";
const std::string kWrong = "\nWrong number. Please enter a number 1, 2 or 3.";
const std::string kTaken = "\nThis place was already taken.";
const std::string kEnded = "\nInput ended. Game abandoned.\n";

// The board as the game draws it, from its empty first line to its closing line break:
// "X ~ O / ~ X ~" gives the rows from the top, the cells of each from the left, on a board
// of any shape. Any board but 3x3 has its column numbers above it and its row numbers on
// the left.
std::string drawing(const std::string& board_text) {
  std::vector<std::vector<std::string>> rows(1);
  std::istringstream words(board_text);
  for (std::string word; words >> word;) {
    if (word == "/") {
      rows.emplace_back();
    } else {
      rows.back().push_back(word);
    }
  }
  const bool numbered = rows.size() != 3 || rows[0].size() != 3;
  std::string text;
  if (numbered) {
    text += "\n  ";
    for (std::size_t column = 0; column < rows[0].size(); ++column) {
      text += (column == 0 ? " " : "   ") + std::to_string(column + 1);
    }
  }
  for (std::size_t row = 0; row < rows.size(); ++row) {
    text += '\n';
    text += numbered ? std::to_string(row + 1) + " " : "";
    std::string rule = numbered ? "  " : "";
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const bool last = column + 1 == rows[row].size();
      text += " " + rows[row][column] + " " + (last ? "" : "|");
      rule += last ? "---" : "---+";
    }
    text += row + 1 < rows.size() ? "\n" + rule : "\n";
  }
  return text;
}

// What the game says above the first board of a game on any board but 3x3: its rule.
std::string rule_said(const std::string& rule) { return "\n" + rule + "\n"; }

// The empty board of `rows` x `columns` cells, drawn.
std::string empty_drawing(int rows, int columns) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      text += "~ ";
    }
    text += row + 1 < rows ? "/ " : "";
  }
  return drawing(text);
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

TEST(Drawing, NumbersTheOtherBoards) {
  // And once against a board of another shape, its numbers and rule written out in full.
  const test::Run run = test::run_game({"--size=4x5"}, "");
  EXPECT_EQ(run.out,
            "This is TIC TAC TOE game.\n"
            "\n"
            "4 in a row wins.\n"
            "\n"
            "   1   2   3   4   5\n"
            "1  ~ | ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---+---\n"
            "2  ~ | ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---+---\n"
            "3  ~ | ~ | ~ | ~ | ~ \n"
            "  ---+---+---+---+---\n"
            "4  ~ | ~ | ~ | ~ | ~ \n"
            "\n"
            "Please enter position of your move.\n"
            "Enter row:   \n"
            "Input ended. Game abandoned.\n");
  EXPECT_EQ(run.out,
            kBanner + rule_said("4 in a row wins.") + empty_drawing(4, 5) + kHeading + kEnded);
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

// The defaults spelled out change nothing, and a seed does nothing to the perfect level.
TEST_P(PipedGame, WritesTheSameWithTheDefaultsSpelledOut) {
  const GameCase& c = GetParam();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--first=human", "--games=1", "--level=perfect", "--seed=12345"},
        std::vector<std::string>{"--size=3"}, std::vector<std::string>{"--size=3x3", "--line=3"}}) {
    SCOPED_TRACE(args.front());
    const test::Run run = test::run_game(args, c.input);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.err, "");
  }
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

// Every cell, row by row, over and over: whatever the board, the next free cell in this
// order is taken after refusals of the taken ones.
std::string first_free_cells(int rounds, int rows = 3, int columns = 3) {
  std::string input;
  for (int i = 0; i < rounds; ++i) {
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        input += std::to_string(row) + " " + std::to_string(column) + "\n";
      }
    }
  }
  return input;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

const std::string kEmptyBoard = drawing("~ ~ ~ / ~ ~ ~ / ~ ~ ~");
const std::string kComputerOpens = kEmptyBoard + drawing("~ ~ ~ / ~ ~ ~ / ~ ~ X") + kHeading;
const std::string kHumanOpens = kEmptyBoard + kHeading;

TEST(ComputerFirst, PlaysXAndOpensInTheLastCell) {
  const test::Run run = test::run_game({"--first=computer"}, "1 1\n");
  EXPECT_EQ(run.out, kBanner + kComputerOpens + kColumn + drawing("O ~ ~ / ~ ~ ~ / ~ ~ X") +
                         drawing("O ~ ~ / ~ ~ ~ / X ~ X") + kHeading + kEnded);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
}

TEST(ComputerFirst, WinsAndIsNamedAsTheComputer) {
  const test::Run run = test::run_game({"--first=computer"}, "1 1\n3 2\n2 3\n");
  EXPECT_TRUE(run.out.ends_with(drawing("O ~ X / ~ ~ O / X O X") +
                                drawing("O ~ X / ~ X O / X O X") + "\nComputer won.\n"))
      << run.out;
  EXPECT_EQ(run.exit_code, 0);
}

// The line above each game of a match, from its empty line to its line break.
std::string heading(int game, int games, const std::string& sides) {
  return "\nGame " + std::to_string(game) + " of " + std::to_string(games) + sides + "\n";
}
const std::string kHumanX = ": you play X and move first.";
const std::string kComputerX = ": you play O; the computer moves first.";

// Against the computer the first move alternates: game 1 as --first says, then the
// other side, and so on. The banner comes once; every game starts from the empty board,
// below a heading that says which game it is and who plays what.
struct MatchCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<bool> human_opens;
};

class Match : public testing::TestWithParam<MatchCase> {};

TEST_P(Match, AlternatesTheFirstMoveAndKeepsTheScore) {
  const MatchCase& c = GetParam();
  const test::Run run = test::run_game(c.args, first_free_cells(40));
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(count(run.out, kBanner), 1U);
  const auto games = static_cast<int>(c.human_opens.size());

  std::size_t at = kBanner.size();
  int computer_wins = 0;
  int draws = 0;
  for (int game = 1; game <= games; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    const bool human_opens = c.human_opens[game - 1];
    const std::string opening = heading(game, games, human_opens ? kHumanX : kComputerX) +
                                (human_opens ? kHumanOpens : kComputerOpens);
    ASSERT_EQ(run.out.compare(at, opening.size(), opening), 0) << run.out.substr(at, 200);
    const std::size_t end = run.out.find("Score after ", at);
    ASSERT_NE(end, std::string::npos);
    const std::string result = run.out.substr(0, end);
    computer_wins += result.ends_with("\nComputer won.\n") ? 1 : 0;
    draws += result.ends_with("\nDRAW\n") ? 1 : 0;
    ASSERT_FALSE(result.ends_with("\nPlayer won.\n")) << "the computer never loses";
    const std::string score = "Score after " + std::to_string(game) + " of " +
                              std::to_string(games) + " games: Player 0, Computer " +
                              std::to_string(computer_wins) + ", draws " + std::to_string(draws) +
                              ".\n";
    ASSERT_EQ(run.out.compare(end, score.size(), score), 0) << run.out.substr(end, 80);
    at = end + score.size();
  }
  EXPECT_EQ(at, run.out.size()) << "nothing after the last score";
  EXPECT_EQ(computer_wins + draws, games);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, Match,
    testing::Values(MatchCase{"HumanFirst", {"--games=3"}, {true, false, true}},
                    MatchCase{"ComputerFirst",
                              {"--games", "4", "--first=computer"},
                              {false, true, false, true}}),
    test::CaseName());

// The end of input in the middle of a match ends it with the score of the games finished.
TEST(Match, EndsAtTheEndOfInputWithStatusOneAndTheScore) {
  const test::Run run = test::run_game({"--games=5"}, "2 2\n1 1\n3 2\n2 1\n1 3\n");
  EXPECT_EQ(run.exit_code, 1);
  const std::string score = "Score after 1 of 5 games: Player 0, Computer 0, draws 1.\n";
  EXPECT_TRUE(run.out.ends_with("\nDRAW\n" + score + heading(2, 5, kComputerX) + kComputerOpens +
                                kEnded + score))
      << run.out;
  EXPECT_EQ(run.err, "");

  const test::Run first = test::run_game({"--games=2", "--first=computer"}, "");
  EXPECT_EQ(first.out, kBanner + heading(1, 2, kComputerX) + kComputerOpens + kEnded +
                           "Score after 0 of 2 games: Player 0, Computer 0, draws 0.\n");
  EXPECT_EQ(first.exit_code, 1);
}

// A single game has no heading, whether --games says 1 or nothing.
TEST(Match, OfOneGameHasNoHeading) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--games=1", "--first=computer"},
        std::vector<std::string>{"--first=computer"}}) {
    const test::Run run = test::run_game(args, "");
    EXPECT_EQ(run.out, kBanner + kComputerOpens + kEnded);
  }
}

const std::string kHeadingX = "\nPlayer X, please enter position of your move.\nEnter row:   ";
const std::string kHeadingO = "\nPlayer O, please enter position of your move.\nEnter row:   ";

TEST(TwoPlayers, TakeTurnsAndTheWinnerIsNamedByMark) {
  const test::Run run = test::run_game({"--two-players"}, "1 1\n2 1\n1 2\n2 2\n1 3\n");
  EXPECT_EQ(run.out, kBanner + kEmptyBoard + kHeadingX + kColumn +
                         drawing("X ~ ~ / ~ ~ ~ / ~ ~ ~") + kHeadingO + kColumn +
                         drawing("X ~ ~ / O ~ ~ / ~ ~ ~") + kHeadingX + kColumn +
                         drawing("X X ~ / O ~ ~ / ~ ~ ~") + kHeadingO + kColumn +
                         drawing("X X ~ / O O ~ / ~ ~ ~") + kHeadingX + kColumn +
                         drawing("X X X / O O ~ / ~ ~ ~") + "\nPlayer X won.\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

TEST(TwoPlayers, EndInEachOfTheThreeWaysAndKeepTheScore) {
  // Each game below a heading that gives its number alone: X always moves first.
  const std::string x_wins = "1 1\n2 1\n1 2\n2 2\n1 3\n";
  const std::string o_wins = "1 1\n2 1\n1 2\n2 2\n3 3\n2 3\n";
  const std::string drawn = "2 2\n1 1\n3 2\n1 2\n1 3\n3 1\n2 1\n2 3\n3 3\n";
  const test::Run run = test::run_game({"--two-players", "--games=3"}, x_wins + o_wins + drawn);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find(drawing("X X X / O O ~ / ~ ~ ~") +
                         "\nPlayer X won.\nScore after 1 of 3 games: Player X 1, Player O 0, "
                         "draws 0.\n" +
                         heading(2, 3, ".") + kEmptyBoard + kHeadingX),
            std::string::npos);
  EXPECT_NE(run.out.find(drawing("X X ~ / O O O / ~ ~ X") +
                         "\nPlayer O won.\nScore after 2 of 3 games: Player X 1, Player O 1, "
                         "draws 0.\n" +
                         heading(3, 3, ".") + kEmptyBoard + kHeadingX),
            std::string::npos);
  EXPECT_TRUE(run.out.ends_with(drawing("O O X / X X O / O X X") +
                                "\nDRAW\nScore after 3 of 3 games: Player X 1, Player O 1, "
                                "draws 1.\n"));
  EXPECT_TRUE(run.out.starts_with(kBanner + heading(1, 3, ".") + kEmptyBoard + kHeadingX));
  EXPECT_EQ(count(run.out, "\nPlease enter position"), 0U) << "every heading names the player";
}

// The coach's line stands below the drawing of the computer's reply, before the next
// heading; without --coach the game is the same, less that line.
TEST(Coach, SpeaksBelowTheReplyAndOnlyWhenAsked) {
  const std::string input = "2 1\n1 1\n";
  const std::string line =
      "\nCoach: Your move lets the opponent win: row 3, column 3 would have drawn.";
  const std::string reply = drawing("X ~ ~ / X ~ ~ / O ~ O");
  const test::Run coached = test::run_game({"--coach"}, input);
  EXPECT_EQ(coached.out.substr(coached.out.size() - (reply + line + kHeading + kEnded).size()),
            reply + line + kHeading + kEnded);
  EXPECT_EQ(count(coached.out, "Coach: "), 1U);

  const test::Run plain = test::run_game(input);
  std::string without = coached.out;
  without.erase(without.find(line), line.size());
  EXPECT_EQ(plain.out, without);
  EXPECT_EQ(plain.exit_code, coached.exit_code);
}

TEST(Coach, SpeaksBeforeTheAnnouncement) {
  const test::Run run = test::run_game({"--coach"}, "1 1\n1 2\n3 3\n");
  EXPECT_TRUE(
      run.out.ends_with(drawing("X X O / ~ O ~ / O ~ X") +
                        "\nCoach: Your move lets the opponent win: row 3, column 1 would have "
                        "drawn.\nComputer won.\n"))
      << run.out;
}

TEST(Coach, SpeaksForEachOfTwoPlayers) {
  const test::Run run =
      test::run_game({"--two-players", "--coach"}, "1 1\n2 1\n3 3\n2 2\n1 3\n2 3\n");
  const std::vector<std::string> expected{
      drawing("X ~ ~ / O ~ ~ / ~ ~ ~") +
          "\nCoach: Player O's move lets the opponent win: row 2, column 2 would have drawn." +
          kHeadingX,
      drawing("X ~ ~ / O ~ ~ / ~ ~ X") +
          "\nCoach: Player X's move misses a win: row 2, column 2 would have won." + kHeadingO,
      drawing("X ~ X / O O ~ / ~ ~ X") +
          "\nCoach: Player X's move lets the opponent win: row 2, column 3 would have drawn." +
          kHeadingO};
  for (const std::string& part : expected) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(count(run.out, "Coach: "), expected.size()) << "the best moves get no line";
  EXPECT_TRUE(run.out.ends_with(drawing("X ~ X / O O O / ~ ~ X") + "\nPlayer O won.\n"));
}

// The same seed and the same moves give the same game; other seeds give other games.
TEST(Seed, RepeatsAGameAndOtherSeedsPlayOthers) {
  const std::string input = first_free_cells(20);
  for (const char* level : {"--level=easy", "--level=medium"}) {
    SCOPED_TRACE(level);
    const test::Run once = test::run_game({level, "--seed=42"}, input);
    const test::Run again = test::run_game({level, "--seed=42"}, input);
    ASSERT_EQ(once.exit_code, 0);
    EXPECT_EQ(once.out, again.out);
    std::set<std::string> games{once.out};
    for (int seed = 1; seed <= 6; ++seed) {
      games.insert(test::run_game({level, "--seed=" + std::to_string(seed)}, input).out);
    }
    EXPECT_GE(games.size(), 3U);
  }
}

// A seed plays the same game on every build: the easier levels' choices are pinned here
// for a few seeds, against a player who always takes the first free cell.
struct SeedCase {
  const char* name;
  std::vector<std::string> args;
  const char* final_board;
  std::string result;
};

class SeededGame : public testing::TestWithParam<SeedCase> {};

TEST_P(SeededGame, EndsOnThePinnedBoard) {
  const SeedCase& c = GetParam();
  const test::Run run = test::run_game(c.args, first_free_cells(20));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.ends_with(drawing(c.final_board) + "\n" + c.result + "\n")) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, SeededGame,
    testing::Values(
        SeedCase{"Easy1", {"--level=easy", "--seed=1"}, "X O X / O X X / O O X", "Player won."},
        SeedCase{"Easy42", {"--level=easy", "--seed=42"}, "X X X / ~ O ~ / ~ O ~", "Player won."},
        SeedCase{
            "Medium7", {"--level=medium", "--seed=7"}, "X X O / X ~ O / ~ ~ O", "Computer won."},
        SeedCase{
            "Medium42", {"--level=medium", "--seed=42"}, "X X O / X X ~ / O O O", "Computer won."}),
    test::CaseName());

// Reading standard input fails: it is not taken for its end.
TEST(ReadError, SaysWhyAndEndsWithStatusOne) {
  const test::Run run = test::run_program({"bash", "-c", "exec \"$0\" </", test::game_path()}, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "tictactoe: read error: Is a directory\n");
  EXPECT_EQ(run.out.find("Input ended"), std::string::npos);
  EXPECT_TRUE(run.out.starts_with(kFirstScreen)) << run.out;
}

// Output that cannot be written ends the game at once, with one line on standard error.
struct WriteErrorCase {
  const char* name;
  const char* redirection;
  std::vector<std::string> args;
  std::string reason;
};

class WriteError : public testing::TestWithParam<WriteErrorCase> {};

TEST_P(WriteError, StopsWithStatusThreeAndSaysWhy) {
  const WriteErrorCase& c = GetParam();
  std::vector<std::string> command{"bash", "-c", std::string("exec \"$0\" \"$@\" ") + c.redirection,
                                   test::game_path()};
  command.insert(command.end(), c.args.begin(), c.args.end());
  const test::Run run = test::run_program(command, "2 2\n1 1\n3 2\n2 1\n1 3\n");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "tictactoe: write error: " + c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, WriteError,
    testing::Values(
        WriteErrorCase{"Closed", ">&-", {}, "Bad file descriptor"},
        WriteErrorCase{"FullDisk", ">/dev/full", {}, "No space left on device"},
        WriteErrorCase{
            "FullDiskInAMatch", ">/dev/full", {"--games=3", "--coach"}, "No space left on device"},
        WriteErrorCase{"HelpToAFullDisk", ">/dev/full", {"--help"}, "No space left on device"},
        WriteErrorCase{"SolveClosed", ">&-", {"--solve"}, "Bad file descriptor"},
        WriteErrorCase{"SolveToAFullDisk",
                       ">/dev/full",
                       {"--solve", "--size=3x4", "--line=3"},
                       "No space left on device"}),
    test::CaseName());

// Other boards in the line mode: one cell a column, numbers from 1 to the side asked for.

std::string wrong_from(int last) {
  return "\nWrong number. Please enter a number from 1 to " + std::to_string(last) + ".";
}

// A 4x4 game against the computer: refusals name 1 to 4, every drawing has four columns,
// and the perfect level, which never loses there, ends it.
TEST(OtherBoard, PlaysFourByFourAgainstTheComputer) {
  const test::Run run = test::run_game({"--size=4"}, "5\n1 0\n5\n1\n" + first_free_cells(16, 4, 4));
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  const std::string opening = kBanner + rule_said("4 in a row wins.") + empty_drawing(4, 4) +
                              kHeading + wrong_from(4) + kHeading + kColumn + wrong_from(4) +
                              kColumn + wrong_from(4) + kColumn +
                              drawing("X ~ ~ ~ / ~ ~ ~ ~ / ~ ~ ~ ~ / ~ ~ ~ ~");
  EXPECT_TRUE(run.out.starts_with(opening)) << run.out;
  EXPECT_TRUE(run.out.ends_with("\nComputer won.\n") || run.out.ends_with("\nDRAW\n")) << run.out;

  std::istringstream lines(run.out);
  int rules = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  ---")) {
      EXPECT_EQ(line, "  ---+---+---+---");
      ++rules;
    } else if (line.find('|') != std::string::npos) {
      EXPECT_TRUE(line.size() > 2 && line[0] >= '1' && line[0] <= '4' && line[1] == ' ' &&
                  is_row_of_four(line.substr(2)))
          << line;
    }
  }
  EXPECT_EQ(rules % 3, 0);
  EXPECT_GE(rules, 3 * 8) << "a drawing after each of at least seven moves";
}

// A wrong row names the range of the rows, a wrong column that of the columns; on 3x3, misère
// or not, the refusal keeps its usual words.
struct RangeCase {
  const char* name;
  std::vector<std::string> args;
  int rows;
  int columns;
  std::string wrong_row;
  std::string wrong_column;
  std::string rule;  // said above the board
};

class WrongNumber : public testing::TestWithParam<RangeCase> {};

TEST_P(WrongNumber, NamesTheRangeOfWhatIsAsked) {
  const RangeCase& c = GetParam();
  const std::string row_out = std::to_string(c.rows + 1);
  const std::string column_out = std::to_string(c.columns + 1);
  const test::Run run = test::run_game(c.args, row_out + "\n1\n" + column_out + "\n0\n");
  EXPECT_EQ(run.out, kBanner + c.rule + empty_drawing(c.rows, c.columns) + kHeading + c.wrong_row +
                         kHeading + kColumn + c.wrong_column + kColumn + c.wrong_column + kColumn +
                         kEnded);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
}

INSTANTIATE_TEST_SUITE_P(
    Boards, WrongNumber,
    testing::Values(RangeCase{"ThreeByFive",
                              {"--size=3x5"},
                              3,
                              5,
                              wrong_from(3),
                              wrong_from(5),
                              rule_said("3 in a row wins.")},
                    RangeCase{"FourByFive",
                              {"--size=4x5"},
                              4,
                              5,
                              wrong_from(4),
                              wrong_from(5),
                              rule_said("4 in a row wins.")},
                    RangeCase{"SixByThree",
                              {"--size=6x3"},
                              6,
                              3,
                              wrong_from(6),
                              wrong_from(3),
                              rule_said("3 in a row wins.")},
                    RangeCase{"EightByEight",
                              {"--size=8"},
                              8,
                              8,
                              wrong_from(8),
                              wrong_from(8),
                              rule_said("5 in a row wins.")},
                    RangeCase{"Misere", {"--size=3", "--misere"}, 3, 3, kWrong, kWrong, ""}),
    test::CaseName());

// The rule is said once, above the first board of the game, on any board but 3x3; the
// boards that follow keep their numbers. The 3x3 boards, misère or not, say nothing more.
struct RuleCase {
  const char* name;
  std::vector<std::string> args;
  int rows;
  int columns;
  std::string rule;  // said above the first board, or nothing
};

class RuleOfTheGame : public testing::TestWithParam<RuleCase> {};

TEST_P(RuleOfTheGame, IsSaidOnceAboveTheFirstBoard) {
  const RuleCase& c = GetParam();
  std::vector<std::string> args = c.args;
  args.emplace_back("--two-players");
  const test::Run run = test::run_game(args, "1 1\n2 2\n");
  EXPECT_EQ(run.exit_code, 1);
  const std::string said = c.rule.empty() ? "" : rule_said(c.rule);
  EXPECT_TRUE(run.out.starts_with(kBanner + said + empty_drawing(c.rows, c.columns) +
                                  "\nPlayer X, please enter position of your move.\n"))
      << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '|') / (c.columns - 1),
            3 * c.rows)  // three boards
      << run.out;
  const std::size_t first = run.out.find(" in a row ");
  EXPECT_EQ(first == std::string::npos, c.rule.empty()) << run.out;
  if (first != std::string::npos) {
    EXPECT_EQ(run.out.find(" in a row ", first + 1), std::string::npos) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, RuleOfTheGame,
    testing::Values(
        RuleCase{"FourByFour", {"--size=4"}, 4, 4, "4 in a row wins."},
        RuleCase{
            "MisereFourByFour", {"--size=4", "--line=3", "--misere"}, 4, 4, "3 in a row loses."},
        RuleCase{"ThreeBySeven", {"--size=3x7", "--line=5"}, 3, 7, "5 in a row wins."},
        RuleCase{"EightByThree", {"--size=8x3"}, 8, 3, "3 in a row wins."},
        RuleCase{"MisereThreeByThree", {"--size=3", "--misere"}, 3, 3, ""},
        RuleCase{"ThreeByThreeSpelledOut", {"--size=3x3", "--line=3"}, 3, 3, ""}),
    test::CaseName());

// In misère the side that completes a line loses: X's row wins for O.
TEST(Misere, TheOtherSideOfTheLineWins) {
  const test::Run run =
      test::run_game({"--size=3", "--misere", "--two-players"}, "1 1\n2 1\n1 2\n2 2\n1 3\n");
  EXPECT_EQ(run.out, kBanner + kEmptyBoard + kHeadingX + kColumn +
                         drawing("X ~ ~ / ~ ~ ~ / ~ ~ ~") + kHeadingO + kColumn +
                         drawing("X ~ ~ / O ~ ~ / ~ ~ ~") + kHeadingX + kColumn +
                         drawing("X X ~ / O ~ ~ / ~ ~ ~") + kHeadingO + kColumn +
                         drawing("X X ~ / O O ~ / ~ ~ ~") + kHeadingX + kColumn +
                         drawing("X X X / O O ~ / ~ ~ ~") + "\nPlayer O won.\n");
  EXPECT_EQ(run.exit_code, 0);
}

// The mark that has three in a row on the 3x3 board drawn last in `out`, or ' '.
char mark_with_a_line(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream text(out);
  for (std::string line; std::getline(text, line);) {
    lines.push_back(line);
  }
  if (lines.size() < 7) {
    return '?';
  }
  const std::size_t top = lines.size() - 7;  // three rows, two rules, an empty line, a result
  const auto at = [&](int row, int column) { return lines[top + 2 * row].at(1 + 4 * column); };
  for (const char mark : {'X', 'O'}) {
    const auto has = [&](int row, int column) { return at(row, column) == mark; };
    bool line = (has(0, 0) && has(1, 1) && has(2, 2)) || (has(0, 2) && has(1, 1) && has(2, 0));
    for (int i = 0; i < 3; ++i) {
      line = line || (has(i, 0) && has(i, 1) && has(i, 2)) || (has(0, i) && has(1, i) && has(2, i));
    }
    if (line) {
      return mark;
    }
  }
  return ' ';
}

// Against the computer, whoever makes a line has lost: the words follow the board.
TEST(Misere, AgainstTheComputerTheOneWhoMakesALineLoses) {
  std::set<std::string> results;
  for (const char* first : {"--first=human", "--first=computer"}) {
    for (int seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string(first) + " seed " + std::to_string(seed));
      const test::Run run =
          test::run_game({"--misere", "--level=easy", first, "--seed=" + std::to_string(seed)},
                         first_free_cells(9));
      ASSERT_EQ(run.exit_code, 0);
      const char human = std::string(first) == "--first=human" ? 'X' : 'O';
      const char line = mark_with_a_line(run.out);
      std::string result = "DRAW";
      if (line != ' ') {
        result = line == human ? "Computer won." : "Player won.";
      }
      EXPECT_TRUE(run.out.ends_with("\n\n" + result + "\n")) << run.out;
      results.insert(result);
    }
  }
  EXPECT_TRUE(results.contains("Player won.") && results.contains("Computer won."));
}

// --solve proves the empty board's value and says it, then what the search took; through a
// pipe nothing goes to standard error.
struct SolveCase {
  const char* name;
  std::vector<std::string> args;
  std::string verdict;
};

class Solve : public testing::TestWithParam<SolveCase> {};

TEST_P(Solve, WritesTheVerdictAndTheSearch) {
  const SolveCase& c = GetParam();
  std::vector<std::string> args{"--solve"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const test::Run run = test::run_game(args, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(run.out.starts_with(c.verdict + "\n")) << run.out;
  EXPECT_TRUE(
      test::matches(run.out.substr(c.verdict.size() + 1), "Searched # positions in #.# seconds.\n"))
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Solve,
    testing::Values(SolveCase{"Default", {"--size=3"}, "Draw with perfect play."},
                    SolveCase{
                        "ThreeByFour", {"--size=3x4", "--line=3"}, "X wins with perfect play."},
                    SolveCase{"Misere", {"--size=3", "--misere"}, "Draw with perfect play."}),
    test::CaseName());

}  // namespace
}  // namespace ttt
