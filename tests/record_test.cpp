// Game records: each game tree as the writer makes it, the seats as a record names them, the
// games that each mode records and when, a file that cannot be written, the signals that end
// the line mode, two games appended at once, and the records read back by a standard SGF
// parser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console.hpp"
#include "game_process.hpp"
#include "record.hpp"
#include "record_read.hpp"
#include "recorder.hpp"
#include "scores.hpp"
#include "screen_wait.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::contents;

// The root node's first properties, the same in every record of this version.
const std::string kHead = "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:" TICTACTOE_VERSION "]";

// A folder of its own under /tmp for the records a test writes; removed with what it holds.
class RecordFolder : public test::TempFolder {
 public:
  RecordFolder() : TempFolder("tictactoe-record") {}
};

// The game trees of a record file, each with its closing line break.
std::vector<std::string> trees_of(const std::string& text) {
  std::vector<std::string> trees;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find(")\n", start);
    if (end == std::string::npos) {
      trees.push_back(text.substr(start));
      break;
    }
    trees.push_back(text.substr(start, end + 2 - start));
    start = end + 2;
  }
  return trees;
}

struct TreeCase {
  const char* name;
  GameRecord game;
  std::string tree;
};

class SgfGame : public testing::TestWithParam<TreeCase> {};

TEST_P(SgfGame, WritesTheWholeGameAsOneTree) {
  EXPECT_EQ(sgf_game(GetParam().game), GetParam().tree);
}

// Move codes for the cases: row * 10 + column; on a cube, layer * 100 + row * 10 + column.
constexpr int at(int row, int column) { return move_code(row, column); }
constexpr int at(int layer, int row, int column) { return cube_move_code(layer, row, column); }

const std::vector<TreeCase> kTreeCases{
    {"OnTheUsualBoard",
     {Variant{},
      "Player",
      "Computer (perfect)",
      "2026-12-15",
      std::nullopt,
      GameResult::white,
      {at(0, 0), at(1, 1), at(0, 1), at(0, 2), at(2, 2), at(2, 0)}},
     kHead + "SZ[3]RU[3 in a row]PB[Player]PW[Computer (perfect)]DT[2026-12-15]RE[W+]\n"
             ";B[aa];W[bb];B[ba];W[ca];B[cc];W[ac])\n"},
    {"ColumnsThenRowsOnARectangleInMisere",
     {Variant{4, 5, 4, true},
      "Player X",
      "Player O",
      "2027-01-02",
      "Game 2 of 5",
      GameResult::black,
      {at(3, 4), at(0, 4), at(3, 0)}},
     kHead + "SZ[5:4]RU[4 in a row loses]GN[Game 2 of 5]PB[Player X]PW[Player O]DT[2027-01-02]"
             "RE[B+]\n;B[ed];W[ea];B[ad])\n"},
    {"TheLargestBoardsLastCell",
     {Variant{8, 8, 5, false},
      "Computer (easy)",
      "Player",
      "2026-12-15",
      std::nullopt,
      GameResult::draw,
      {at(7, 7)}},
     kHead + "SZ[8]RU[5 in a row]PB[Computer (easy)]PW[Player]DT[2026-12-15]RE[0]\n"
             ";B[hh])\n"},
    {"AbandonedBeforeAnyMove",
     {Variant{}, "Player", "Opponent", "2026-12-15", std::nullopt, GameResult::void_, {}},
     kHead + "SZ[3]RU[3 in a row]PB[Player]PW[Opponent]DT[2026-12-15]RE[Void])\n"},
    // A cube's layers go side by side, left to right: the point of (layer, row, column) is
    // the letter of layer * columns + column, then the row's.
    {"ACubesLayersSideBySide",
     {Variant{3, 3, 3, false, 3},
      "Player",
      "Computer (perfect)",
      "2026-12-20",
      std::nullopt,
      GameResult::black,
      {at(0, 0, 0), at(0, 0, 1), at(1, 1, 1), at(0, 0, 2), at(2, 2, 2)}},
     kHead + "SZ[9:3]LY[3]RU[3 in a row]PB[Player]PW[Computer (perfect)]DT[2026-12-20]RE[B+]\n"
             ";B[aa];W[ba];B[eb];W[ca];B[ic])\n"},
    {"QubicInMisereAbandoned",
     {Variant{4, 4, 4, true, 4},
      "Player X",
      "Player O",
      "2026-12-20",
      "Game 3 of 4",
      GameResult::void_,
      {at(3, 3, 3), at(0, 3, 0), at(2, 0, 3)}},
     kHead + "SZ[16:4]LY[4]RU[4 in a row loses]GN[Game 3 of 4]PB[Player X]PW[Player O]"
             "DT[2026-12-20]RE[Void]\n;B[pd];W[ad];B[la])\n"},
    // Four layers of 3x3 and three of 3x4 are both 12 columns by 3 rows: LY tells them apart.
    {"FourLayersOfThreeByThree",
     {Variant{3, 3, 3, false, 4},
      "Player",
      "Opponent",
      "",
      std::nullopt,
      GameResult::unknown,
      {at(3, 2, 2), at(1, 0, 2)}},
     kHead + "SZ[12:3]LY[4]RU[3 in a row]PB[Player]PW[Opponent]\n;B[lc];W[fa])\n"},
    {"ThreeLayersOfThreeByFour",
     {Variant{3, 4, 3, false, 3},
      "Player",
      "Opponent",
      "",
      std::nullopt,
      GameResult::unknown,
      {at(2, 2, 3), at(1, 0, 3)}},
     kHead + "SZ[12:3]LY[3]RU[3 in a row]PB[Player]PW[Opponent]\n;B[lc];W[ha])\n"},
    {"EscapesAndLeavesOutWhatIsNotKnown",
     {Variant{}, "a]b\\c", "[O]", "", "x\\]", GameResult::unknown, {at(2, 1)}},
     kHead + "SZ[3]RU[3 in a row]GN[x\\\\\\]]PB[a\\]b\\\\c]PW[[O\\]]\n;B[bc])\n"},
};

INSTANTIATE_TEST_SUITE_P(Records, SgfGame, testing::ValuesIn(kTreeCases), test::CaseName());

// What the writer writes, the game's own reader reads back as it was.
TEST(SgfGameReadBack, GivesEveryFieldBack) {
  for (const TreeCase& c : kTreeCases) {
    SCOPED_TRACE(c.name);
    const RecordReading reading = read_records(sgf_game(c.game));
    ASSERT_FALSE(reading.fault) << reading.fault->what;
    ASSERT_EQ(reading.games.size(), 1U);
    const GameRecord& back = reading.games[0];
    EXPECT_EQ(back.variant, c.game.variant);
    EXPECT_EQ(back.black, c.game.black);
    EXPECT_EQ(back.white, c.game.white);
    EXPECT_EQ(back.date, c.game.date);
    EXPECT_EQ(back.name, c.game.name);
    EXPECT_EQ(back.result, c.game.result);
    EXPECT_EQ(back.moves, c.game.moves);
  }
}

struct SeatCase {
  const char* name;
  MatchSetup setup;
  int game;  // which game of the match
  std::string black;
  std::string white;
};

MatchSetup setup_with(void (*change)(MatchSetup&)) {
  MatchSetup setup;
  setup.games = 2;
  change(setup);
  return setup;
}

class SeatNames : public testing::TestWithParam<SeatCase> {};

// The sides as the game names them, X first, whoever moves first in the game under way.
TEST_P(SeatNames, NameXThenO) {
  const SeatCase& c = GetParam();
  Match match(c.setup, 1);
  for (int game = 1; game < c.game; ++game) {
    match.place(0, 0);
    match.place(1, 0);
    match.place(0, 1);
    match.place(1, 1);
    match.place(0, 2);
    ASSERT_TRUE(match.next_game());
  }
  const auto [black, white] = seat_names(match);
  EXPECT_EQ(black, c.black);
  EXPECT_EQ(white, c.white);
}

INSTANTIATE_TEST_SUITE_P(
    Seats, SeatNames,
    testing::Values(
        SeatCase{"PlayerFirst", setup_with([](MatchSetup&) {}), 1, "Player", "Computer (perfect)"},
        SeatCase{"ComputerFirst", setup_with([](MatchSetup& s) {
                   s.first = First::computer;
                   s.level = Level::easy;
                 }),
                 1, "Computer (easy)", "Player"},
        SeatCase{"TurnsInTheSecondGame", setup_with([](MatchSetup& s) { s.level = Level::medium; }),
                 2, "Computer (medium)", "Player"},
        SeatCase{"TwoPlayers", setup_with([](MatchSetup& s) { s.two_players = true; }), 1,
                 "Player X", "Player O"},
        SeatCase{"Host", setup_with([](MatchSetup& s) { s.network = Network::host; }), 1, "Player",
                 "Opponent"},
        SeatCase{"Guest", setup_with([](MatchSetup& s) { s.network = Network::guest; }), 1,
                 "Opponent", "Player"}),
    test::CaseName());

// The input of one game between two players: X takes the top row, O the middle one.
constexpr const char* kTopRowGame = "1 1\n2 1\n1 2\n2 2\n1 3\n";
// A drawn game between two players, to the last cell.
constexpr const char* kDrawnGame = "1 1\n2 2\n3 3\n1 2\n3 2\n3 1\n1 3\n2 3\n2 1\n";

const std::string kDated = "DT[#-#-#]";  // today's date, as test::matches reads it

struct RecordedCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  std::string record;  // as test::matches reads it: '#' for a whole number
  int status;
};

class RecordedGames : public testing::TestWithParam<RecordedCase> {};

// The file holds each game as it was left, and the game says and ends exactly as it does
// without the option.
TEST_P(RecordedGames, AreAppendedAndChangeNothingElse) {
  const RecordedCase& c = GetParam();
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  std::vector<std::string> args = c.args;
  args.push_back("--record=" + path);
  const test::Run run = test::run_game(args, c.input);
  const test::Run without = test::run_game(c.args, c.input);
  EXPECT_EQ(run.exit_code, c.status) << run.err;
  EXPECT_EQ(run.out, without.out);
  EXPECT_EQ(run.err, without.err);
  EXPECT_EQ(run.exit_code, without.exit_code);
  const std::string record = contents(path);
  EXPECT_TRUE(test::matches(record, c.record)) << record;
}

INSTANTIATE_TEST_SUITE_P(
    LineMode, RecordedGames,
    testing::Values(
        RecordedCase{"ComputerWins",
                     {},
                     "1 1\n1 2\n3 3\n",
                     kHead + "SZ[3]RU[3 in a row]PB[Player]PW[Computer (perfect)]" + kDated +
                         "RE[W+]\n;B[aa];W[bb];B[ba];W[ca];B[cc];W[ac])\n",
                     0},
        RecordedCase{"DrawBetweenTwoPlayers",
                     {"--two-players"},
                     kDrawnGame,
                     kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" + kDated +
                         "RE[0]\n;B[aa];W[bb];B[cc];W[ba];B[bc];W[ac];B[ca];W[cb];B[ab])\n",
                     0},
        RecordedCase{
            "AbandonedWhenTheInputEnds",
            {"--two-players"},
            "2 2\n",
            kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" + kDated + "RE[Void]\n;B[bb])\n",
            1},
        RecordedCase{"ComputerFirstAtItsLevel",
                     {"--first=computer", "--level=perfect"},
                     "",
                     kHead + "SZ[3]RU[3 in a row]PB[Computer (perfect)]PW[Player]" + kDated +
                         "RE[Void]\n;B[cc])\n",
                     1},
        RecordedCase{"EachGameOfAMatch",
                     {"--two-players", "--games=3"},
                     std::string(kTopRowGame) + kTopRowGame,
                     kHead + "SZ[3]RU[3 in a row]GN[Game 1 of 3]PB[Player X]PW[Player O]" + kDated +
                         "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n" + kHead +
                         "SZ[3]RU[3 in a row]GN[Game 2 of 3]PB[Player X]PW[Player O]" + kDated +
                         "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n" + kHead +
                         "SZ[3]RU[3 in a row]GN[Game 3 of 3]PB[Player X]PW[Player O]" + kDated +
                         "RE[Void])\n",
                     1},
        RecordedCase{"MisereOnARectangle",
                     {"--two-players", "--size=3x4", "--misere"},
                     "1 1\n3 1\n1 2\n3 2\n1 3\n",
                     kHead + "SZ[4:3]RU[3 in a row loses]PB[Player X]PW[Player O]" + kDated +
                         "RE[W+]\n;B[aa];W[ac];B[ba];W[bc];B[ca])\n",
                     0},
        // A cube's moves are typed as a layer, a row and a column.
        RecordedCase{"ACubesSpaceDiagonal",
                     {"--two-players", "--size=3x3x3"},
                     "1 1 1\n1 1 2\n2 2 2\n1 1 3\n3 3 3\n",
                     kHead + "SZ[9:3]LY[3]RU[3 in a row]PB[Player X]PW[Player O]" + kDated +
                         "RE[B+]\n;B[aa];W[ba];B[eb];W[ca];B[ic])\n",
                     0},
        RecordedCase{"QubicInMisereAbandoned",
                     {"--two-players", "--size=4x4x4", "--misere", "--games=2"},
                     "4 4 4\n1 4 1\n",
                     kHead + "SZ[16:4]LY[4]RU[4 in a row loses]GN[Game 1 of 2]PB[Player X]" +
                         "PW[Player O]" + kDated + "RE[Void]\n;B[pd];W[ad])\n",
                     1}),
    test::CaseName());

// An existing record keeps what it holds: the games go after it.
TEST(RecordFile, IsAppendedTo) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  std::ofstream(path) << "(;GM[4]C[kept])\n";
  ASSERT_EQ(test::run_game({"--two-players", "--record=" + path}, kTopRowGame).exit_code, 0);
  ASSERT_EQ(test::run_game({"--two-players", "--record", path}, kTopRowGame).exit_code, 0);
  const std::vector<std::string> trees = trees_of(contents(path));
  ASSERT_EQ(trees.size(), 3U);
  EXPECT_EQ(trees[0], "(;GM[4]C[kept])\n");
  EXPECT_TRUE(test::matches(trees[1], kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" +
                                          kDated + "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n"))
      << trees[1];
  EXPECT_EQ(trees[2], trees[1]);
}

// A run that plays no game leaves no record behind: the full screen refused through a pipe,
// a host that cannot be reached.
TEST(RecordFile, IsNotMadeWhenNoGameIsPlayed) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  EXPECT_EQ(test::run_game({"--full-screen", "--record=" + path}, "").exit_code, 2);
  EXPECT_EQ(test::run_game({"--connect=127.0.0.1:1", "--record=" + path}, "").exit_code, 4);
  EXPECT_FALSE(std::filesystem::exists(path));
}

struct UnwritableCase {
  const char* name;
  std::string path;  // "{folder}" stands for a folder of the test's own
  std::string reason;
};

class UnwritableRecord : public testing::TestWithParam<UnwritableCase> {};

// The game is played to its end as ever, then one line names the file, and the status is 3.
TEST_P(UnwritableRecord, IsSaidAfterTheGame) {
  const UnwritableCase& c = GetParam();
  const RecordFolder folder;
  std::string path = c.path;
  if (const auto place = path.find("{folder}"); place != std::string::npos) {
    path.replace(place, 8, folder.path());
  }
  for (const std::string& input : {std::string(kDrawnGame), std::string("2 2\n")}) {
    const test::Run run = test::run_game({"--two-players", "--record=" + path}, input);
    const test::Run without = test::run_game({"--two-players"}, input);
    EXPECT_EQ(run.out, without.out);
    EXPECT_EQ(run.err, "tictactoe: cannot write the record " + path + ": " + c.reason + "\n");
    EXPECT_EQ(run.exit_code, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnwritableRecord,
    testing::Values(UnwritableCase{"NoSuchFolder", "{folder}/missing/games.sgf",
                                   "No such file or directory"},
                    UnwritableCase{"AFolder", "{folder}", "Is a directory"},
                    UnwritableCase{"AFullDevice", "/dev/full", "No space left on device"}),
    test::CaseName());

// A file name that would break the line is shown escaped.
TEST(UnwritableRecord, NameIsShownOnOneLine) {
  const test::Run run =
      test::run_game({"--two-players", "--record=/nonexistent\n/games.sgf"}, kTopRowGame);
  EXPECT_EQ(run.err,
            "tictactoe: cannot write the record /nonexistent\\n/games.sgf: No such file or "
            "directory\n");
  EXPECT_EQ(run.exit_code, 3);
}

struct SignalCase {
  const char* name;
  int signal;
  bool record;  // with --record
};

class LineModeSignal : public testing::TestWithParam<SignalCase> {};

// A signal in the middle of a game: the game so far is recorded, abandoned, and the game
// ends by the signal as it would without the option.
TEST_P(LineModeSignal, RecordsTheGameAbandonedAndEndsByTheSignal) {
  const SignalCase& c = GetParam();
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string pid_file = folder.file("pid");
  std::vector<std::string> args{"--two-players"};
  if (c.record) {
    args.push_back("--record=" + path);
  }
  // No core file from SIGQUIT: its default action, as without the option.
  test::Game game(args, {}, test::Build::tested,
                  "ulimit -c 0 && echo $$ >'" + pid_file + "' && exec \"$0\" \"$@\"");
  game.move(1, 2, 2);
  game.move(2, 1, 3);
  ASSERT_TRUE(game.wait_for("Enter row:", 3));
  const pid_t pid = std::stoi(contents(pid_file));
  ASSERT_EQ(kill(pid, c.signal), 0);
  const test::Run run = game.finish();
  EXPECT_EQ(run.signal, c.signal) << run.err;
  EXPECT_EQ(run.exit_code, -1);
  if (c.record) {
    const std::string record = contents(path);
    EXPECT_TRUE(test::matches(record, kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" +
                                          kDated + "RE[Void]\n;B[bb];W[ca])\n"))
        << record;
  } else {
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, LineModeSignal,
                         testing::Values(SignalCase{"Interrupt", SIGINT, true},
                                         SignalCase{"Terminate", SIGTERM, true},
                                         SignalCase{"HangUp", SIGHUP, true},
                                         SignalCase{"Quit", SIGQUIT, true},
                                         SignalCase{"InterruptWithoutRecord", SIGINT, false},
                                         SignalCase{"TerminateWithoutRecord", SIGTERM, false},
                                         SignalCase{"QuitWithoutRecord", SIGQUIT, false}),
                         test::CaseName());

// The line mode appends on exactly the signals that end the full screen.
TEST(AppendingSignals, AreTheFullScreensEndingSignals) {
  const std::vector<int> full_screen(
      screen::kHeldSignals.begin(),
      screen::kHeldSignals.begin() + static_cast<std::ptrdiff_t>(screen::kEndingSignals));
  EXPECT_EQ(std::vector<int>(kAppendingSignals.begin(), kAppendingSignals.end()), full_screen);
}

struct ControlCase {
  const char* name;
  unsigned long control;
  int status;
};

class ConsoleControl : public testing::TestWithParam<ControlCase> {};

// A Windows console's control event ends the game with the status of the signal it stands
// for; the other events end nothing.
TEST_P(ConsoleControl, EndsWithItsSignalsStatus) {
  EXPECT_EQ(control_status(GetParam().control), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(Events, ConsoleControl,
                         testing::Values(ControlCase{"ControlC", kControlC, 130},
                                         ControlCase{"ControlBreak", kControlBreak, 149},
                                         ControlCase{"ConsoleClosed", kConsoleClosed, 129},
                                         ControlCase{"LoggedOff", kLoggedOff, 129},
                                         ControlCase{"ShutDown", kShutDown, 129},
                                         ControlCase{"NoEventThree", 3, 0},
                                         ControlCase{"AnotherEvent", 7, 0}),
                         test::CaseName());

// A game of the match "Player X" won, named `name`.
GameRecord won_game(const std::string& name) {
  return GameRecord{Variant{},
                    "Player X",
                    "Player O",
                    "2026-12-15",
                    name,
                    GameResult::black,
                    {at(0, 0), at(1, 0), at(0, 1), at(1, 1), at(0, 2)}};
}

// Writes a record of `games` games at `path`; what it holds.
std::string write_record(const std::string& path, int games) {
  std::string text;
  for (int game = 1; game <= games; ++game) {
    text += sgf_game(won_game("Game " + std::to_string(game)));
  }
  std::ofstream(path, std::ios::binary) << text;
  return text;
}

// The number of games the game's own reader reads in the file at `path`; -1 when it
// refuses the file.
int games_read(const std::string& path) {
  const RecordReading reading = read_record_file(path);
  return reading.fault ? -1 : static_cast<int>(reading.games.size());
}

// Writes the way the system does, for a test that fails some writes and then not.
long system_write(int descriptor, const void* data, std::size_t size) {
  return write(descriptor, data, size);
}

// Writes that stop part-way or fail, as a full disk or a file size limit makes them.
long half_then_short(int descriptor, const void* data, std::size_t size) {
  return write(descriptor, data, size / 2);
}
long half_then_no_space(int descriptor, const void* data, std::size_t size) {
  static_cast<void>(write(descriptor, data, size / 2));
  errno = ENOSPC;
  return -1;
}
long no_space(int /*descriptor*/, const void* /*data*/, std::size_t /*size*/) {
  errno = ENOSPC;
  return -1;
}

struct FailedWriteCase {
  const char* name;
  WriteCall call;
  std::string reason;
};

class FailedWrite : public testing::TestWithParam<FailedWriteCase> {};

// A game that cannot be written whole leaves the file as it was, said once; the next game
// goes in after the games kept, and the file reads whole.
TEST_P(FailedWrite, LeavesTheFileAsItWas) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string before = write_record(path, 3);
  Recorder recorder(path);
  recorder.write_with(GetParam().call);
  recorder.open();
  recorder.append(won_game("Game 4"));
  EXPECT_EQ(contents(path), before);
  ASSERT_TRUE(recorder.failure());
  EXPECT_EQ(*recorder.failure(), "cannot write the record " + path + ": " + GetParam().reason);
  recorder.write_with(system_write);
  recorder.append(won_game("Game 5"));
  EXPECT_EQ(contents(path), before + sgf_game(won_game("Game 5")));
  EXPECT_EQ(games_read(path), 4);
  EXPECT_EQ(*recorder.failure(), "cannot write the record " + path + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FailedWrite,
    testing::Values(FailedWriteCase{"CutShort", half_then_short, "the write was cut short"},
                    FailedWriteCase{"FailedPartWay", half_then_no_space, "No space left on device"},
                    FailedWriteCase{"FailedAtOnce", no_space, "No space left on device"}),
    test::CaseName());

// A write that a signal interrupts before it writes anything is made again, not failed.
TEST(FailedWrite, InterruptedIsWrittenAgain) {
  static int calls = 0;
  calls = 0;
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string before = write_record(path, 1);
  Recorder recorder(path);
  recorder.write_with([](int descriptor, const void* data, std::size_t size) -> long {
    if (++calls == 1) {
      errno = EINTR;
      return -1;
    }
    return write(descriptor, data, size);
  });
  recorder.open();
  recorder.append(won_game("Game 2"));
  EXPECT_FALSE(recorder.failure()) << *recorder.failure();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(contents(path), before + sgf_game(won_game("Game 2")));
}

// `bytes` as the line that says the record is full names the limit.
std::string limit_text(std::size_t bytes) {
  constexpr std::size_t kMebibyte = std::size_t{1} << 20U;
  return bytes % kMebibyte == 0 ? std::to_string(bytes / kMebibyte) + " MiB"
                                : std::to_string(bytes) + " bytes";
}

// The failure of a record at `path` full at `limit` bytes.
std::string full_failure(const std::string& path, std::size_t limit) {
  return "cannot write the record " + path + ": it is full (the game reads records of up to " +
         limit_text(limit) + ")";
}

// A file without room for the largest game under its limit is refused before a game and
// again as it is opened, and nothing is written to it.
TEST(RecordLimit, RefusesAFileWithoutRoomForAGame) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string before = write_record(path, 3);
  // Room for the game appended, but not for a game on the largest board; no room; past it.
  for (const std::size_t limit : {before.size() + 1000, before.size(), before.size() - 1}) {
    SCOPED_TRACE(limit);
    Recorder checked(path);
    checked.limit_to(limit);
    checked.check_room();
    ASSERT_TRUE(checked.failure());
    EXPECT_EQ(*checked.failure(), full_failure(path, limit));
    Recorder opened(path);
    opened.limit_to(limit);
    opened.open();
    opened.keep_for_signal(won_game("Game 4"));
    opened.append(won_game("Game 4"));
    ASSERT_TRUE(opened.failure());
    EXPECT_EQ(*opened.failure(), full_failure(path, limit));
    EXPECT_EQ(contents(path), before);
  }
}

// A missing file has all the room, and checking it makes none.
TEST(RecordLimit, MissingFileHasRoom) {
  const RecordFolder folder;
  Recorder recorder(folder.file("games.sgf"));
  recorder.limit_to(kMaxRecordBytes);
  recorder.check_room();
  EXPECT_FALSE(recorder.failure());
  EXPECT_FALSE(std::filesystem::exists(folder.file("games.sgf")));
}

// Another writer grows the file after it was opened: a game that would take it past its
// limit is not written, and one that takes it to the limit exactly is.
TEST(RecordLimit, RefusesAGamePastTheLimit) {
  constexpr std::size_t kLimit = 16 << 10U;
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string game = sgf_game(won_game("Game 2"));
  for (const std::size_t room : {game.size() - 1, game.size()}) {
    SCOPED_TRACE(room);
    const std::string first = write_record(path, 1);
    Recorder recorder(path);
    recorder.limit_to(kLimit);
    recorder.open();
    ASSERT_FALSE(recorder.failure()) << *recorder.failure();
    const std::string grown = first + std::string(kLimit - room - first.size(), '\n');
    std::ofstream(path, std::ios::binary | std::ios::app) << grown.substr(first.size());
    recorder.append(won_game("Game 2"));
    if (room < game.size()) {
      EXPECT_EQ(contents(path), grown);
      ASSERT_TRUE(recorder.failure());
      EXPECT_EQ(*recorder.failure(), "cannot write the record " + path +
                                         ": it is full (the game reads records of up to 16 KiB)");
    } else {
      EXPECT_EQ(contents(path), grown + game);
      EXPECT_EQ(contents(path).size(), kLimit);
      EXPECT_FALSE(recorder.failure()) << *recorder.failure();
    }
  }
}

class FullRecord : public testing::TestWithParam<std::ptrdiff_t> {};

// A record already within a game of the most the game reads, at it or past it: the run
// stops before any game with one line and status 3, and the file stays as it was.
TEST_P(FullRecord, StopsTheRunBeforeAnyGame) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const auto size =
      static_cast<std::uintmax_t>(static_cast<std::ptrdiff_t>(kMaxRecordBytes) - GetParam());
  const std::string whole = "(;GM[4]C[kept])\n";  // so that the file ends as a record does
  std::ofstream(path).close();
  std::filesystem::resize_file(path, size - whole.size());  // sparse: no room on the disk taken
  std::ofstream(path, std::ios::app) << whole;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--two-players"}, std::vector<std::string>{"--games=3"}}) {
    std::vector<std::string> recorded = args;
    recorded.push_back("--record=" + path);
    const test::Run run = test::run_game(recorded, kTopRowGame);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "tictactoe: " + full_failure(path, kMaxRecordBytes) + "\n");
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(std::filesystem::file_size(path), size);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullRecord, testing::Values(100, 0, -10));

// A record with room for a game left under the most the game reads takes it.
TEST(FullRecord, TakesAGameThatFits) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  constexpr std::size_t kRoom = 8192;
  const std::string whole = "(;GM[4]C[kept])\n";  // so that the file ends as a record does
  std::ofstream(path).close();
  std::filesystem::resize_file(path, kMaxRecordBytes - kRoom - whole.size());
  std::ofstream(path, std::ios::app) << whole;
  const test::Run run = test::run_game({"--two-players", "--record=" + path}, kTopRowGame);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(kMaxRecordBytes - kRoom));
  const std::string added{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(test::matches(added, kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" + kDated +
                                       "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n"));
}

// A game played onto a record: its options, what is typed and the tree it adds.
struct PlayedGame {
  std::vector<std::string> options;
  std::string input;
  std::string tree;
};

const PlayedGame kTopRowPlayed{{"--two-players"},
                               kTopRowGame,
                               kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" + kDated +
                                   "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n"};
const PlayedGame kSpaceDiagonalPlayed{{"--two-players", "--size=3x3x3"},
                                      "1 1 1\n1 1 2\n2 2 2\n1 1 3\n3 3 3\n",
                                      kHead + "SZ[9:3]LY[3]RU[3 in a row]PB[Player X]PW[Player O]" +
                                          kDated + "RE[B+]\n;B[aa];W[ba];B[eb];W[ca];B[ic])\n"};

struct CutCase {
  const char* name;
  std::string whole;  // the games before the cut
  std::string cut;    // what is left of the last one
  int game;           // its number
  PlayedGame played = kTopRowPlayed;
};

class CutOffRecord : public testing::TestWithParam<CutCase> {};

// A record that a crash or a power cut left inside its last game: the cut game is taken
// out before the next goes in, with one line that says so, and the file then reads whole.
TEST_P(CutOffRecord, LosesOnlyTheCutGame) {
  const CutCase& c = GetParam();
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  std::ofstream(path, std::ios::binary) << c.whole << c.cut;
  std::vector<std::string> options = c.played.options;
  options.push_back("--record=" + path);
  const test::Run run = test::run_game(options, c.played.input);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string said = "tictactoe: " + path + ": game " + std::to_string(c.game) +
                     " was cut off before its end and is taken out";
  if (c.game > 1) {
    said += "; the next game goes in after game " + std::to_string(c.game - 1);
  }
  EXPECT_EQ(run.err, said + "\n");
  const std::string text = contents(path);
  ASSERT_TRUE(text.starts_with(c.whole)) << text;
  EXPECT_TRUE(test::matches(text.substr(c.whole.size()), c.played.tree)) << text;
  const RecordReading reading = read_records(text);
  EXPECT_FALSE(reading.fault);
  EXPECT_FALSE(reading.cut);
  EXPECT_EQ(reading.games.size(), static_cast<std::size_t>(c.game));
}

const std::string kWholeGame =
    "(;GM[4]SZ[3]PB[Computer (perfect)]RE[B+];B[aa];W[ab];B[ba];W[bb];B[ca])\n";
const std::string kWholeCubeGame = "(;GM[4]SZ[9:3]LY[3]RE[B+];B[aa];W[ba];B[eb];W[ca];B[ic])\n";

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutOffRecord,
    testing::Values(
        CutCase{"InAMove", kWholeGame, "(;GM[4]SZ[3];B[aa];W[a", 2},
        CutCase{"AfterANameEndingInABracket", kWholeGame + kWholeGame,
                "(;GM[4]SZ[3]PB[Computer (perfect)", 3},
        CutCase{"AfterANode", kWholeGame, "(;GM[4]SZ[3];B[aa]\n", 2},
        CutCase{"NulBytesAtTheEnd", kWholeGame, std::string(512, '\0'), 2},
        CutCase{"TheOnlyGame", "", "(;GM[4]SZ[3];B[bb]", 1},
        CutCase{"InACommentEndingAsATreeDoes", kWholeGame, "(;GM[4]SZ[3];B[aa]C[nice move ;)", 2},
        CutCase{"AfterSideVariations", kWholeGame, "(;GM[4]SZ[3];B[aa](;W[bb])(;W[cc])", 2},
        // A cube's SZ comes before its LY, which tells its layers.
        CutCase{"AfterACubesSize", kWholeCubeGame + kWholeCubeGame + kWholeCubeGame,
                "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:1.5.0]SZ[9:3]", 4, kSpaceDiagonalPlayed},
        CutCase{"InsideACubesLayers", kWholeCubeGame, "(;FF[4]GM[4]SZ[9:3]LY[", 2,
                kSpaceDiagonalPlayed},
        CutCase{"TheOnlyGameAfterACubesSize", "", "(;GM[4]SZ[16:4]", 1, kSpaceDiagonalPlayed},
        CutCase{"AFlatGameAfterACubesSize", kWholeGame, "(;GM[4]SZ[12:4]RU[3 in a row]", 2}),
    test::CaseName());

// A record filled up to the most the game reads by what a power cut leaves, NUL bytes after
// its games: they are taken out first, and the game goes in.
TEST(CutOffRecord, IsMendedBeforeItsRoomIsCounted) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  std::ofstream(path, std::ios::binary) << kWholeGame;
  std::filesystem::resize_file(path, kMaxRecordBytes);  // sparse: no room on the disk taken
  const test::Run run = test::run_game({"--two-players", "--record=" + path}, kTopRowGame);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const RecordReading reading = read_record_file(path);
  EXPECT_FALSE(reading.fault);
  EXPECT_FALSE(reading.cut);
  EXPECT_EQ(reading.games.size(), 2U);
}

// A record that is a pipe is written as it is: its reader gets the game, and neither side
// waits on the other for ever.
TEST(RecordFile, CanBeAPipe) {
  const RecordFolder folder;
  const std::string pipe = folder.file("games.fifo");
  const std::string read = folder.file("read.sgf");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const test::Run run = test::run_program(
      {"bash", "-c",
       R"(cat "$1" >"$2" & "$0" --two-players --record="$1" <<<"$3"; status=$?; wait; exit $status)",
       test::game_path(), pipe, read, kTopRowGame},
      "");
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(test::matches(contents(read), kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" +
                                                kDated +
                                                "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n"))
      << contents(read);
}

// A record that ends whole, or that is not one the reader takes, is appended to as it is.
TEST(CutOffRecord, LeavesOtherFilesAsTheyAre) {
  for (const std::string& text :
       {kWholeGame + "  \n", std::string("(;GM[4]C[kept])"), std::string("notes (not a record"),
        std::string("(;GM[5]SZ[3];B[aa]")}) {
    const RecordFolder folder;
    const std::string path = folder.file("games.sgf");
    std::ofstream(path, std::ios::binary) << text;
    const test::Run run = test::run_game({"--two-players", "--record=" + path}, kTopRowGame);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(contents(path).starts_with(text)) << text;
  }
}

// True when prlimit(1), which starts a program with a limit of its own, is there.
bool have_prlimit() {
  try {
    return test::run_program({"prlimit", "--version"}, "").exit_code == 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The shell line that starts the game with no file written past `bytes` (RLIMIT_FSIZE),
// as a full disk stops it: SIGXFSZ ignored, so that the write comes back short. Its process
// number goes to `pid_file`.
std::string size_limited(std::size_t bytes, const std::string& pid_file) {
  return "trap '' XFSZ && echo $$ >'" + pid_file +
         "' && exec prlimit --fsize=" + std::to_string(bytes) + " \"$0\" \"$@\"";
}

// A disk that fills up in the middle of a game's write: the game ends as it does when the
// record cannot be written, and the record holds its games as before, all read back.
TEST(FullDisk, LeavesTheRecordAsItWas) {
  if (!have_prlimit()) {
    GTEST_SKIP() << "prlimit is not installed";
  }
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string before = write_record(path, 3);
  const std::vector<std::string> args{"--two-players"};
  test::Game game({"--two-players", "--record=" + path}, {}, test::Build::tested,
                  size_limited(before.size() + 10, folder.file("pid")));
  game.type(kDrawnGame);
  game.end_input();
  const test::Run run = game.finish();
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.err, "tictactoe: cannot write the record " + path + ": the write was cut short\n");
  EXPECT_EQ(run.out, test::run_game(args, kDrawnGame).out);
  EXPECT_EQ(contents(path), before);
  EXPECT_EQ(games_read(path), 3);
}

// So does a signal's game, which ends the game by the signal as ever.
TEST(FullDisk, LeavesTheRecordAsItWasOnASignal) {
  if (!have_prlimit()) {
    GTEST_SKIP() << "prlimit is not installed";
  }
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string pid_file = folder.file("pid");
  const std::string before = write_record(path, 3);
  test::Game game({"--two-players", "--record=" + path}, {}, test::Build::tested,
                  size_limited(before.size() + 10, pid_file));
  game.move(1, 2, 2);
  game.move(2, 1, 3);
  ASSERT_TRUE(game.wait_for("Enter row:", 3));
  ASSERT_EQ(kill(std::stoi(contents(pid_file)), SIGTERM), 0);
  const test::Run run = game.finish();
  EXPECT_EQ(run.signal, SIGTERM);
  EXPECT_EQ(contents(path), before);
  EXPECT_EQ(games_read(path), 3);
}

// A lock on the whole file at `path`, as another writer of ours takes it while it appends,
// held until release() or the end of this.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path)
      // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open's interface is variadic
      : descriptor_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): fcntl's interface is variadic
    held_ = descriptor_ >= 0 && fcntl(descriptor_, F_SETLK, &whole) == 0;
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  HeldLock(HeldLock&&) = delete;
  HeldLock& operator=(HeldLock&&) = delete;
  ~HeldLock() { release(); }

  [[nodiscard]] bool held() const { return held_; }

  // Gives the lock back: closing the file does.
  void release() {
    if (descriptor_ >= 0) {
      close(descriptor_);
      descriptor_ = -1;
    }
  }

 private:
  int descriptor_;
  bool held_ = false;
};

// Waits until the system's table of locks (/proc/locks) shows process `pid` waiting for one.
testing::AssertionResult waits_for_a_lock(pid_t pid) {
  const auto deadline = test::Clock::now() + test::kPatience;
  const std::string process = std::to_string(pid);
  while (test::Clock::now() < deadline) {
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
      // "1: -> POSIX  ADVISORY  WRITE 1234 00:2d:567 0 EOF": a process waiting.
      std::istringstream words(line);
      std::vector<std::string> word{std::istream_iterator<std::string>(words),
                                    std::istream_iterator<std::string>()};
      if (word.size() > 5 && word[1] == "->" && word[5] == process) {
        return testing::AssertionSuccess();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return testing::AssertionFailure() << "process " << pid << " never waited for a lock";
}

// Waits until process `pid` holds `signal` back, pending (/proc/PID/status); fails once the
// process has ended first.
testing::AssertionResult holds_pending(pid_t pid, int signal) {
  const auto deadline = test::Clock::now() + test::kPatience;
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  while (test::Clock::now() < deadline) {
    std::ifstream status(path);
    unsigned long long pending = 0;
    bool ended = false;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("ShdPnd:", 0) == 0) {
        pending = std::stoull(line.substr(line.find_first_not_of(" \t", 7)), nullptr, 16);
      } else if (line.rfind("State:", 0) == 0) {
        ended = line.find('Z') != std::string::npos;
      }
    }
    if (ended || !status.eof()) {
      return testing::AssertionFailure() << "process " << pid << " ended with the signal unheld";
    }
    if ((pending >> (signal - 1) & 1U) != 0) {
      return testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return testing::AssertionFailure() << "process " << pid << " never held signal " << signal;
}

struct LockCase {
  const char* name;
  bool game_over;  // the game played to its end, else left at its first move
  int signal;      // sent once the game waits for the lock, or 0
};

class LockedRecord : public testing::TestWithParam<LockCase> {};

// While another writer holds the record, the game waits for it before it appends, whether
// the game ends or a signal ends it; a signal that comes meanwhile waits for the append,
// and then ends the game. The game goes in whole, once, after that writer's.
TEST_P(LockedRecord, WaitsForTheOtherWriter) {
  if (!std::filesystem::exists("/proc/locks")) {
    GTEST_SKIP() << "no /proc/locks to see the game wait";
  }
  const LockCase& c = GetParam();
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const std::string pid_file = folder.file("pid");
  const std::string before = write_record(path, 1);
  HeldLock lock(path);
  ASSERT_TRUE(lock.held());
  test::Game game({"--two-players", "--record=" + path}, {}, test::Build::tested,
                  "echo $$ >'" + pid_file + "' && exec \"$0\" \"$@\"");
  if (c.game_over) {
    game.type(kTopRowGame);
    game.end_input();
    ASSERT_TRUE(game.wait_for("Player X won."));
  } else {
    game.move(1, 2, 2);
    ASSERT_TRUE(game.wait_for("Enter row:", 2));
  }
  const pid_t pid = std::stoi(contents(pid_file));
  if (!c.game_over) {
    ASSERT_EQ(kill(pid, c.signal), 0);
  }
  ASSERT_TRUE(waits_for_a_lock(pid));
  if (c.game_over && c.signal != 0) {
    ASSERT_EQ(kill(pid, c.signal), 0);
    ASSERT_TRUE(holds_pending(pid, c.signal));
  }
  EXPECT_EQ(contents(path), before);
  lock.release();
  const test::Run run = game.finish();
  EXPECT_EQ(run.signal, c.signal) << run.err;
  EXPECT_EQ(run.exit_code, c.signal == 0 ? 0 : -1);
  const std::vector<std::string> trees = trees_of(contents(path));
  ASSERT_EQ(trees.size(), 2U);
  EXPECT_EQ(trees[0], before);
  EXPECT_TRUE(test::matches(
      trees[1],
      kHead + "SZ[3]RU[3 in a row]PB[Player X]PW[Player O]" + kDated +
          (c.game_over ? "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n" : "RE[Void]\n;B[bb])\n")))
      << trees[1];
}

INSTANTIATE_TEST_SUITE_P(Appends, LockedRecord,
                         testing::Values(LockCase{"GameOver", true, 0},
                                         LockCase{"GameOverThenInterrupt", true, SIGINT},
                                         LockCase{"Interrupt", false, SIGINT},
                                         LockCase{"Quit", false, SIGQUIT}),
                         test::CaseName());

// Two games recording a long match each to the same file at the same time: every game tree
// is whole, and each game of each match is there once.
TEST(RecordFile, TakesTwoWritersAtOnce) {
  constexpr int kGames = 400;
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  std::string input;
  for (int game = 0; game < kGames; ++game) {
    input += kTopRowGame;
  }
  const std::vector<std::string> args{"--two-players", "--games=" + std::to_string(kGames),
                                      "--record=" + path};
  test::Game first(args);
  test::Game second(args);
  first.type(input);
  second.type(input);
  first.end_input();
  second.end_input();
  for (test::Game* game : {&first, &second}) {
    const test::Run run = game->finish();
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
  const std::vector<std::string> trees = trees_of(contents(path));
  EXPECT_EQ(trees.size(), 2U * kGames);
  std::map<std::string, int> seen;  // each game's name, and how many times
  for (const std::string& tree : trees) {
    const auto name = tree.find("GN[");
    ASSERT_NE(name, std::string::npos) << tree;
    const std::string game = tree.substr(name, tree.find(']', name) - name);
    ++seen[game];
    EXPECT_TRUE(test::matches(tree, kHead + "SZ[3]RU[3 in a row]" + game +
                                        "]PB[Player X]PW[Player O]" + kDated +
                                        "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n"))
        << tree;
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kGames));
  for (const auto& [game, count] : seen) {
    EXPECT_EQ(count, 2) << game;
  }
}

// Over the network each side records the match from its own seat: a game played to its end,
// then one that the host left, abandoned on both sides.
TEST(NetworkRecord, EachSideRecordsFromItsSeat) {
  const RecordFolder folder;
  test::Game host({"--host=127.0.0.1:0", "--games=2", "--record=" + folder.file("host.sgf")});
  const std::uint16_t port = host.announced_port();
  test::Game guest(
      {"--connect=127.0.0.1:" + std::to_string(port), "--record=" + folder.file("guest.sgf")});
  host.move(1, 1, 1);
  guest.move(1, 2, 1);
  host.move(2, 1, 2);
  guest.move(2, 2, 2);
  host.move(3, 1, 3);
  guest.move(3, 2, 2);  // the guest opens the second game
  ASSERT_TRUE(host.wait_for("Enter row:", 4));
  host.end_input();
  EXPECT_EQ(host.finish().exit_code, 1);
  EXPECT_EQ(guest.finish().exit_code, 4);
  // The match as the side whose seat is X in the first game names it.
  const auto match = [](const std::string& first_x, const std::string& first_o) {
    return kHead + "SZ[3]RU[3 in a row]GN[Game 1 of 2]PB[" + first_x + "]PW[" + first_o + "]" +
           kDated + "RE[B+]\n;B[aa];W[ab];B[ba];W[bb];B[ca])\n" + kHead +
           "SZ[3]RU[3 in a row]GN[Game 2 of 2]PB[" + first_o + "]PW[" + first_x + "]" + kDated +
           "RE[Void]\n;B[bb])\n";
  };
  const std::string hosted = contents(folder.file("host.sgf"));
  EXPECT_TRUE(test::matches(hosted, match("Player", "Opponent"))) << hosted;
  const std::string joined = contents(folder.file("guest.sgf"));
  EXPECT_TRUE(test::matches(joined, match("Opponent", "Player"))) << joined;
}

// A cube played over the network is recorded on both sides, its layers side by side.
TEST(NetworkRecord, EachSideRecordsACube) {
  const RecordFolder folder;
  test::Game host({"--host=127.0.0.1:0", "--size=3x3x4", "--line=4", "--misere",
                   "--record=" + folder.file("host.sgf")});
  const std::uint16_t port = host.announced_port();
  test::Game guest(
      {"--connect=127.0.0.1:" + std::to_string(port), "--record=" + folder.file("guest.sgf")});
  const auto move = [](test::Game& side, int turn, int layer, int row, int column) {
    for (const auto& [prompt, number] :
         {std::pair{"Enter layer:   ", layer}, std::pair{"Enter row:   ", row},
          std::pair{"Enter column:   ", column}}) {
      ASSERT_TRUE(side.wait_for(prompt, turn)) << side.out();
      side.type(std::to_string(number) + "\n");
    }
  };
  move(host, 1, 3, 3, 4);
  move(guest, 1, 1, 1, 1);
  ASSERT_TRUE(host.wait_for("Enter layer:", 2));
  host.end_input();
  EXPECT_EQ(host.finish().exit_code, 1);
  EXPECT_EQ(guest.finish().exit_code, 4);
  const auto game = [](const std::string& x, const std::string& o) {
    return kHead + "SZ[12:3]LY[3]RU[4 in a row loses]PB[" + x + "]PW[" + o + "]" + kDated +
           "RE[Void]\n;B[lc];W[aa])\n";
  };
  const std::string hosted = contents(folder.file("host.sgf"));
  EXPECT_TRUE(test::matches(hosted, game("Player", "Opponent"))) << hosted;
  const std::string joined = contents(folder.file("guest.sgf"));
  EXPECT_TRUE(test::matches(joined, game("Opponent", "Player"))) << joined;
}

// What @sabaki/sgf, a parser other programs read SGF with, reads of `path`, written back as
// tictactoe writes a record (tests/sgf_reprint.js); the node program must be there.
std::string read_by_standard_parser(const std::string& path) {
  const test::Run run = test::run_program(
      {"node", std::string(TICTACTOE_SOURCE_DIR) + "/tests/sgf_reprint.js", path}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run.out;
}

// Every kind of tree the writer makes reads back, with its properties and moves, as written.
TEST(StandardParser, ReadsWhatTheWriterWrites) {
  const RecordFolder folder;
  const std::string path = folder.file("trees.sgf");
  std::string written;
  for (const TreeCase& c : kTreeCases) {
    written += sgf_game(c.game);
  }
  std::ofstream(path, std::ios::binary) << written;
  EXPECT_EQ(read_by_standard_parser(path), written);
}

// And so do the records of a match played, and of a game left unfinished.
TEST(StandardParser, ReadsTheGamesRecorded) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  ASSERT_EQ(test::run_game({"--two-players", "--games=2", "--size=4x5", "--record=" + path},
                           "1 1\n2 1\n1 2\n2 2\n1 3\n2 3\n1 4\n4 5\n")
                .exit_code,
            1);
  ASSERT_EQ(test::run_game({"--record=" + path}, "1 1\n1 2\n3 3\n").exit_code, 0);
  ASSERT_EQ(
      test::run_game({"--two-players", "--size=4x3x4", "--record=" + path}, "4 3 4\n1 1 1\n3 2 2\n")
          .exit_code,
      1);
  const std::string written = contents(path);
  ASSERT_EQ(trees_of(written).size(), 4U) << written;
  EXPECT_EQ(read_by_standard_parser(path), written);
}

}  // namespace
}  // namespace ttt
