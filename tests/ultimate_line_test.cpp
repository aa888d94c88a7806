// The line front end on the ultimate board: the grid with its closed boards and where to
// play said under it, moves refused outside the boards allowed, whole games through a pipe
// between two players and against the computer, and the replay's and the review's words.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "coach.hpp"
#include "game.hpp"
#include "line_board.hpp"
#include "match.hpp"
#include "record.hpp"
#include "replay.hpp"
#include "review.hpp"
#include "support.hpp"
#include "ultimate.hpp"
#include "ultimate_engine.hpp"
#include "variant.hpp"
#include "words.hpp"

namespace ttt {
namespace {

using test::in_order;

const std::string kBanner = "This is TIC TAC TOE game.\n";
const std::string kRule = "\nUltimate board, 3 small boards in a row win.\n";
const std::string kPlayerX = "\nPlayer X, please enter position of your move.\nEnter row:   ";
const std::string kPlayerO = "\nPlayer O, please enter position of your move.\nEnter row:   ";
const std::string kEnded = "\nInput ended. Game abandoned.\n";
const std::string kNumbers = "   1   2   3   4   5   6   7   8   9\n";

// The grid's cell at (row, column), both from 1 as a player types them.
constexpr int at(int row, int column) { return (row - 1) * kUltimateSide + column - 1; }

const std::string kEmptyGrid = kNumbers +
                               "1  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ---+---+---#---+---+---#---+---+---\n"
                               "2  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ---+---+---#---+---+---#---+---+---\n"
                               "3  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ===#===#===#===#===#===#===#===#===\n"
                               "4  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ---+---+---#---+---+---#---+---+---\n"
                               "5  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ---+---+---#---+---+---#---+---+---\n"
                               "6  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ===#===#===#===#===#===#===#===#===\n"
                               "7  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ---+---+---#---+---+---#---+---+---\n"
                               "8  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                               "  ---+---+---#---+---+---#---+---+---\n"
                               "9  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n";

TEST(UltimateLine, SaysTheBoardAboveTheGridAndWhereToPlayBelowIt) {
  const test::Run run = test::run_game({"--ultimate", "--two-players"}, "");
  EXPECT_EQ(run.out, kBanner + kRule + "\n" + kEmptyGrid + "\nPlay in any open board.\n" +
                         kPlayerX + kEnded);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
}

// A two-player game, typed as rows and columns: X takes the middle column of the top-left
// board (moves 1, 3, 5), and O, sent back to the closed top-left board at move 6, sends X
// anywhere; X, refused in the board it won, takes the top board's middle column and last
// the top-right board's, while O wins the bottom and middle boards' top rows.
constexpr const char* kXWinsTheTopRow =
    "2 2\n4 4\n1 2\n1 4\n3 2\n7 4\n"
    "1 1\n"  // refused: the top-left board is won
    "2 5\n4 5\n3 5\n7 5\n1 5\n7 6\n2 8\n4 6\n1 8\n7 3\n3 8\n";

TEST(UltimateLine, TwoPlayersPlayToThreeWonBoardsInARow) {
  const test::Run run = test::run_game({"--ultimate", "--two-players"}, kXWinsTheTopRow);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(in_order(
      run.out,
      {kRule, "\nPlay in any open board.\n" + kPlayerX + "Enter column:   \n",
       // After X's first move, in the middle of the top-left board.
       "2  ~ | X | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n", "\nPlay in the middle board.\n" + kPlayerO,
       // Move 5 wins the top-left board and sends O to the bottom one.
       "3  ~ | X | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n",
       "\n\nX won the top-left board.\nPlay in the bottom board.\n" + kPlayerO,
       // Move 6 sends X to the closed board: any open one will do, but not that one.
       "\n\nX won the top-left board.\nPlay in any open board.\n" + kPlayerX,
       "Enter column:   \nThat cell is in the top-left board, which X won: play in any open "
       "board." +
           kPlayerX,
       "\nX won the top-left and top boards.\nO won the bottom board.\n"
       "Play in the top-right board.\n" +
           kPlayerX}));
  const std::string end = kNumbers +
                          "1  ~ | X | ~ # O | X | ~ # ~ | X | ~ \n"
                          "  ---+---+---#---+---+---#---+---+---\n"
                          "2  ~ | X | ~ # ~ | X | ~ # ~ | X | ~ \n"
                          "  ---+---+---#---+---+---#---+---+---\n"
                          "3  ~ | X | ~ # ~ | X | ~ # ~ | X | ~ \n"
                          "  ===#===#===#===#===#===#===#===#===\n"
                          "4  ~ | ~ | ~ # O | O | O # ~ | ~ | ~ \n"
                          "  ---+---+---#---+---+---#---+---+---\n"
                          "5  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                          "  ---+---+---#---+---+---#---+---+---\n"
                          "6  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                          "  ===#===#===#===#===#===#===#===#===\n"
                          "7  ~ | ~ | O # O | O | O # ~ | ~ | ~ \n"
                          "  ---+---+---#---+---+---#---+---+---\n"
                          "8  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                          "  ---+---+---#---+---+---#---+---+---\n"
                          "9  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | ~ \n"
                          "\n"
                          "X won the top-left, top and top-right boards.\n"
                          "O won the middle and bottom boards.\n"
                          "\nPlayer X won.\n";
  EXPECT_TRUE(run.out.ends_with("Enter column:   \n" + end)) << run.out;
}

struct RefusalCase {
  const char* name;
  std::string input;
  std::string said;  // from the last prompt answered to the prompt asked next
};

class UltimateRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(UltimateRefusal, SaysWhyAndAsksAgain) {
  const RefusalCase& c = GetParam();
  const test::Run run = test::run_game({"--ultimate", "--two-players"}, c.input);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(in_order(run.out, {c.said, kEnded}));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, UltimateRefusal,
    testing::Values(
        // X's middle cell sends O to the middle board.
        RefusalCase{"OutsideTheBoardSentTo", "5 5\n1 1\n",
                    "Enter column:   \nThat cell is in the top-left board: play in the middle "
                    "board." +
                        kPlayerO},
        RefusalCase{"InTheRightBoardButTaken", "5 5\n5 5\n",
                    "Enter column:   \nThis place was already taken." + kPlayerO},
        // Numbers as on a 9 x 9 board: a wrong row goes back to the heading, a wrong column
        // asks for the column again.
        RefusalCase{"RowPastTheGrid", "10\n",
                    "Enter row:   \nWrong number. Please enter a number from 1 to 9." + kPlayerX},
        RefusalCase{"ColumnBeforeIt", "9 0\n",
                    "Enter column:   \nWrong number. Please enter a number from 1 to 9."
                    "Enter column:   "}),
    test::CaseName());

TEST(UltimateLine, TakesTwoNumbersOnOneLineAsTwoLines) {
  const std::vector<std::string> args{"--ultimate", "--two-players"};
  const test::Run one_line = test::run_game(args, "1 9\n3 7\n");
  EXPECT_EQ(one_line.out, test::run_game(args, "1\n9\n3\n7\n").out);
  EXPECT_TRUE(in_order(
      one_line.out, {"1  ~ | ~ | ~ # ~ | ~ | ~ # ~ | ~ | X \n", "\nPlay in the top-right board.\n",
                     "3  ~ | ~ | ~ # ~ | ~ | ~ # O | ~ | ~ \n",
                     "\nPlay in the bottom-left board.\n" + kPlayerX}));
}

// The grids drawn in `transcript`, oldest first, each as its 81 marks row by row.
std::vector<std::string> grids_in(const std::string& transcript) {
  std::vector<std::string> grids;
  for (std::size_t found = transcript.find(kNumbers); found != std::string::npos;
       found = transcript.find(kNumbers, found + 1)) {
    std::istringstream lines(transcript.substr(found + kNumbers.size()));
    std::string grid;
    std::string line;
    for (int row = 0; row < kUltimateSide && std::getline(lines, line); ++row) {
      for (int column = 0; column < kUltimateSide; ++column) {
        grid += line.at(static_cast<std::size_t>(3 + 4 * column));
      }
      std::getline(lines, line);  // the rule below the row
    }
    grids.push_back(grid);
  }
  return grids;
}

// Checks that each grid of `grids` adds one mark to the one before (a new game starting
// from the empty grid), each the side to move's in a cell the rules allowed; the games'
// last boards.
std::vector<UltimateBoard> check_games(const std::vector<std::string>& grids) {
  std::vector<UltimateBoard> games;
  std::string before;
  for (const std::string& grid : grids) {
    if (grid == std::string(kUltimateCells, kEmpty) || before.empty()) {
      games.emplace_back();
    } else if (grid != before) {
      std::vector<int> changed;
      for (int cell = 0; cell < kUltimateCells; ++cell) {
        if (grid[static_cast<std::size_t>(cell)] != before[static_cast<std::size_t>(cell)]) {
          changed.push_back(cell);
        }
      }
      UltimateBoard& board = games.back();
      EXPECT_EQ(changed.size(), 1U) << grid;
      if (changed.size() == 1) {
        const int cell = changed.front();
        EXPECT_TRUE(board.legal(cell)) << "move " << board.moves + 1 << ", cell " << cell;
        EXPECT_EQ(grid[static_cast<std::size_t>(cell)], board.to_move());
        board.play(cell);
      }
    }
    before = grid;
  }
  return games;
}

// Every cell of the grid, a line each as row and column, from the first, `times` over:
// enough to end any game, the cells not allowed refused on the way.
std::string every_cell(int times) {
  std::string input;
  for (int time = 0; time < times; ++time) {
    for (int row = 1; row <= kUltimateSide; ++row) {
      for (int column = 1; column <= kUltimateSide; ++column) {
        input += std::to_string(row) + ' ' + std::to_string(column) + '\n';
      }
    }
  }
  return input;
}

// The result that ends a game against the computer, said after `board`.
std::string result_of(const UltimateBoard& board, char human) {
  if (board.winner() == kNoMark) {
    return "\nDRAW\n";
  }
  return board.winner() == human ? "\nPlayer won.\n" : "\nComputer won.\n";
}

TEST(UltimateLine, PlaysAMatchAgainstTheComputerByTheRules) {
  const std::vector<std::string> args{"--ultimate", "--games=2", "--level=easy", "--seed=11"};
  const std::string input = "5 5\n" + every_cell(90);
  const test::Run run = test::run_game(args, input);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(in_order(run.out, {"\nGame 1 of 2: you play X and move first.\n", kRule,
                                 // The computer is sent to the middle board too.
                                 "5  ~ | ~ | ~ # ~ | X | ~ # ~ | ~ | ~ \n",
                                 "\nPlay in the middle board.\n\n", "Score after 1 of 2 games",
                                 "\nGame 2 of 2: you play O; the computer moves first.\n", kRule,
                                 "Score after 2 of 2 games"}));
  const std::vector<UltimateBoard> games = check_games(grids_in(run.out));
  ASSERT_EQ(games.size(), 2U);
  EXPECT_TRUE(games[0].over());
  EXPECT_TRUE(games[1].over());
  EXPECT_TRUE(in_order(run.out, {result_of(games[0], kMarkX), result_of(games[1], kMarkO)}));
  // The same seed, the same match.
  EXPECT_EQ(test::run_game(args, input).out, run.out);
}

TEST(UltimateLine, TheComputerOpensAtThePerfectLevel) {
  const test::Run run = test::run_game(
      {"--ultimate", "--first=computer", "--vary", "--seed=3", "--think=0.1"}, every_cell(1));
  // However far the moves typed take the game.
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.exit_code == 1 ? run.out.ends_with(kEnded) : run.exit_code == 0) << run.out;
  const std::vector<std::string> grids = grids_in(run.out);
  ASSERT_GE(grids.size(), 3U);
  EXPECT_EQ(grids[0], std::string(kUltimateCells, kEmpty));
  EXPECT_EQ(std::ranges::count(grids[1], kMarkX), 1) << "the opening is drawn first";
  EXPECT_TRUE(
      in_order(run.out, {kRule, "\nPlay in the ", "\nPlease enter position of your move.\n"}));
  const std::vector<UltimateBoard> games = check_games(grids);
  ASSERT_EQ(games.size(), 1U);
  EXPECT_GE(games[0].moves, 2);
}

TEST(UltimateWords, NameTheClosedBoardsAndWhyACellIsRefused) {
  UltimateBoard board;
  EXPECT_TRUE(closed_boards_lines(board).empty());
  board.x_won = 0b000'010'001;  // top-left and middle
  board.o_won = 0b000'100'000;  // right
  board.full = 0b010'000'000;   // bottom
  board.sent_to = 7;            // the full board: any open one
  EXPECT_EQ(closed_boards_lines(board),
            (std::vector<std::string>{"X won the top-left and middle boards.",
                                      "O won the right board.", "The bottom board is full."}));
  EXPECT_EQ(outside_board_text(board, at(5, 5)),
            "That cell is in the middle board, which X won: play in any open board.");
  EXPECT_EQ(outside_board_text(board, at(4, 9)),
            "That cell is in the right board, which O won: play in any open board.");
  board.sent_to = 2;
  EXPECT_EQ(outside_board_text(board, at(9, 9)),
            "That cell is in the bottom-right board: play in the top-right board.");
  board.x_won = 0b110'101'011;  // six boards, no three in a row
  board.o_won = 0;
  board.full = 0b001'000'100;
  EXPECT_EQ(closed_boards_lines(board),
            (std::vector<std::string>{
                "X won the top-left, top, left, right, bottom and bottom-right boards.",
                "The top-right and bottom-left boards are full."}));
}

TEST(UltimateWords, TheCoachNamesACellOfTheGrid) {
  const UltimateGame game;
  const Verdict verdict{game.move_code(at(2, 9)), Cost::win};
  EXPECT_EQ(coach_line(game, verdict, "Your move"),
            "Coach: Your move misses a win: row 2, column 9 would have won.");
}

// The two-player game of kXWinsTheTopRow, as a record holds it.
GameRecord top_row_record() {
  const UltimateGame game;
  GameRecord record;
  record.variant = kUltimateVariant;
  record.black = "Ann";
  record.white = "Bob";
  record.result = GameResult::black;
  for (const auto& [row, column] : std::vector<std::pair<int, int>>{{2, 2},
                                                                    {4, 4},
                                                                    {1, 2},
                                                                    {1, 4},
                                                                    {3, 2},
                                                                    {7, 4},
                                                                    {2, 5},
                                                                    {4, 5},
                                                                    {3, 5},
                                                                    {7, 5},
                                                                    {1, 5},
                                                                    {7, 6},
                                                                    {2, 8},
                                                                    {4, 6},
                                                                    {1, 8},
                                                                    {7, 3},
                                                                    {3, 8}}) {
    record.moves.push_back(game.move_code(at(row, column)));
  }
  return record;
}

TEST(UltimateReplay, NamesEachMoveOnTheGridAndSaysTheClosedBoards) {
  std::ostringstream out;
  EXPECT_TRUE(replay_game(out, top_row_record(), 1, 1, false));
  EXPECT_TRUE(in_order(
      out.str(),
      {"\nGame 1 of 1: X Ann, O Bob.\nUltimate board, 3 small boards in a row win.\n\n" +
           kEmptyGrid + "\nPlay in any open board.\n",
       "\nMove 1: X, row 2, column 2.\n", "\nPlay in the middle board.\n",
       "\nMove 5: X, row 3, column 2.\n",
       "\nX won the top-left board.\nPlay in the bottom board.\n",
       "\nMove 17: X, row 3, column 8.\n",
       "\nX won the top-left, top and top-right boards.\nO won the middle and bottom boards.\n"
       "\nResult: X won.\n"}));
  EXPECT_EQ(out.str().find("Move 18"), std::string::npos);
}

// An engine that proves what it is told, by the number of moves played: the best cell and
// its value before a move, the value after it.
class ToldEngine final : public UltimateEngine {
 public:
  std::map<std::size_t, UltimatePick> best;
  std::map<std::size_t, int> after;

  UltimatePick best_move(std::span<const int> played, const Budget& /*budget*/) override {
    const auto found = best.find(played.size());
    if (found != best.end()) {
      return found->second;
    }
    return {ultimate_moves(ultimate_board(played)).front(), std::nullopt, {}};
  }
  int level_move(std::span<const int> played, Level /*level*/,
                 std::mt19937_64& /*random*/) override {
    return ultimate_moves(ultimate_board(played)).front();
  }
  std::optional<int> proved_value(std::span<const int> played, const Budget& /*budget*/) override {
    const auto found = after.find(played.size());
    return found == after.end() ? std::nullopt : std::optional<int>(found->second);
  }
};

TEST(UltimateReview, SaysWhatEachMoveProvedDid) {
  GameRecord record = top_row_record();
  record.moves.resize(3);
  ToldEngine engine;
  // Move 1 is the best; move 2 turns O's win into a loss, row 1, column 5 the winning cell;
  // move 3 is not the best and nothing is proved after it.
  engine.best = {{0, {at(2, 2), 0, {}}}, {1, {at(4, 5), 1, {}}}, {2, {at(1, 1), 1, {}}}};
  engine.after = {{2, 1}};
  EXPECT_EQ(ultimate_review_lines(record, engine, 1.0),
            (std::vector<std::string>{
                "Move 2: O, row 4, column 4 turned a win into a loss; row 4, column 5 would "
                "have won.",
                "Move 3: X, row 1, column 2: not proved within 1 seconds whether it changed "
                "the game's value."}));
  // Every move proved as good as the best, or a lost game's.
  engine.best = {{0, {at(2, 2), 0, {}}}, {1, {at(4, 5), -1, {}}}, {2, {at(1, 1), 0, {at(1, 2)}}}};
  EXPECT_EQ(ultimate_review_lines(record, engine, 1.0), std::vector<std::string>{"No mistakes."});
  // A draw kept is no mistake; nothing proved before a move is not one proved.
  engine.best = {{0, {at(1, 1), 0, {}}}, {2, {at(1, 1), 1, {}}}};
  engine.after = {{1, 0}, {3, -1}};
  EXPECT_EQ(ultimate_review_lines(record, engine, 2.0),
            (std::vector<std::string>{"Move 2: O, row 4, column 4: not proved within 2 seconds "
                                      "whether it changed the game's value.",
                                      "No mistakes proved."}));
}

TEST(UltimateReview, WeighsARecordWithTheBoardsOwnSearch) {
  // Through review_lines, which must not reach the solver of the other boards.
  const std::vector<std::string> lines = review_lines(top_row_record(), 0.05);
  ASSERT_FALSE(lines.empty());
  for (std::size_t index = 0; index + 1 < lines.size(); ++index) {
    EXPECT_TRUE(lines[index].starts_with("Move ")) << lines[index];
  }
  EXPECT_TRUE(lines.back() == "No mistakes." || lines.back() == "No mistakes proved." ||
              lines.back().starts_with("Move "))
      << lines.back();
}

}  // namespace
}  // namespace ttt
