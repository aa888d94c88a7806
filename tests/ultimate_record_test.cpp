// Records of the ultimate board: whole games written and read back as they were played, the
// form --record writes, each broken record refused with what is wrong and where, a record
// cut off inside its first node, and a standard SGF parser reading what the writer writes.
#include <gtest/gtest.h>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "game.hpp"
#include "record.hpp"
#include "record_read.hpp"
#include "support.hpp"
#include "ultimate.hpp"

namespace ttt {
namespace {

using test::contents;

// The root node's first properties, the same in every record of this version.
const std::string kHead = "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:" TICTACTOE_VERSION "]";

// What every ultimate record's root holds after them.
const std::string kUltimateRoot = "UT[1]SZ[9]RU[3 small boards in a row win]";

// X wins the top row of small boards on move 21 (the last, B[ea]); O plays anywhere.
const std::string kXWins =
    ";B[ia];W[ga];B[ba];W[db];B[af];W[cg];B[gc];W[ag];B[ca];W[ha];B[fb];W[gd];B[aa];W[eg];B[da];"
    "W[cd];B[hb];W[fd];B[fa];W[dg];B[ea]";

// X wins the top-left board with its top row on move 5, which sends O to that closed board.
const std::string kTopLeftWon = ";B[ba];W[da];B[ca];W[ga];B[aa]";

// The cells of a game played to its end, each move a random legal one of the seam's.
std::vector<int> random_game(const Game& game, std::mt19937& random) {
  std::vector<int> played;
  while (played.empty() || !game.standing(played).over) {
    const std::vector<int> moves = game.legal_moves(played);
    played.push_back(moves[random() % moves.size()]);
  }
  return played;
}

// The record of `played` on the ultimate board, its result the one its end shows.
GameRecord record_of(const Game& game, const std::vector<int>& played) {
  GameRecord record;
  record.variant = kUltimateVariant;
  record.black = "Player X";
  record.white = "Player O";
  record.date = "2026-12-20";
  for (const int cell : played) {
    record.moves.push_back(game.move_code(cell));
  }
  const Standing standing = game.standing(played);
  if (standing.winner != kNoMark) {
    record.result = standing.winner == kMarkX ? GameResult::black : GameResult::white;
  } else if (standing.over) {
    record.result = GameResult::draw;
  }
  return record;
}

// The moves of `played` as a record writes them: ";B[..];W[..]...".
std::string points_of(const Game& game, const std::vector<int>& played) {
  std::string points;
  for (std::size_t index = 0; index < played.size(); ++index) {
    points += (index % 2 == 0 ? ";B[" : ";W[") + game.sgf_point(played[index]) + ']';
  }
  return points;
}

// The first random game from `seed` on that ends as `drawn` says: a draw, or a win.
std::vector<int> first_game(const Game& game, bool drawn, unsigned seed) {
  std::mt19937 random(seed);
  for (;;) {
    std::vector<int> played = random_game(game, random);
    if ((game.standing(played).winner == kNoMark) == drawn) {
      return played;
    }
  }
}

// Random games played to their end, wins and draws, written one after another into one
// record: each reads back as it was played, finished, and none of their beginnings is.
TEST(UltimateRecord, ReadsBackWholeRandomGamesAsPlayed) {
  const UltimateGame game;
  std::mt19937 random(2026);
  std::vector<GameRecord> written;
  std::string text;
  int draws = 0;
  for (int each = 0; each < 40; ++each) {
    GameRecord record = record_of(game, random_game(game, random));
    draws += record.result == GameResult::draw ? 1 : 0;
    record.name = "Game " + std::to_string(each + 1) + " of 40";
    text += sgf_game(record);
    written.push_back(std::move(record));
  }
  EXPECT_GT(draws, 0);
  EXPECT_LT(draws, 40);
  const RecordReading reading = read_records(text);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  EXPECT_FALSE(reading.cut);
  ASSERT_EQ(reading.games.size(), written.size());
  for (std::size_t index = 0; index < written.size(); ++index) {
    GameRecord read = reading.games[index];
    EXPECT_EQ(read.variant, kUltimateVariant);
    EXPECT_EQ(read.moves, written[index].moves);
    EXPECT_EQ(sgf_game(read), sgf_game(written[index]));  // names, date, result
    EXPECT_TRUE(finished(read));
    read.moves.pop_back();
    EXPECT_FALSE(finished(read)) << index;
  }
}

// The writer's form: SZ[9], UT[1] and the rule in words, the moves' points those of a 9x9
// board ("ia" is row 1, column 9).
TEST(UltimateRecord, IsWrittenAsANineByNineBoardWithItsOwnProperty) {
  const UltimateGame game;
  GameRecord record;
  record.variant = kUltimateVariant;
  record.black = "Player";
  record.white = "Computer (perfect)";
  record.result = GameResult::void_;
  record.moves = {8, 12, 88};  // row 1 column 9, row 2 column 3, row 9 column 9
  EXPECT_EQ(
      sgf_game(record),
      kHead + kUltimateRoot + "PB[Player]PW[Computer (perfect)]RE[Void]\n;B[ia];W[cb];B[ii])\n");
}

struct ReadCase {
  const char* name;
  std::string text;
  std::size_t moves;
  GameResult result;
};

class UltimateGood : public testing::TestWithParam<ReadCase> {};

TEST_P(UltimateGood, ReadsAsTheUltimateBoard) {
  const RecordReading reading = read_records(GetParam().text);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  ASSERT_EQ(reading.games.size(), 1U);
  EXPECT_EQ(reading.games[0].variant, kUltimateVariant);
  EXPECT_EQ(reading.games[0].moves.size(), GetParam().moves);
  EXPECT_EQ(reading.games[0].result, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Read, UltimateGood,
    testing::Values(ReadCase{"XWinsTheTopRowOfBoards", "(;GM[4]SZ[9]UT[1]RE[B+]" + kXWins + ")", 21,
                             GameResult::black},
                    // O sent to the closed board may go to any open one: here the middle board.
                    ReadCase{"SentToAWonBoardGoesAnywhere",
                             "(;GM[4]SZ[9]UT[1]" + kTopLeftWon + ";W[ee])", 6, GameResult::unknown},
                    ReadCase{"WithoutARule", "(;GM[4]UT[1]SZ[9];B[ee])", 1, GameResult::unknown},
                    ReadCase{"SmallLettersInTheName", "(;GM[4]SZ[9]UlTimate[1];B[ee])", 1,
                             GameResult::unknown},
                    // A side may resign, or leave, while the game goes on.
                    ReadCase{"AnyResultWhileTheGameGoesOn", "(;GM[4]SZ[9]UT[1]RE[W+R];B[ee];W[ed])",
                             2, GameResult::white}),
    test::CaseName());

struct BrokenCase {
  const char* name;
  std::string text;
  std::string what;
};

class UltimateBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(UltimateBroken, IsRefusedWithWhatIsWrong) {
  const RecordReading reading = read_records(GetParam().text);
  ASSERT_TRUE(reading.fault);
  EXPECT_TRUE(reading.games.empty());
  EXPECT_EQ(reading.fault->game, 2);
  EXPECT_EQ(reading.fault->what, GetParam().what);
}

// The game in a record after a sound one, the second game of the record.
std::string second(const std::string& text) { return "(;GM[4]SZ[3];B[bb])" + text; }

// The first random drawn game, and the first won, with the result `result` instead of their own.
std::string drawn_with(const std::string& result) {
  const UltimateGame game;
  return "(;GM[4]SZ[9]UT[1]RE[" + result + "]" + points_of(game, first_game(game, true, 1)) + ")";
}
std::string won_with(const std::string& result) {
  const UltimateGame game;
  return "(;GM[4]SZ[9]UT[1]RE[" + result + "]" + points_of(game, first_game(game, false, 1)) + ")";
}
std::string winner_of_first_won() {
  const UltimateGame game;
  return game.standing(first_game(game, false, 1)).winner == kMarkX ? "X" : "O";
}

INSTANTIATE_TEST_SUITE_P(
    Refused, UltimateBroken,
    testing::Values(
        BrokenCase{"AnotherValue", second("(;GM[4]SZ[9]UT[2])"),
                   "UT[2] is not the ultimate board's: its records give UT[1]"},
        BrokenCase{"AnEmptyValue", second("(;GM[4]SZ[9]UT[])"),
                   "UT[] is not the ultimate board's: its records give UT[1]"},
        BrokenCase{"TwoValues", second("(;GM[4]SZ[9]UT[1][1])"), "UT has 2 values, not one"},
        BrokenCase{"TwiceInANode", second("(;GM[4]SZ[9]UT[1]UT[1])"), "UT given twice in one node"},
        BrokenCase{"InALaterNode", second("(;GM[4]SZ[9]UT[1];B[ee]UT[1])"),
                   "UT outside the first node"},
        BrokenCase{"OnlyInALaterNode", second("(;GM[4]SZ[3];UT[1])"), "UT outside the first node"},
        BrokenCase{"WithASmallerSize", second("(;GM[4]SZ[8]UT[1])"),
                   "SZ[8] with UT[1]: the ultimate board is SZ[9]"},
        BrokenCase{"WithAFlatSize", second("(;GM[4]UT[1]SZ[3])"),
                   "SZ[3] with UT[1]: the ultimate board is SZ[9]"},
        BrokenCase{"WithAnOblongSize", second("(;GM[4]SZ[9:3]UT[1])"),
                   "SZ[9:3] with UT[1]: the ultimate board is SZ[9]"},
        BrokenCase{"WithLayers", second("(;GM[4]SZ[9:3]LY[3]UT[1])"),
                   "UT[1] with LY: the ultimate board has no layers"},
        BrokenCase{"WithoutASize", second("(;GM[4]UT[1];B[aa])"),
                   "no SZ: the board's size is not given"},
        // Another program's 9x9 board is not the ultimate board.
        BrokenCase{"NineByNineWithoutIt", second("(;GM[4]SZ[9];B[ee])"),
                   "SZ[9]: the board's sides are 3 to 8"},
        BrokenCase{"NineByNineWithoutItBeforeACut", second("(;GM[4]SZ[9]C[a"),
                   "SZ[9]: the board's sides are 3 to 8"},
        BrokenCase{"AnotherValueBeforeACut", second("(;GM[4]UT[9]SZ[9"),
                   "UT[9] is not the ultimate board's: its records give UT[1]"},
        BrokenCase{"WithASmallerSizeBeforeACut", second("(;GM[4]UT[1]SZ[8]RU[3"),
                   "SZ[8] with UT[1]: the ultimate board is SZ[9]"},
        BrokenCase{"AFlatBoardsRule", second("(;GM[4]SZ[9]UT[1]RU[3 in a row])"),
                   "RU[3 in a row] is not the ultimate board's rule: RU[3 small boards in a row "
                   "win]"},
        BrokenCase{"OffTheGrid", second("(;GM[4]SZ[9]UT[1];B[ja])"),
                   "move 1: B[ja] is off the ultimate board"},
        BrokenCase{"OnATakenCell", second("(;GM[4]SZ[9]UT[1];B[ee];W[ee])"),
                   "move 2: W[ee] is on a taken cell"},
        // B[aa] sends O to the top-left board.
        BrokenCase{"OutsideTheBoardSentTo", second("(;GM[4]SZ[9]UT[1];B[aa];W[ee])"),
                   "move 2: W[ee] is in the middle board, but the last move sent O to the "
                   "top-left board"},
        BrokenCase{"OutsideTheBoardSentToLater", second("(;GM[4]SZ[9]UT[1];B[ee];W[ed];B[ia])"),
                   "move 3: B[ia] is in the top-right board, but the last move sent X to the "
                   "top board"},
        BrokenCase{"InAWonBoard", second("(;GM[4]SZ[9]UT[1]" + kTopLeftWon + ";W[bb])"),
                   "move 6: W[bb] is in the top-left board, which X has won"},
        BrokenCase{"OutOfTurn", second("(;GM[4]SZ[9]UT[1];B[ee];B[ed])"),
                   "move 2: B[ed], but W (O) is to move"},
        BrokenCase{"AfterTheGamesEnd", second("(;GM[4]SZ[9]UT[1]" + kXWins + ";W[ii])"),
                   "move 22: W[ii] comes after the game's end"},
        BrokenCase{"TheOtherSidesWin", second("(;GM[4]SZ[9]UT[1]RE[W+]" + kXWins + ")"),
                   "RE[W+] says O won, but X won three small boards in a row"},
        BrokenCase{"ADrawOnAWonGame", second("(;GM[4]SZ[9]UT[1]RE[0]" + kXWins + ")"),
                   "RE[0] says the game was drawn, but X won three small boards in a row"},
        BrokenCase{"AbandonedAfterItsEnd", second(won_with("Void")),
                   "RE[Void] says the game was left before its end, but " + winner_of_first_won() +
                       " won three small boards in a row"},
        BrokenCase{"AWinOnADraw", second(drawn_with("B+")),
                   "RE[B+] says X won, but no move is left and no one has three small boards in "
                   "a row: a draw"}),
    test::CaseName());

struct CutCase {
  const char* name;
  std::string text;
  std::size_t games;  // the whole games read before the cut
};

class UltimateCut : public testing::TestWithParam<CutCase> {};

// A record cut inside a game reads up to its last whole game; with none, it is refused.
TEST_P(UltimateCut, ReadsUpToTheLastWholeGame) {
  const RecordReading reading = read_records(GetParam().text);
  ASSERT_TRUE(reading.cut);
  EXPECT_EQ(reading.cut->game, static_cast<int>(GetParam().games) + 1);
  if (GetParam().games == 0) {
    ASSERT_TRUE(reading.fault);
    EXPECT_TRUE(reading.fault->what.starts_with("holds no whole game")) << reading.fault->what;
    return;
  }
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  ASSERT_EQ(reading.games.size(), GetParam().games);
  EXPECT_EQ(reading.games.back().variant, kUltimateVariant);
}

const std::string kWhole = kHead + kUltimateRoot + "RE[B+]\n" + kXWins + ")\n";

INSTANTIATE_TEST_SUITE_P(Cuts, UltimateCut,
                         testing::Values(
                             // UT comes before the size, which it tells the reader how to take.
                             CutCase{"AfterIt", kWhole + kHead + "UT[1]", 1},
                             CutCase{"InsideItsValue", kWhole + kWhole + kHead + "UT[", 2},
                             CutCase{"AfterTheSize", kWhole + kHead + "UT[1]SZ[9]", 1},
                             CutCase{"InTheRule", kWhole + kHead + "UT[1]SZ[9]RU[3 small", 1},
                             CutCase{"InAMove", kWhole + kHead + kUltimateRoot + "\n;B[ee];W[e", 1},
                             CutCase{"TheOnlyGameAfterTheSize", kHead + "UT[1]SZ[9]", 0},
                             CutCase{"TheOnlyGameAfterAMove", kHead + kUltimateRoot + "\n;B[ee]",
                                     0}),
                         test::CaseName());

// A cut record is still read strictly as far as it goes.
TEST(UltimateCut, IsRefusedForAWrongMoveBeforeTheCut) {
  const RecordReading reading = read_records(kWhole + "(;GM[4]SZ[9]UT[1];B[aa];W[ee];B[e");
  ASSERT_TRUE(reading.fault);
  EXPECT_EQ(reading.fault->game, 2);
  EXPECT_EQ(reading.fault->what,
            "move 2: W[ee] is in the middle board, but the last move sent O to the top-left board");
}

// A folder of its own under /tmp for the records a test writes; removed with what it holds.
class RecordFolder : public test::TempFolder {
 public:
  RecordFolder() : TempFolder("tictactoe-ultimate-record") {}
};

// The typed moves of `points`, a row and a column from 1 each: "ia" is "1\n9\n".
std::string typed(const std::string& points) {
  std::string input;
  for (std::size_t open = points.find('['); open != std::string::npos;
       open = points.find('[', open + 1)) {
    input += std::to_string(points[open + 2] - 'a' + 1) + '\n' +
             std::to_string(points[open + 1] - 'a' + 1) + '\n';
  }
  return input;
}

// Two players' game played with --record: written as the ultimate board, read back as one.
TEST(UltimateRecorder, WritesTheGamePlayedAndReadsItBack) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const test::Run run =
      test::run_game({"--ultimate", "--two-players", "--record=" + path}, typed(kXWins));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string text = contents(path);
  EXPECT_TRUE(test::matches(
      text, kHead + kUltimateRoot + "PB[Player X]PW[Player O]DT[#-#-#]RE[B+]\n" + kXWins + ")\n"))
      << text;
  const RecordReading reading = read_record_file(path);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  ASSERT_EQ(reading.games.size(), 1U);
  EXPECT_EQ(reading.games[0].variant, kUltimateVariant);
  EXPECT_EQ(reading.games[0].moves.size(), 21U);
  EXPECT_TRUE(finished(reading.games[0]));
}

// A record whose last game is cut off in its first node, after UT: the game recorded next
// takes its place after the whole game before it.
TEST(UltimateRecorder, TakesOutAGameCutOffInItsFirstNode) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  std::ofstream(path, std::ios::binary) << kWhole + kHead + "UT[1]SZ[9]RU[3 small";
  const test::Run run =
      test::run_game({"--ultimate", "--two-players", "--record=" + path}, typed(kXWins));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "tictactoe: " + path +
                         ": game 2 was cut off before its end and is taken out; the next game "
                         "goes in after game 1\n");
  const RecordReading reading = read_record_file(path);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  EXPECT_FALSE(reading.cut);
  ASSERT_EQ(reading.games.size(), 2U);
  EXPECT_EQ(reading.games[1].variant, kUltimateVariant);
  EXPECT_EQ(reading.games[1].result, GameResult::black);
}

// What @sabaki/sgf, a parser that other programs read SGF with, reads of the record `path`,
// written back as tictactoe writes one (tests/sgf_reprint.js); node must be there.
std::string read_by_standard_parser(const std::string& path) {
  const test::Run run = test::run_program(
      {"node", std::string(TICTACTOE_SOURCE_DIR) + "/tests/sgf_reprint.js", path}, "");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return run.out;
}

// Whole games, one left early and one recorded by the game read back byte for byte.
TEST(UltimateStandardParser, ReadsWhatTheWriterWrites) {
  const RecordFolder folder;
  const std::string path = folder.file("games.sgf");
  const UltimateGame game;
  std::mt19937 random(7);
  std::string written;
  for (int each = 0; each < 3; ++each) {
    written += sgf_game(record_of(game, random_game(game, random)));
  }
  GameRecord left = record_of(game, {40, 36});
  left.result = GameResult::void_;
  written += sgf_game(left);
  std::ofstream(path, std::ios::binary) << written;
  ASSERT_EQ(
      test::run_game({"--ultimate", "--two-players", "--record=" + path}, typed(kXWins)).exit_code,
      0);
  written = contents(path);
  EXPECT_EQ(read_by_standard_parser(path), written);
}

}  // namespace
}  // namespace ttt
