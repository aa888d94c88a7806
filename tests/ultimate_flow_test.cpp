// The ultimate board's records end to end through the built game: a game played and recorded,
// then replayed in lines and on the full screen, reviewed, and taken up again where it was
// left; and a game over the network between the full screen and the line mode.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "exit_status.hpp"
#include "game_process.hpp"
#include "support.hpp"
#include "tmux_server.hpp"

namespace ttt {
namespace {

using test::contents;
using test::in_order;

using test::Build;
using test::kExitReport;
using test::Lines;

const std::string kRule = "Ultimate board, 3 small boards in a row win.";
const std::string kNumbers = "   1   2   3   4   5   6   7   8   9\n";

// A cell of the grid as a player types it: row and column from 1.
struct Square {
  int row;
  int column;
};

// The typed lines of `squares`, a row and a column each.
std::string typed(const std::vector<Square>& squares) {
  std::string input;
  for (const Square square : squares) {
    input += std::to_string(square.row) + ' ' + std::to_string(square.column) + '\n';
  }
  return input;
}

// X wins the top row of small boards with move 21, row 1, column 5; O plays anywhere.
const std::vector<Square> kXWins{{1, 9}, {1, 7}, {1, 2}, {2, 4}, {6, 1}, {7, 3}, {3, 7},
                                 {7, 1}, {1, 3}, {1, 8}, {2, 6}, {4, 7}, {1, 1}, {7, 5},
                                 {1, 4}, {4, 3}, {2, 8}, {4, 6}, {1, 6}, {7, 4}, {1, 5}};

// X, with row 4, column 7 to take the middle row of boards, plays row 1, column 1 at move
// 29 instead, which sends O to the top-left board, where O wins the top row of boards.
const std::vector<Square> kXThrowsAWin{
    {4, 6}, {2, 8}, {4, 5}, {3, 4}, {7, 2}, {1, 4}, {1, 3}, {2, 9}, {6, 7}, {8, 1},
    {4, 3}, {2, 7}, {5, 2}, {6, 6}, {7, 7}, {2, 3}, {4, 8}, {3, 5}, {7, 6}, {3, 2},
    {9, 5}, {8, 4}, {6, 1}, {8, 2}, {4, 4}, {2, 1}, {4, 9}, {2, 4}, {1, 1}, {2, 2}};

// The line mode's grid of `rows`, nine marks each from the left ('~' for an empty cell).
std::string grid(const std::vector<std::string>& rows) {
  std::string drawn = kNumbers;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    drawn += std::to_string(row + 1) + " ";
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      drawn += std::string(column == 0       ? ""
                           : column % 3 == 0 ? " #"
                                             : " |") +
               " " + rows[row][column];
    }
    drawn += " \n";
    if (row + 1 < rows.size()) {
      drawn += row % 3 == 2 ? "  ===#===#===#===#===#===#===#===#===\n"
                            : "  ---+---+---#---+---+---#---+---+---\n";
    }
  }
  return drawn;
}

// How often `part` is found in `text`.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The lines of `text`.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// A folder of its own under /tmp for the records of one test, removed with them.
class Records : public test::TempFolder {
 public:
  Records() : TempFolder("tictactoe-ultimate-flow") {
    EXPECT_FALSE(path().empty()) << "no folder for the records";
  }

  // Plays `moves` as two players with --record to the file `name`, the input ending after
  // them: the record's path.
  [[nodiscard]] std::string recorded(const std::string& name,
                                     const std::vector<Square>& moves) const {
    std::string path = file(name);
    const test::Run run =
        test::run_game({"--ultimate", "--two-players", "--record=" + path}, typed(moves));
    EXPECT_EQ(run.err, "");
    return path;
  }
};

// ---------------------------------------------------------------------------------------
// --replay through a pipe.

TEST(UltimateFlow, ReplaysARecordedGameMoveByMove) {
  const Records records;
  const std::string path = records.recorded("won.sgf", kXWins);
  const test::Run run = test::run_game({"--replay=" + path}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string& out = run.out;
  EXPECT_TRUE(test::matches(out.substr(0, out.find(kNumbers)),
                            "\nGame 1 of 1, #-#-#: X Player X, O Player O.\n" + kRule + "\n\n"))
      << out;
  const std::string empty = grid(std::vector<std::string>(9, "~~~~~~~~~"));
  // Move 5 sends O to the bottom-left board.
  const std::string fifth = grid({"~X~~~~O~X", "~~~O~~~~~", "~~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~",
                                  "X~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~"});
  const std::string last = grid({"XXXXXXOOX", "~~~O~X~X~", "~~~~~~X~~", "~~O~~OO~~", "~~~~~~~~~",
                                 "X~~~~~~~~", "O~OOO~~~~", "~~~~~~~~~", "~~~~~~~~~"});
  EXPECT_TRUE(in_order(
      out, {"\n\n" + empty + "\nPlay in any open board.\n\nMove 1: X, row 1, column 9.\n\n",
            "\nPlay in the top-right board.\n\nMove 2: O, row 1, column 7.\n",
            "\nMove 5: X, row 6, column 1.\n\n" + fifth +
                "\nPlay in the bottom-left board.\n\nMove 6: O, row 7, column 3.\n",
            "\nMove 13: X, row 1, column 1.\n",
            "\nX won the top-left and top-right boards.\nPlay in any open board.\n"
            "\nMove 21: X, row 1, column 5.\n\n" +
                last + "\nX won the top-left, top and top-right boards.\n\nResult: X won.\n"}));
  EXPECT_TRUE(out.ends_with("\nResult: X won.\n")) << out;
  EXPECT_EQ(count_of(out, kNumbers), kXWins.size() + 1);
  EXPECT_EQ(count_of(out, "Play in "), kXWins.size()) << "none once the game is won";
}

TEST(UltimateFlow, ReplaysAGameLeftUnfinishedAsAbandoned) {
  const Records records;
  const std::string path = records.recorded("left.sgf", {{5, 5}, {4, 4}});
  const test::Run run = test::run_game({"--replay", path}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string board = grid({"~~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~", "~~~O~~~~~", "~~~~X~~~~",
                                  "~~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~"});
  EXPECT_TRUE(run.out.ends_with("\nMove 2: O, row 4, column 4.\n\n" + board +
                                "\nPlay in the top-left board.\n\nResult: Abandoned.\n"))
      << run.out;
}

// ---------------------------------------------------------------------------------------
// --review.

constexpr const char* kNotProved =
    ": not proved within 0.2 seconds whether it changed the game's value.";

// Passes when `lines` name moves 1, 2, ... in turn, each not proved or proved a mistake.
testing::AssertionResult each_move_in_turn(const std::vector<std::string>& lines) {
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string& line = lines[index];
    if (!line.starts_with("Move " + std::to_string(index + 1) + ": ") ||
        !(line.ends_with(kNotProved) || line.find(" turned ") != std::string::npos)) {
      return testing::AssertionFailure() << "line " << index + 1 << ": " << line;
    }
  }
  return testing::AssertionSuccess();
}

TEST(UltimateFlow, ReviewNamesTheCellThatWouldHaveKeptAProvedWin) {
  const Records records;
  const std::string path = records.recorded("thrown.sgf", kXThrowsAWin);
  ASSERT_TRUE(contents(path).find("RE[W+]") != std::string::npos) << contents(path);
  const test::Run run = test::run_game({"--review=" + path, "--think=0.2"}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GE(lines.size(), 3U) << run.out;
  EXPECT_TRUE(test::matches(lines[0], "Game 1 of 1, #-#-#: X Player X, O Player O.")) << lines[0];
  EXPECT_EQ(lines[1], kRule);
  EXPECT_EQ(
      lines.back(),
      "Move 29: X, row 1, column 1 turned a win into a loss; row 4, column 7 would have won.");
  // Before it each move is named in turn, as not proved or as proved a mistake; O's winning
  // reply, the best move, is not named at all.
  EXPECT_TRUE(each_move_in_turn({lines.begin() + 2, lines.end() - 1}));
  EXPECT_LE(lines.size(), 2U + 29U);
  EXPECT_EQ(run.out.find("No mistakes"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Move 30"), std::string::npos) << run.out;
}

TEST(UltimateFlow, ReviewSaysSoWhenNothingIsProved) {
  const Records records;
  const std::string path = records.recorded("opening.sgf", {{5, 5}, {4, 4}, {1, 1}});
  const test::Run run = test::run_game({"--review=" + path, "--think=0.2"}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 6U) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{kRule, std::string("Move 1: X, row 5, column 5") + kNotProved,
                                      std::string("Move 2: O, row 4, column 4") + kNotProved,
                                      std::string("Move 3: X, row 1, column 1") + kNotProved,
                                      "No mistakes proved."}));
}

// ---------------------------------------------------------------------------------------
// --resume.

// X takes the middle column of the top-left board with move 5, which sends O to the bottom
// board; the rest of the game, once O has played there: O sends X to the top-left board,
// which is closed, and X wins the top row of boards with move 17.
const std::vector<Square> kLeftAfterTopLeftWon{{2, 2}, {4, 4}, {1, 2}, {1, 4}, {3, 2}};
const std::vector<Square> kRestToTheTopRow{{7, 4}, {2, 5}, {4, 5}, {3, 5}, {7, 5}, {1, 5},
                                           {7, 6}, {2, 8}, {4, 6}, {1, 8}, {7, 3}, {3, 8}};
const std::string kAfterTopLeftWon =
    grid({"~X~O~~~~~", "~X~~~~~~~", "~X~~~~~~~", "~~~O~~~~~", "~~~~~~~~~", "~~~~~~~~~", "~~~~~~~~~",
          "~~~~~~~~~", "~~~~~~~~~"}) +
    "\nX won the top-left board.\n";
const std::string kPlayerX = "\nPlayer X, please enter position of your move.\nEnter row:   ";
const std::string kPlayerO = "\nPlayer O, please enter position of your move.\nEnter row:   ";

TEST(UltimateFlow, ResumesWhereTheGameWasLeftKeepingTheSendRule) {
  const Records records;
  const std::string path = records.recorded("left.sgf", kLeftAfterTopLeftWon);
  const std::string again = records.file("again.sgf");
  // O is refused outside the bottom board, X in the closed top-left board.
  const std::string input = "5 5\n" + typed({kRestToTheTopRow.front()}) + "1 1\n" +
                            typed({kRestToTheTopRow.begin() + 1, kRestToTheTopRow.end()});
  const test::Run run =
      test::run_game({"--resume=" + path, "--two-players", "--record=" + again}, input);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with(
      "This is TIC TAC TOE game.\n\n" + kRule + "\n\n" + kAfterTopLeftWon +
      "Play in the bottom board.\n" + kPlayerO +
      "Enter column:   \nThat cell is in the middle board: play in the bottom board." + kPlayerO +
      "Enter column:   \n" + kNumbers))
      << run.out;
  EXPECT_TRUE(
      in_order(run.out, {"\nX won the top-left board.\nPlay in any open board.\n" + kPlayerX +
                             "Enter column:   \nThat cell is in the top-left board, which "
                             "X won: play in any open board." +
                             kPlayerX,
                         "\nX won the top-left, top and top-right boards.\n"
                         "O won the middle and bottom boards.\n\nPlayer X won.\n"}));
  EXPECT_TRUE(run.out.ends_with("\nPlayer X won.\n")) << run.out;
  // The record of the resumed game holds the whole game, from its first move.
  EXPECT_TRUE(test::matches(contents(again),
                            "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:" TICTACTOE_VERSION
                            "]UT[1]SZ[9]RU[3 small boards in a row win]PB[Player X]PW[Player O]"
                            "DT[#-#-#]RE[B+]\n;B[bb];W[dd];B[ba];W[da];B[bc];W[dg];B[eb];W[ed];"
                            "B[ec];W[eg];B[ea];W[fg];B[hb];W[fd];B[ha];W[cg];B[hc])\n"))
      << contents(again);
}

// The marks of the grids drawn in `transcript`, oldest first, each its 81 cells row by row.
std::vector<std::string> grids_in(const std::string& transcript) {
  std::vector<std::string> grids;
  for (std::size_t found = transcript.find(kNumbers); found != std::string::npos;
       found = transcript.find(kNumbers, found + 1)) {
    const std::vector<std::string> lines = lines_of(transcript.substr(found + kNumbers.size()));
    std::string marks;
    for (std::size_t row = 0; row < 9 && 2 * row < lines.size(); ++row) {
      for (std::size_t column = 0; column < 9; ++column) {
        marks += lines[2 * row].at(3 + 4 * column);
      }
    }
    grids.push_back(marks);
  }
  return grids;
}

// The cells, from 0 row by row, whose marks differ between `before` and `after`.
std::vector<int> changed_cells(const std::string& before, const std::string& after) {
  std::vector<int> changed;
  for (std::size_t cell = 0; cell < before.size() && cell < after.size(); ++cell) {
    if (before[cell] != after[cell]) {
      changed.push_back(static_cast<int>(cell));
    }
  }
  return changed;
}

// The computer, taking up O's seat, is held to the board the record's last move sent to.
TEST(UltimateFlow, TheComputerPlaysOnInTheBoardItWasSentTo) {
  const Records records;
  const std::string path = records.recorded("left.sgf", kLeftAfterTopLeftWon);
  const test::Run run = test::run_game({"--resume=" + path, "--think=0.1"}, "");
  EXPECT_EQ(run.exit_code, kInputEnded) << run.err;
  const std::vector<std::string> grids = grids_in(run.out);
  ASSERT_EQ(grids.size(), 2U) << run.out;
  const std::vector<int> changed = changed_cells(grids[0], grids[1]);
  ASSERT_EQ(changed.size(), 1U) << run.out;
  const int row = changed[0] / 9;
  const int column = changed[0] % 9;
  EXPECT_EQ(grids[1][static_cast<std::size_t>(changed[0])], 'O');
  EXPECT_TRUE(row >= 6 && column >= 3 && column < 6)
      << "row " << row + 1 << ", column " << column + 1 << ": not the bottom board";
  EXPECT_TRUE(in_order(run.out, {"\nX won the top-left board.\nPlay in the bottom board.\n\n",
                                 "\nX won the top-left board.\nPlay in the ",
                                 "\nPlease enter position of your move.\n"}));
}

// ---------------------------------------------------------------------------------------
// In a real terminal.

// The names of the small boards, row by row.
const std::vector<std::string> kBoardNames{"top-left",    "top",    "top-right",
                                           "left",        "middle", "right",
                                           "bottom-left", "bottom", "bottom-right"};

// The small board that a move to `square` sends the opponent to.
const std::string& sent_to(Square square) {
  return kBoardNames[static_cast<std::size_t>((square.row - 1) % 3 * 3 + (square.column - 1) % 3)];
}

// A private tmux server whose window runs the game at 80 by 24, then reports its status.
class UltimateFlowTerminal : public test::TmuxTest {
 protected:
  UltimateFlowTerminal() : TmuxTest("tictactoe-ultimate-flow") {}

  void start(const std::string& options) {
    start_script(test::game_command(" " + options) + "; echo \"" + kExitReport + "$?\"; read line");
  }

  // The mark that the full screen shows at `square` in `lines` ('?' where no row is seen).
  static char mark_at(const Lines& lines, Square square) {
    const std::string label = "   " + std::to_string(square.row) + " |";
    for (const std::string& line : lines) {
      if (line.starts_with(label)) {
        const std::size_t at = line.find('|') + 2 + static_cast<std::size_t>(square.column - 1) * 4;
        return at < line.size() ? line[at] : ' ';
      }
    }
    return '?';
  }

  // Presses Enter for each move of a replay in lines from move `first` to `last`, each once
  // the move before is on screen.
  [[nodiscard]] testing::AssertionResult step(int first, int last) {
    for (int move = first; move <= last; ++move) {
      press({"Enter"});
      const testing::AssertionResult shown = wait_for_text("Move " + std::to_string(move) + ": ");
      if (!shown) {
        return shown;
      }
    }
    return testing::AssertionSuccess();
  }

  // Waits until `square` shows `mark` and a line holds `text`.
  [[nodiscard]] testing::AssertionResult wait_for(Square square, char mark,
                                                  const std::string& text) {
    return wait_until("the mark '" + std::string(1, mark) + "' on row " +
                          std::to_string(square.row) + ", column " + std::to_string(square.column) +
                          " and " + testing::PrintToString(text),
                      [&](const Lines& lines) {
                        return mark_at(lines, square) == mark && find_line(lines, text) >= 0;
                      });
  }
};

TEST_F(UltimateFlowTerminal, ReplaysARecordOnTheFullScreen) {
  const std::string path = directory() + "/won.sgf";
  ASSERT_EQ(
      test::run_game({"--ultimate", "--two-players", "--record=" + path}, typed(kXWins)).exit_code,
      0);
  start("--full-screen --replay " + test::shell_quoted(path));
  ASSERT_TRUE(wait_for_text("Before the first move, of 21."));
  EXPECT_GE(find_line(seen(), "Player X's move  Play in any open board."), 0);
  EXPECT_GE(find_line(seen(), "Game 1 of 1, "), 0);
  press({"Right", "Right", "Right", "Right", "Right"});
  ASSERT_TRUE(wait_for({6, 1}, kMarkX, "Move 5: X, row 6, column 1 (of 21)."));
  EXPECT_GE(find_line(seen(), "Player O's move  Play in the bottom-left board."), 0);
  EXPECT_EQ(mark_at(seen(), {7, 3}), ' ') << "move 6 not made yet";
  press({"End"});
  ASSERT_TRUE(wait_for({1, 5}, kMarkX, "Move 21: X, row 1, column 5 (of 21).  Result: X won."));
  EXPECT_GE(find_line(seen(), "Player X won."), 0);
  EXPECT_EQ(mark_at(seen(), {3, 2}), kMarkX) << "a won board shows its winner's mark throughout";
  EXPECT_EQ(mark_at(seen(), {4, 3}), kMarkO);
  press({"Left"});
  ASSERT_TRUE(wait_for({1, 5}, ' ', "Move 20: O, row 7, column 4 (of 21)."));
  // Sent to the top-left board, which X has won: any open board.
  EXPECT_GE(find_line(seen(), "Player X's move  Play in any open board."), 0);
  press({"Home"});
  ASSERT_TRUE(wait_for({1, 9}, ' ', "Before the first move, of 21."));
  press({"q"});
  EXPECT_EQ(exit_status(), 0);
}

// The replay in lines at a terminal of 24 lines: the grid, where the next move goes, the
// move just made and the prompt, all on screen at once.
TEST_F(UltimateFlowTerminal, ReplaysInLinesWithTheMoveAndTheGridOnScreen) {
  const std::string path = directory() + "/won.sgf";
  ASSERT_EQ(
      test::run_game({"--ultimate", "--two-players", "--record=" + path}, typed(kXWins)).exit_code,
      0);
  start("--replay " + test::shell_quoted(path));
  ASSERT_TRUE(wait_for_text("Press Enter for the next move."));
  EXPECT_GE(find_line(seen(), "Game 1 of 1, "), 0);
  ASSERT_TRUE(step(1, 13));
  ASSERT_TRUE(wait_for_text("Move 13: X, row 1, column 1.  Press Enter for the next move."));
  const Lines lines = seen();
  const int numbers = find_line(lines, "   1   2   3   4   5   6   7   8   9");
  ASSERT_GE(numbers, 0) << "the grid's top";
  EXPECT_EQ(lines[static_cast<std::size_t>(numbers) + 1], "1  X | X | X # ~ | ~ | ~ # O | O | X");
  EXPECT_GE(find_line(lines, "X won the top-left board."), numbers);
  EXPECT_GE(find_line(lines, "Play in any open board."), numbers);
  // The last move's line, then the result.
  ASSERT_TRUE(step(14, 21));
  ASSERT_TRUE(wait_for_text("Result: X won."));
  const int last = find_line(seen(), "Move 21: X, row 1, column 5.");
  ASSERT_GE(last, 0);
  EXPECT_EQ(seen()[static_cast<std::size_t>(last) + 2], "Result: X won.");
  EXPECT_EQ(exit_status(), 0);
}

// --resume on the full screen: O, sent to the bottom board by the record's last move, is
// refused elsewhere and plays there with Enter, its cursor on that board's middle.
TEST_F(UltimateFlowTerminal, ResumesOnTheFullScreenInTheBoardSentTo) {
  const std::string path = directory() + "/left.sgf";
  ASSERT_EQ(test::run_game({"--ultimate", "--two-players", "--record=" + path},
                           typed(kLeftAfterTopLeftWon))
                .exit_code,
            kInputEnded);
  start("--full-screen --two-players --resume " + test::shell_quoted(path));
  ASSERT_TRUE(wait_for({3, 2}, kMarkX, "Player O's move  Play in the bottom board."));
  EXPECT_EQ(mark_at(seen(), {2, 1}), kMarkX) << "the won top-left board shows X throughout";
  press({"1"});
  ASSERT_TRUE(wait_for_text("No move in the bottom-left board now.  Play in the bottom board."));
  press({"Enter"});
  ASSERT_TRUE(wait_for({8, 5}, kMarkO, "Player X's move  Play in the middle board."));
  press({"q"});
  EXPECT_EQ(exit_status(), kInputEnded);
}

// The host, X, in lines through pipes; the guest, O, on the full screen, each of its moves
// in the middle row of the board it is sent to, where its cursor starts: a digit takes it
// to the column, Enter plays. X wins the middle row of boards with move 17.
const std::vector<Square> kHostWins{{6, 8}, {8, 6}, {4, 8}, {2, 5}, {5, 4}, {5, 1},
                                    {5, 2}, {5, 6}, {5, 8}, {5, 5}, {6, 4}, {8, 1},
                                    {6, 1}, {8, 2}, {4, 4}, {2, 1}, {4, 3}};

class UltimateNetwork : public UltimateFlowTerminal {
 protected:
  // The host makes move `index` of kHostWins in lines; the guest, when `answered`, sees it
  // and its turn to play in the board it is sent to.
  void host_moves(test::Game& host, std::size_t index, bool answered) {
    const Square square = kHostWins[index];
    host.move(static_cast<int>(index / 2) + 1, square.row, square.column);
    if (answered) {
      ASSERT_TRUE(
          wait_for(square, kMarkX, "Your move as O  Play in the " + sent_to(square) + " board."));
    }
  }

  // The guest makes move `index` of kHostWins with a digit and Enter; the host draws it
  // and says where its own must go.
  void guest_moves(test::Game& host, std::size_t index) {
    const Square square = kHostWins[index];
    press({std::to_string(square.column)});
    press({"Enter"});
    ASSERT_TRUE(
        wait_for(square, kMarkO,
                 "Waiting for the opponent's move  Play in the " + sent_to(square) + " board."));
    ASSERT_TRUE(host.wait_for("Enter row:   ", static_cast<int>(index / 2) + 2)) << host.out();
    EXPECT_TRUE(host.out().ends_with("\nPlay in the " + sent_to(square) +
                                     " board.\n\nPlease enter position of your move.\n"
                                     "Enter row:   "))
        << host.out();
  }

  // Plays every move of kHostWins in turn, stopping at the first fatal failure.
  void play_out(test::Game& host) {
    for (std::size_t index = 0; index < kHostWins.size() && !HasFatalFailure(); ++index) {
      if (index % 2 == 0) {
        host_moves(host, index, index + 1 < kHostWins.size());
      } else {
        guest_moves(host, index);
      }
    }
  }
};

TEST_F(UltimateNetwork, PlaysBetweenTheFullScreenAndLines) {
  test::Game host({"--ultimate", "--host=127.0.0.1:0"}, {}, Build::own);
  const std::uint16_t port = host.announced_port();
  ASSERT_NE(port, 0);
  start("--full-screen --connect=127.0.0.1:" + std::to_string(port));
  play_out(host);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(wait_for(kHostWins.back(), kMarkX, "Opponent won."));
  const test::Run hosted = host.finish();
  EXPECT_EQ(hosted.exit_code, 0) << hosted.err;
  EXPECT_EQ(hosted.err, "");
  EXPECT_TRUE(hosted.out.ends_with("\nX won the left, middle and right boards.\n\nYou won.\n"))
      << hosted.out;
  press({"q"});
  EXPECT_EQ(exit_status(), 0);
}

}  // namespace
}  // namespace ttt
