// The built game on records: --replay through a pipe and at a terminal, in lines and on the
// full screen; --review's words; --resume playing on; and a broken record refused in one line.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "record_read.hpp"
#include "replay.hpp"
#include "resume.hpp"
#include "review.hpp"
#include "scores.hpp"
#include "support.hpp"
#include "tmux_server.hpp"

namespace ttt {
namespace {

using test::Capture;
using test::kExitReport;
using test::Lines;

// O wins down the diagonal once X, at move 5, leaves it open.
constexpr const char* kLost =
    "(;FF[4]GM[4]CA[UTF-8]SZ[3]RU[3 in a row]PB[Player]PW[Computer (perfect)]DT[2026-12-15]\n"
    "RE[W+];B[ba];W[bb];B[ca];W[aa];B[ab];W[cc])\n";
// Perfect play from both sides: a draw.
constexpr const char* kDrawn =
    "(;GM[4]SZ[3]RE[0];B[aa];W[bb];B[cc];W[ba];B[bc];W[ac];B[ca];W[cb];B[ab])\n";

// What --review says of kLost and kDrawn.
constexpr const char* kReviewOfLostAndDrawn =
    "Game 1 of 2, 2026-12-15: X Player, O Computer (perfect).\n"
    "3x3 board, 3 in a row wins.\n"
    "Move 5: X, row 2, column 1 turned a draw into a loss; row 3, column 3 would have drawn.\n"
    "\n"
    "Game 2 of 2.\n"
    "3x3 board, 3 in a row wins.\n"
    "No mistakes.\n";

// A record file of its own for each test, removed at the end.
class RecordFile {
 public:
  explicit RecordFile(const std::string& text, const std::string& name = "record.sgf")
      : path_(testing::TempDir() + "replay_test-" + test_name() + "-" + name) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&&) = delete;
  RecordFile& operator=(RecordFile&&) = delete;
  ~RecordFile() { std::filesystem::remove(path_); }

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  // The running test's name, as one part of a path.
  static std::string test_name() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::ranges::replace(name, '/', '-');
    return name;
  }

  std::string path_;
};

TEST(Replay, WritesEveryMoveToAPipe) {
  const RecordFile file("(;GM[4]SZ[3]PB[Ann]PW[Bob]GN[Game 1 of 3]RE[Void];B[bb];W[aa])");
  const test::Run run = test::run_game({"--replay=" + file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "\n"
            "Game 1 of 1 (Game 1 of 3): X Ann, O Bob.\n"
            "3x3 board, 3 in a row wins.\n"
            "\n ~ | ~ | ~ \n---+---+---\n ~ | ~ | ~ \n---+---+---\n ~ | ~ | ~ \n"
            "\n"
            "Move 1: X, row 2, column 2.\n"
            "\n ~ | ~ | ~ \n---+---+---\n ~ | X | ~ \n---+---+---\n ~ | ~ | ~ \n"
            "\n"
            "Move 2: O, row 1, column 1.\n"
            "\n O | ~ | ~ \n---+---+---\n ~ | X | ~ \n---+---+---\n ~ | ~ | ~ \n"
            "\n"
            "Result: Abandoned.\n");
}

TEST(Replay, EscapesWhatANameCouldHideOrReorder) {
  const RecordFile file(
      "(;GM[4]SZ[3]PB[Eve\xe2\x80\xae"
      "tsriF]PW[Tab\there]DT[2026\\\n-12])");
  const test::Run run = test::run_game({"--replay=" + file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("\nGame 1 of 1, 2026-12: X Eve\\u202etsriF, O Tab\\there.\n"))
      << run.out;
}

TEST(Replay, ShowsEachGameOnItsOwnBoard) {
  const RecordFile file(std::string(kLost) + "(;GM[4]SZ[4:3]RU[3 in a row loses];B[da])");
  const test::Run run = test::run_game({"--replay", file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string& out = run.out;
  EXPECT_NE(out.find("Game 1 of 2, 2026-12-15: X Player, O Computer (perfect).\n"),
            std::string::npos);
  EXPECT_NE(out.find("Move 6: O, row 3, column 3.\n\n O | X | X \n---+---+---\n X | O | ~ \n"
                     "---+---+---\n ~ | ~ | O \n\nResult: O won.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\nGame 2 of 2.\n3x4 board, 3 in a row loses.\n"), std::string::npos);
  EXPECT_TRUE(
      out.ends_with("Move 1: X, row 1, column 4.\n\n   1   2   3   4\n1  ~ | ~ | ~ | X \n"
                    "  ---+---+---+---\n2  ~ | ~ | ~ | ~ \n  ---+---+---+---\n"
                    "3  ~ | ~ | ~ | ~ \n\nResult: No result recorded.\n"))
      << out;
}

// A game that is over but gives no result keeps it unknown: the record says nothing, and
// the board's own verdict is not put in its mouth.
TEST(Replay, LeavesAFinishedGameWithNoResultUnrecorded) {
  const RecordFile file("(;GM[4]SZ[3];B[aa];W[ab];B[ba];W[bb];B[ca])");
  const test::Run run = test::run_game({"--replay", file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("\n\nResult: No result recorded.\n")) << run.out;
}

TEST(Review, NamesTheMoveThatChangedTheValue) {
  const RecordFile file(std::string(kLost) + kDrawn);
  const test::Run run = test::run_game({"--review=" + file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, kReviewOfLostAndDrawn);
}

TEST(Review, NamesEachSidesMistakeWithWhatItCost) {
  // O leaves X's top row open; X then misses the win, and O has a row of its own to finish.
  const RecordReading reading = read_records("(;GM[4]SZ[3];B[aa];W[bb];B[ba];W[ab];B[cc])");
  ASSERT_FALSE(reading.fault);
  EXPECT_EQ(review_lines(reading.games.front(), 2.0),
            (std::vector<std::string>{"Move 4: O, row 2, column 1 turned a draw into a loss; "
                                      "row 1, column 3 would have drawn.",
                                      "Move 5: X, row 3, column 3 turned a win into a loss; "
                                      "row 1, column 3 would have won."}));
}

TEST(Review, SaysWhatItCouldNotProveInTheTime) {
  // The empty 8x8 board with five in a row is far beyond a tenth of a second's proof.
  const RecordReading reading = read_records("(;GM[4]SZ[8];B[dd])");
  ASSERT_FALSE(reading.fault);
  EXPECT_EQ(review_lines(reading.games.front(), 0.1),
            (std::vector<std::string>{"Move 1: X, row 4, column 4: not proved within 0.1 seconds "
                                      "whether it changed the game's value.",
                                      "No mistakes proved."}));
}

// The game taken up with X at row 1, column 1 and O in the centre, played on as "1 2\n3 3\n1 3\n"
// types it: X completes the top row.
void expect_top_row_played_on(const test::Run& run) {
  EXPECT_NE(run.out.find("\n X | ~ | ~ \n---+---+---\n ~ | O | ~ \n---+---+---\n ~ | ~ | ~ \n"
                         "\nPlayer X, please enter position of your move.\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(
      run.out.ends_with("\n X | X | X \n---+---+---\n ~ | O | ~ \n---+---+---\n"
                        " ~ | ~ | O \n\nPlayer X won.\n"))
      << run.out;
}

TEST(Resume, PlaysOnFromTheLastPosition) {
  const RecordFile file(std::string(kDrawn) + "(;GM[4]SZ[3];B[aa];W[bb])");
  // X completes the top row.
  const test::Run run =
      test::run_game({"--resume=" + file.path(), "--two-players"}, "1 2\n3 3\n1 3\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  expect_top_row_played_on(run);
}

// What is taken up from a record: its last game's board, rule and moves, whatever the games
// before it were.
TEST(Resume, TakesUpTheLastGamesBoardRuleAndMoves) {
  const RecordFile file(std::string(kDrawn) + "(;GM[4]SZ[4:3]RU[3 in a row loses];B[da];W[bb])");
  const std::optional<Resumed> resumed = take_up_record(file.path());
  ASSERT_TRUE(resumed.has_value());
  EXPECT_EQ(resumed->variant, (Variant{3, 4, 3, true}));
  EXPECT_EQ(resumed->opening, (std::vector<int>{move_code(0, 3), move_code(1, 1)}));
}

TEST(Resume, LetsTheComputerMoveWhenItsSeatIsToMove) {
  const RecordFile file("(;GM[4]SZ[4:3];B[aa])");
  // O to move: the computer plays O unless it moves first; with --first=computer it is X.
  const test::Run run = test::run_game({"--resume=" + file.path()}, "");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(
      run.out.starts_with("This is TIC TAC TOE game.\n\n3 in a row wins.\n\n"
                          "   1   2   3   4\n1  X | ~ | ~ | ~ \n"))
      << run.out;
  EXPECT_EQ(std::ranges::count(run.out, 'O'), 1 + 1) << run.out;  // the banner's and its move
  EXPECT_TRUE(run.out.ends_with("Enter row:   \nInput ended. Game abandoned.\n")) << run.out;
}

// A record cut off inside its last game: the whole games before it are used, after one line
// of warning that names the file (escaped) and the game.
TEST(Replay, ShowsTheWholeGamesBeforeACut) {
  const RecordFile file(std::string(kLost) + "(;GM[4]SZ[3]RE[0];B[aa];W[b", "cut\x1b.sgf");
  const test::Run run = test::run_game({"--replay=" + file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string shown_path = file.path();
  shown_path.replace(shown_path.find('\x1b'), 1, "\\e");
  EXPECT_EQ(run.err,
            "tictactoe: " + shown_path + ": game 2 is cut off before its end; read up to game 1\n");
  EXPECT_TRUE(run.out.starts_with("\nGame 1 of 1, 2026-12-15: X Player, O Computer (perfect).\n"))
      << run.out;
  EXPECT_TRUE(run.out.ends_with("\n ~ | ~ | O \n\nResult: O won.\n")) << run.out;
}

TEST(Review, ReviewsTheWholeGamesBeforeTrailingNulBytes) {
  const RecordFile file(std::string(kLost) + kDrawn + std::string(4096, '\0'));
  const test::Run run = test::run_game({"--review=" + file.path()}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "tictactoe: " + file.path() +
                         ": game 3 is cut off before its end; read up to game 2\n");
  EXPECT_EQ(run.out, kReviewOfLostAndDrawn);
}

TEST(Resume, PlaysOnFromTheLastWholeGameBeforeACut) {
  const RecordFile file(std::string(kDrawn) + "(;GM[4]SZ[3];B[aa];W[bb])\n(;GM[4]SZ[3];B[cc];W");
  // X completes the top row, on the second game's board: the cut third is left alone.
  const test::Run run =
      test::run_game({"--resume=" + file.path(), "--two-players"}, "1 2\n3 3\n1 3\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "tictactoe: " + file.path() +
                         ": game 3 is cut off before its end; read up to game 2\n");
  expect_top_row_played_on(run);
}

struct RefusalCase {
  const char* name;
  std::string option;  // before the file's name
  std::string text;    // of the file; none for a file that is not there
  bool exists;
  std::string said;  // after "tictactoe: FILE: "
};

class RecordRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(RecordRefused, WithOneLineAndStatusTwo) {
  const RefusalCase& refusal = GetParam();
  const RecordFile file(refusal.text, "bad\x1b[1m.sgf");
  std::filesystem::path path = file.path();
  if (!refusal.exists) {
    std::filesystem::remove(path);
  }
  const test::Run run = test::run_game({refusal.option + file.path()}, "");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  std::string shown_path = file.path();
  shown_path.replace(shown_path.find('\x1b'), 1, "\\e");
  EXPECT_EQ(run.err, "tictactoe: " + shown_path + ": " + refusal.said + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordRefused,
    testing::Values(RefusalCase{"ReplayMissing", "--replay=", "", false,
                                "cannot be read: No such file or directory"},
                    RefusalCase{
                        "ReviewNotSgf", "--review=", "hello\n", true,
                        "game 1: expected '(' to open a game tree at line 1, column 1, found 'h'"},
                    RefusalCase{"ResumeAnotherGame", "--resume=", "(;GM[1]SZ[19])", true,
                                "game 1: GM[1] is another game: tic-tac-toe records are GM[4]"},
                    RefusalCase{"ReplaySecondGameBroken",
                                "--replay=", std::string(kDrawn) + "(;GM[4]SZ[3];B[aa];W[aa])",
                                true, "game 2: move 2: W[aa] is on a taken cell"},
                    RefusalCase{"ResumeAFinishedGame", "--resume=", kDrawn, true,
                                "game 1 is over: nothing is left to play on (--replay shows it)"},
                    RefusalCase{"ReplayResultTheBoardContradicts",
                                "--replay=", "(;GM[4]SZ[3]RE[W+];B[aa];W[bb];B[ab];W[cc];B[ac])",
                                true, "game 1: RE[W+] says O won, but X made a line and won"},
                    RefusalCase{"ReviewALoneCutTree", "--review=", "(;GM[4]SZ[3];B[aa]", true,
                                "holds no whole game: game 1 is cut off before its end (expected "
                                "')' to close a game tree at line 1, column 19, found the end of "
                                "the file)"},
                    RefusalCase{"ResumeAMalformedVariation",
                                "--resume=", "(;GM[4]SZ[3];B[aa](;W[bb])(;W))", true,
                                "game 1: expected '[' to open a value of W at line 1, column 30, "
                                "found ')'"},
                    RefusalCase{"ReplayBinary", "--replay=",
                                std::string("\x7f"
                                            "ELF\x02\x01",
                                            6),
                                true, "not a text file: byte 5 is \\x02"}),
    test::CaseName());

// The replay in a real terminal: one move a screen, Enter for the next.
class ReplayTerminal : public test::TmuxTest {
 protected:
  ReplayTerminal() : TmuxTest("tictactoe-replay") {}

  // Starts the game with `options` and then a record of `record`'s text.
  void start(const std::string& options, const std::string& record = kLost) {
    std::ofstream(directory() + "/games.sgf") << record;
    start_script(
        test::game_command(" " + options + " " + test::shell_quoted(directory() + "/games.sgf")) +
        "; echo \"" + kExitReport + "$?\"; read line");
  }
};

TEST_F(ReplayTerminal, WaitsForEnterBeforeEachMove) {
  start("--replay");
  ASSERT_TRUE(wait_for_text("Press Enter for the next move."));
  EXPECT_EQ(find_line(seen(), "Move 1"), -1) << "nothing before Enter";
  press({"Enter"});
  ASSERT_TRUE(wait_for_text("Move 1: X, row 1, column 2."));
  EXPECT_GE(find_line(seen(), "Game 1 of 1, 2026-12-15"), 0) << "the title stays above";
  for (int move = 2; move <= 6; ++move) {
    ASSERT_TRUE(wait_for_text("Press Enter for the next move."));
    press({"Enter"});
    ASSERT_TRUE(wait_for_text("Move " + std::to_string(move) + ":"));
  }
  ASSERT_TRUE(wait_for_text("Result: O won."));
  EXPECT_EQ(exit_status(), 0);
}

TEST_F(ReplayTerminal, StopsWhenTheInputEnds) {
  start("--replay");
  ASSERT_TRUE(wait_for_text("Press Enter for the next move."));
  press({"C-d"});
  EXPECT_EQ(exit_status(), 1);
}

// The full screen: the board drawn as in a game, the keys stepping through the moves.
TEST_F(ReplayTerminal, StepsWithTheKeysOnTheFullScreen) {
  start("--full-screen --replay");
  ASSERT_TRUE(wait_for_text("Before the first move, of 6."));
  EXPECT_GE(find_line(seen(), "Left/Right step  Home/End  q leave"), 0);
  press({"Right", "Right"});
  ASSERT_TRUE(wait_for_text("Move 2: O, row 2, column 2 (of 6)."));
  press({"End"});
  ASSERT_TRUE(wait_for_text("Move 6: O, row 3, column 3 (of 6).  Result: O won."));
  EXPECT_GE(find_line(seen(), "Player O won."), 0);
  press({"Left"});
  ASSERT_TRUE(wait_for_text("Move 5: X, row 2, column 1 (of 6)."));
  press({"Home"});
  ASSERT_TRUE(wait_for_text("Before the first move"));
  press({"x"});
  ASSERT_TRUE(wait_for_text("No such key."));
  press({"q"});
  EXPECT_EQ(exit_status(), 0);
}

// Up and down change games; a step past a game's last move goes on to the next game.
TEST_F(ReplayTerminal, GoesFromGameToGameOnTheFullScreen) {
  start("--full-screen --replay", std::string(kLost) + kDrawn);
  ASSERT_TRUE(wait_for_text("Game 1 of 2, 2026-12-15"));
  EXPECT_GE(find_line(seen(), "Up/Down game"), 0) << "the legend names the keys for games";
  press({"Down"});
  ASSERT_TRUE(wait_for_text("Game 2 of 2.  Before the first move, of 9."));
  press({"Up"});
  ASSERT_TRUE(wait_for_text("Before the first move, of 6."));
  press({"End"});
  ASSERT_TRUE(wait_for_text("Move 6: O, row 3, column 3 (of 6)."));
  press({"Right"});
  ASSERT_TRUE(wait_for_text("Game 2 of 2.  Before the first move, of 9."));
  press({"Left"});
  ASSERT_TRUE(wait_for_text("Move 6: O, row 3, column 3 (of 6)."));
  EXPECT_GE(find_line(seen(), "Game 1 of 2"), 0);
  press({"q"});
  EXPECT_EQ(exit_status(), 0);
}

// A signal ends the replay as it ends a game: the terminal given back, status 128 + N.
TEST_F(ReplayTerminal, EndsOnASignalWithItsStatus) {
  start("--full-screen --replay");
  ASSERT_TRUE(wait_for_text("Before the first move"));
  ASSERT_EQ(kill(game_pid(), SIGTERM), 0);
  EXPECT_EQ(exit_status(), 128 + SIGTERM);
  EXPECT_EQ(format("#{alternate_on}"), "0");
}

// --resume on the full screen: the record's marks on the board, the game played on from them.
TEST_F(ReplayTerminal, ResumesOnTheFullScreen) {
  start("--full-screen --resume", "(;GM[4]SZ[3];B[aa];W[bb])");
  ASSERT_TRUE(wait_for_text("Your move as X"));
  const Lines board = seen();
  const int top = find_line(board, "   1 |  X  |");
  ASSERT_GE(top, 0) << "X on row 1, column 1";
  EXPECT_GE(find_line(board, "   2 |     |  O  |"), 0) << "O on the centre";
  press({"q"});
  EXPECT_EQ(exit_status(), 1);  // left before the game's end
}

}  // namespace
}  // namespace ttt
