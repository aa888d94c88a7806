// Reading game records: what other tools write is read as the game it is, and each broken
// record is refused with the game's number and what is wrong; random damage never crashes
// or hangs the reader.
#include "record_read.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "board.hpp"
#include "game.hpp"
#include "record_games.hpp"
#include "scores.hpp"
#include "support.hpp"

namespace ttt {
namespace {

// A finished 3x3 game as the game writes it: X wins down the left column.
constexpr const char* kWon =
    "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:1.4.0]SZ[3]RU[3 in a row]PB[Player]"
    "PW[Computer (perfect)]DT[2026-12-15]RE[B+];B[aa];W[bb];B[ab];W[cc];B[ac])";

// `text`, `times` times over.
std::string repeated(std::string_view text, int times) {
  // The text is built by plain appending, so a count of zero gives an empty string. The cases ask
  // for about 100000 copies, a nesting or a list of values so long that a reader taking one stack
  // frame per level, or rescanning the list for each value, would show it here.
  std::string all;
  for (int each = 0; each < times; ++each) {
    all += text;
  }
  return all;
}

// `count` properties of distinct names, none that the game reads: "QAA[]QAB[]...".
std::string distinct_properties(int count) {
  std::string all;
  for (int each = 0; each < count; ++each) {
    std::string name = "Q";
    // The index is written in base 26, lowest digit first: 0 gives QA, 25 gives QZ, 26 gives QAB.
    // The test on the name's size lets index 0 have its one letter; without it the loop would not
    // run and the name would be a bare Q. Since no index above 0 ends in the digit A, two indexes
    // never give the same name, which matters because a property given twice in a node can be
    // refused.
    for (int rest = each; rest > 0 || name.size() == 1; rest /= 26) {
      name += static_cast<char>('A' + rest % 26);
    }
    // The empty brackets are one empty value. A name with no bracket after it would be refused as
    // a property without a value, and the case is about the number of names. For 50000 names the
    // longest has five letters, well within the 16 capitals that the reader accepts.
    all += name + "[]";
  }
  return all;
}

// One text that must be read, with what its last game must hold. A case with several games checks
// the number of them and the last one, so an error in an earlier game shows only if it changes the
// count or refuses the text.
struct GoodCase {
  const char* name;
  std::string text;
  Variant variant;
  std::vector<int> moves;  // of the last game
  // Left out by the cases of a single game; the case of two games sets it, and then the variant
  // and the moves above describe the second.
  std::size_t games = 1;
};

class GoodRecord : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodRecord, ReadsTheGame) {
  const RecordReading reading = read_records(GetParam().text);
  // The assertion stops the test here on a fault, since a refused text has no games and taking the
  // last of none would be undefined. The message after it is evaluated only when the assertion
  // fails, that is when there is a fault to read from.
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  ASSERT_EQ(reading.games.size(), GetParam().games);
  // The variant is compared whole, so a line length or a misère flag wrongly taken from RU, or
  // wrongly defaulted when RU is left out, fails here even if the moves are right.
  EXPECT_EQ(reading.games.back().variant, GetParam().variant);
  EXPECT_EQ(reading.games.back().moves, GetParam().moves);
}

// The default variant is what a record with SZ[3] and no RU must give: a flat 3x3 board, three in
// a row, where a line wins.
constexpr Variant kUsual{};
// SZ[7] without RU must give this variant, so the expected line of 5 is the reader's default for a
// board of that size, not something the record says.
constexpr Variant kSeven{7, 7, 5, false};
// SGF gives columns before rows and the variant gives rows before columns, so the two numbers
// change places. A square board cannot show a mix-up of the two; this one does.
constexpr Variant kFourByThree{3, 4, 3, false};  // rows, columns: SZ[4:3]
constexpr Variant kMisereFour{4, 4, 3, true};
constexpr Variant kCube{3, 3, 3, false, 3};
constexpr Variant kQubic{4, 4, 4, false, 4};
// The number of layers differs from the side, so the reader cannot confuse the two: SZ[12:3] with
// LY[4] is 12 / 4 = 3 columns in each layer, and 3 rows.
constexpr Variant kTallMisereCube{3, 3, 3, true, 4};  // four layers of 3x3

// A 3x3x3 game that X wins on the space diagonal, its layers side by side: (1,1,1), (2,2,2),
// (3,3,3) are aa, eb, ic.
constexpr const char* kCubeWon = "(;GM[4]SZ[9:3]LY[3];B[aa];W[ba];B[eb];W[ca];B[ic])";
// The codes take layer, row and column from 0. With layers of three columns side by side, the
// first letter gives both layer and column: in eb, e is 4, so layer 4 / 3 = 1 and column 4 % 3 =
// 1, with b for row 1. In ic, i is 8, so layer 2 and column 2.
const std::vector<int> kCubeWonMoves{cube_move_code(0, 0, 0), cube_move_code(0, 0, 1),
                                     cube_move_code(1, 1, 1), cube_move_code(0, 0, 2),
                                     cube_move_code(2, 2, 2)};

// A move in the record names the column first and the code takes the row first: B[ab] is column a,
// row b, hence move_code(1, 0). Three of the five moves are off the main diagonal or on it in
// equal pairs, so it is ab and ac that would show the letters swapped.
const std::vector<int> kWonMoves{move_code(0, 0), move_code(1, 1), move_code(1, 0), move_code(2, 2),
                                 move_code(2, 0)};

// The cases fix what is passed over and what counts. Of variations the first child is followed at
// each branching: in (;W[bb];B[ab](;W[cc];B[ac])(;W[ac]))(;W[cc];B[bb]) the game goes on bb, ab,
// cc, ac. Small letters in a name are dropped, so GaMe is GM and White is W. A backslash keeps the
// next character as text, so an escaped bracket does not close its value. LY may stand before or
// after SZ, so the size can be judged only once the root node is whole.
INSTANTIATE_TEST_SUITE_P(
    AsOtherToolsWriteThem, GoodRecord,
    testing::Values(
        GoodCase{"AsTheGameWritesIt", kWon, kUsual, kWonMoves},
        GoodCase{"SpacesAndLineBreaksBetweenTokens",
                 " \n( ;GM [4]\r\n SZ[3] ;B [aa]\n;W[bb] \t;B[ab];W[cc];B[ac]\n)\n", kUsual,
                 kWonMoves},
        GoodCase{"CommentsAndUnknownProperties",
                 "(;GM[4]SZ[3]C[Good luck]XY[a][b]EV[Club night];B[aa]C[opens (the corner)]"
                 "TR[bb];W[bb]BL[12.5];B[ab];W[cc];B[ac]C[done])",
                 kUsual, kWonMoves},
        GoodCase{"EscapedBracketsAndBackslashes",
                 "(;GM[4]SZ[3]PB[A \\] B]PW[back\\\\slash]C[a \\\\\\] b];B[aa];W[bb];B[ab];W[cc];"
                 "B[ac])",
                 kUsual, kWonMoves},
        GoodCase{"VariationsTakeTheFirstChild",
                 "(;GM[4]SZ[3];B[aa](;W[bb];B[ab](;W[cc];B[ac])(;W[ac]))(;W[cc];B[bb]))", kUsual,
                 kWonMoves},
        GoodCase{"DeepVariationsPassedOver",
                 "(;GM[4]SZ[3];B[aa](;W[bb])" + repeated("(;W[cc]", 100000) +
                     repeated(")", 100000) + ")",
                 kUsual,
                 {move_code(0, 0), move_code(1, 1)}},
        GoodCase{"VariationsOfVariations",
                 "(;GM[4]SZ[3];B[aa](;W[bb];B[ab](;W[cc];B[ac])(;W[ac]))"
                 "(;W[cc];B[bb](;W[ab])(;W[ac](;B[ca])(;B[ba];W[cb]))))",
                 kUsual, kWonMoves},
        GoodCase{"SmallLettersInNamesAsOlderFormatsWriteThem",
                 "(;FF[3]GaMe[4]SiZe[3]PlayerBlack[Ann]Comment[hi];Black[aa]C[x];W[bb];B[ab];"
                 "White[cc];B[ac])",
                 kUsual, kWonMoves},
        GoodCase{"ManyDistinctPropertiesInOneNode",
                 "(;GM[4]SZ[3]" + distinct_properties(50000) + ";B[bb])",
                 kUsual,
                 {move_code(1, 1)}},
        GoodCase{"ManyValues",
                 "(;GM[4]SZ[3]XY" + repeated("[v]", 100000) + ";B[bb])",
                 kUsual,
                 {move_code(1, 1)}},
        GoodCase{"SevenBySevenWithItsDefaultLine",
                 "(;FF[4]GM[4]SZ[7];B[dd];W[ee];B[gg])",
                 kSeven,
                 {move_code(3, 3), move_code(4, 4), move_code(6, 6)}},
        GoodCase{"ColumnsThenRows",
                 "(;GM[4]SZ[4:3]RU[3 in a row];B[da];W[ac])",
                 kFourByThree,
                 {move_code(0, 3), move_code(2, 0)}},
        GoodCase{
            "Misere", "(;GM[4]SZ[4]RU[3 in a row loses];B[bb])", kMisereFour, {move_code(1, 1)}},
        GoodCase{"NoMovesYet", "(;GM[4]SZ[3]RE[Void])", kUsual, {}},
        GoodCase{
            "SoftLineBreakInAName", "(;GM[4]SZ[3]PB[Ann\\\nLee];B[cc])", kUsual, {move_code(2, 2)}},
        GoodCase{
            "ByteOrderMarkFirst", "\xef\xbb\xbf(;GM[4]SZ[3];B[bb])", kUsual, {move_code(1, 1)}},
        GoodCase{"ACubeWithItsDefaultLine", kCubeWon, kCube, kCubeWonMoves},
        GoodCase{"LayersAfterTheSize",
                 "(;GM[4]LY[4]SZ[16:4]RU[4 in a row];B[pd];W[aa])",
                 kQubic,
                 {cube_move_code(3, 3, 3), cube_move_code(0, 0, 0)}},
        GoodCase{"FourLayersOfThreeByThreeInMisere",
                 "(;GM[4]SZ[12:3]RU[3 in a row loses]LaYers[4];B[lc];W[fa])",
                 kTallMisereCube,
                 {cube_move_code(3, 2, 2), cube_move_code(1, 0, 2)}},
        GoodCase{"SeveralGames",
                 std::string(kWon) + "\n(;GM[4]SZ[3]GN[Game 2 of 2];B[bb])\n",
                 kUsual,
                 {move_code(1, 1)},
                 2}),
    test::CaseName());

TEST(RecordRead, KeepsTheGamesInformation) {
  // The game has no moves, yet W+R must be kept: a result given before the board is decided has
  // nothing on the board to contradict it.
  const RecordReading reading = read_records(
      "(;GM[4]SZ[3]PB[Ann \\] \nLee]PW[Computer (easy)]DT[2026-12-15]GN[Game 2 of 5]RE[W+R])");
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  const GameRecord& game = reading.games.front();
  // The backslash goes and the bracket stays, then the space already there and the one made from
  // the line break give two spaces. They are not merged into one.
  EXPECT_EQ(game.black, "Ann ]  Lee");  // simple text: a line break is a space
  EXPECT_EQ(game.white, "Computer (easy)");
  EXPECT_EQ(game.date, "2026-12-15");
  EXPECT_EQ(game.name, "Game 2 of 5");
  EXPECT_EQ(game.result, GameResult::white);
}

// The moves of finished 3x3 games, and of one that goes on.
constexpr const char* kXWins = ";B[aa];W[bb];B[ab];W[cc];B[ac]";        // down the left column
// X's marks at ba, ca and ab make no line, so the game lasts until O's third mark on the sixth
// move. A line for O must come on an even move, since X begins.
constexpr const char* kOWins = ";B[ba];W[bb];B[ca];W[aa];B[ab];W[cc]";  // the diagonal
// The nine moves end as X O X, X O O, O X X from the top row down, with no three alike in a line.
// The end is then the full board alone, and the draw follows from it.
constexpr const char* kFull = ";B[aa];W[bb];B[cc];W[ba];B[bc];W[ac];B[ca];W[cb];B[ab]";
// After two moves no line is possible and seven cells are empty, so the board itself decides
// nothing and a recorded result stands as written.
constexpr const char* kGoingOn = ";B[aa];W[bb]";

// One record put together from its parts on a 3x3 board. The rule is always written out, because
// the same moves mean opposite results in the two rules.
struct ResultCase {
  const char* name;
  std::string rule;  // RU's value
  // Empty means that no RE property is written at all, which is a different record from RE[?],
  // though both must read as unknown.
  std::string result;
  std::string moves;
  GameResult kept;
};

class ResultOnItsBoard : public testing::TestWithParam<ResultCase> {};

// A result that the board does not contradict is read and kept; an unknown one stays
// unknown, whatever the board shows.
TEST_P(ResultOnItsBoard, IsKept) {
  // The root node gets the rule and, if there is one, the result. The moves are appended after it,
  // each with its own semicolon, so an empty string of moves leaves a record of the root node
  // alone, still closed by the last bracket.
  const ResultCase& c = GetParam();
  std::string text = "(;GM[4]SZ[3]RU[" + c.rule + "]";
  if (!c.result.empty()) {
    text += "RE[" + c.result + "]";
  }
  const RecordReading reading = read_records(text + c.moves + ")");
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  EXPECT_EQ(reading.games.front().result, c.kept);
}

// B stands for X and W for O. Where a line is made, the recorded winner must be the one the rule
// gives: after X's line that is B+ in the normal game and W+ in misère. B+R after X's own line is
// kept too, since the side named agrees with the board and the reason for the win is not held
// against it. Without RE, or with a question mark, the result stays unknown even on a decided
// board.
INSTANTIATE_TEST_SUITE_P(
    Results, ResultOnItsBoard,
    testing::Values(
        ResultCase{"XsLine", "3 in a row", "B+", kXWins, GameResult::black},
        ResultCase{"OsLine", "3 in a row", "W+", kOWins, GameResult::white},
        ResultCase{"XsLineInMisere", "3 in a row loses", "W+", kXWins, GameResult::white},
        ResultCase{"OsLineInMisere", "3 in a row loses", "B+", kOWins, GameResult::black},
        ResultCase{"FullBoard", "3 in a row", "0", kFull, GameResult::draw},
        ResultCase{"DrawInWords", "3 in a row", "Draw", kFull, GameResult::draw},
        ResultCase{"ResignedBeforeTheEnd", "3 in a row", "W+R", kGoingOn, GameResult::white},
        ResultCase{"WonByScoreBeforeAnyMove", "3 in a row", "W+3", "", GameResult::white},
        ResultCase{"WonBeforeTheEnd", "3 in a row", "B+", kGoingOn, GameResult::black},
        ResultCase{"DrawAgreedBeforeTheEnd", "3 in a row", "0", kGoingOn, GameResult::draw},
        ResultCase{"ResignedAfterTheOthersLine", "3 in a row", "B+R", kXWins, GameResult::black},
        ResultCase{"Abandoned", "3 in a row", "Void", kGoingOn, GameResult::void_},
        ResultCase{"UnknownGoingOn", "3 in a row", "?", kGoingOn, GameResult::unknown},
        ResultCase{"NoneGoingOn", "3 in a row", "", kGoingOn, GameResult::unknown},
        ResultCase{"UnknownOnXsLine", "3 in a row", "?", kXWins, GameResult::unknown},
        ResultCase{"NoneOnOsLine", "3 in a row", "", kOWins, GameResult::unknown},
        ResultCase{"NoneOnXsLineInMisere", "3 in a row loses", "", kXWins, GameResult::unknown},
        ResultCase{"NoneOnAFullBoard", "3 in a row", "", kFull, GameResult::unknown}),
    test::CaseName());

// One text that must be refused, with the whole message expected. The messages are compared letter
// by letter, so a change of wording in the reader needs the same change here.
struct BrokenCase {
  const char* name;
  std::string text;
  // Counted from 1. It is 0 where the fault is the whole text's rather than one game's: an empty
  // text, a byte that is not text, or a lone game that is cut off.
  int game;
  const char* what;
};

class BrokenRecord : public testing::TestWithParam<BrokenCase> {};

// Checks that `text` is refused, no game read, for the fault `what` in game `game`.
void expect_refused(const std::string& text, int game, const std::string& what) {
  const RecordReading reading = read_records(text);
  // Everything below reads through the fault, so its absence must end the check here. A fatal
  // assertion leaves only this function, which is why it returns nothing and why a caller with
  // more to do after it would go on.
  ASSERT_TRUE(reading.fault);
  EXPECT_TRUE(reading.games.empty());
  EXPECT_EQ(reading.fault->game, game);
  // The line, column and byte numbers in the expected texts count from 1: the 18 characters of
  // (;GM[4]SZ[3];B[aa] end the file at column 19. The offset of a cut, by contrast, counts from 0.
  EXPECT_EQ(reading.fault->what, what);
}

TEST_P(BrokenRecord, IsRefusedWithTheGameAndWhatIsWrong) {
  expect_refused(GetParam().text, GetParam().game, GetParam().what);
}

// A text one byte larger than a record may be: made in the test, not in the table above,
// whose every case GoogleTest copies several times over before any test runs.
TEST(OversizedRecord, IsRefusedWithTheGameAndWhatIsWrong) {
  // The text is all spaces, which at a smaller size would be refused as holding no game. The
  // message about the size therefore shows that the limit is tested before the contents are
  // judged.
  expect_refused(std::string(kMaxRecordBytes + 1, ' '), 0, "larger than 64 MiB: not a record");
}

// What is wrong in a game comes before its cut: SZ[9] is refused in game 2 though the text stops
// soon after. SZ[9:3] may still be a cube's until the root node ends, so it is refused once ;B[aa]
// follows without an LY. Strings with NUL bytes are built with their length, as the constructor
// from a bare literal stops at the first NUL. NUL bytes count as a cut only when they run to the
// end of the text; one followed by a space is a byte that is not text.
INSTANTIATE_TEST_SUITE_P(
    Broken, BrokenRecord,
    testing::Values(
        BrokenCase{"Empty", " \n", 0, "holds no game"},
        BrokenCase{"Binary", "(;GM[4]\x01\x02", 0, "not a text file: byte 8 is \\x01"},
        BrokenCase{"NulByte", std::string("(;GM[4]SZ[3]\0)", 14), 0,
                   "not a text file: byte 13 is \\x00"},
        BrokenCase{"NotSgf", "hello", 1,
                   "expected '(' to open a game tree at line 1, column 1, found 'h'"},
        BrokenCase{"NoNode", "()", 1, "expected ';' to open a node at line 1, column 2, found ')'"},
        BrokenCase{"Unclosed", "(;GM[4]SZ[3];B[aa]", 0,
                   "holds no whole game: game 1 is cut off before its end (expected ')' to close "
                   "a game tree at line 1, column 19, found the end of the file)"},
        BrokenCase{"ValueNeverClosed", "(;GM[4]SZ[3]C[oops\\])", 0,
                   "holds no whole game: game 1 is cut off before its end (a value opened at "
                   "line 1, column 14 is never closed)"},
        BrokenCase{"VariationNeverClosed", "(;GM[4]SZ[3];B[aa](;W[bb])(;W[cc]", 0,
                   "holds no whole game: game 1 is cut off before its end (a variation opened "
                   "at line 1, column 27 is never closed)"},
        BrokenCase{"OnlyNulBytes", std::string(" \n\0\0\0", 5), 0,
                   "holds no whole game: game 1 is cut off before its end (NUL bytes from byte "
                   "3 to the end)"},
        BrokenCase{"NulBytesBetweenSpaces", std::string(kWon) + std::string("\n\0 \0", 4), 0,
                   "not a text file: byte 144 is \\x00"},
        BrokenCase{"MoveOnATakenCellBeforeTheCut", std::string(kWon) + "(;GM[4]SZ[3];B[aa];W[aa]",
                   2, "move 2: W[aa] is on a taken cell"},
        BrokenCase{"BoardTooLargeBeforeTheCut", std::string(kWon) + "(;GM[4]SZ[9]C[a", 2,
                   "SZ[9]: the board's sides are 3 to 8"},
        BrokenCase{"NoCubesSizeBeforeTheCut", std::string(kWon) + "(;GM[4]SZ[10:3]C[a", 2,
                   "SZ[10:3]: the board's sides are 3 to 8"},
        BrokenCase{"CubesSizeWithoutLayersBeforeTheCut", std::string(kWon) + "(;GM[4]SZ[9:3];B[aa]",
                   2, "SZ[9:3]: the board's sides are 3 to 8"},
        BrokenCase{"LoneCubeCutBeforeItsLayers", "(;FF[4]GM[4]SZ[9:3]LY[", 0,
                   "holds no whole game: game 1 is cut off before its end (a value opened at "
                   "line 1, column 22 is never closed)"},
        BrokenCase{"NameOfSmallLettersOnly", "(;GM[4]SZ[3]pb[x])", 1,
                   "a property name of small letters only at line 1, column 13: 'pb'"},
        BrokenCase{"SetUpMarksInLongNames", "(;GaMe[4]SiZe[3]AddBlack[aa])", 1,
                   "AB: marks set up on the board are not read, only moves"},
        BrokenCase{"AnotherGameInLongNames", "(;GaMe[1]SiZe[19])", 1,
                   "GM[1] is another game: tic-tac-toe records are GM[4]"},
        BrokenCase{"OneNameTwiceInTwoSpellings", "(;GM[4]SZ[3]SiZe[3])", 1,
                   "SZ given twice in one node"},
        BrokenCase{"SeventeenCapitals", "(;GM[4]SZ[3]ABCDEFGHIJKLMNOPQ[x])", 1,
                   "a property name longer than 16 letters at line 1, column 13"},
        BrokenCase{"AMillionSmallLetters", "(;GM[4]SZ[3]X" + std::string(1000000, 'x') + "[x])", 1,
                   "a property name longer than 64 letters, small ones counted, at line 1, "
                   "column 13"},
        BrokenCase{"VariationWithoutNode", "(;GM[4]SZ[3];B[aa](;W[bb])(ABC))", 1,
                   "expected ';' to open a node at line 1, column 28, found 'A'"},
        BrokenCase{"EmptyVariation", "(;GM[4]SZ[3];B[aa](;W[bb])())", 1,
                   "expected ';' to open a node at line 1, column 28, found ')'"},
        BrokenCase{"VariationsNameWithoutValue", "(;GM[4]SZ[3];B[aa](;W[bb])(;W))", 1,
                   "expected '[' to open a value of W at line 1, column 30, found ')'"},
        BrokenCase{"NodeAfterAVariationsVariations",
                   "(;GM[4]SZ[3];B[aa](;W[bb])(;W[cc](;B[ab]);B[ac]))", 1,
                   "expected ')' to close a game tree at line 1, column 42, found ';'"},
        BrokenCase{"NodeAfterTheMainLinesVariations", "(;GM[4]SZ[3](;B[aa])(;B[bb]);B[cc])", 1,
                   "expected ')' to close a game tree at line 1, column 29, found ';'"},
        BrokenCase{"DeepVariationWithoutNodes",
                   "(;GM[4]SZ[3];B[aa](;W[bb])(;W[cc]" + repeated("(", 100000) +
                       repeated(")", 100001) + ")",
                   1, "expected ';' to open a node at line 1, column 35, found '('"},
        BrokenCase{"VariationsValueOfNothing", "(;GM[4]SZ[3];B[aa](;W[bb])(;[x]))", 1,
                   "expected ')' to close a game tree at line 1, column 29, found '['"},
        BrokenCase{"NameWithoutValue", "(;GM[4]SZ;B[aa])", 1,
                   "expected '[' to open a value of SZ at line 1, column 10, found ';'"},
        BrokenCase{"AnotherGame", "(;GM[1]SZ[19];B[pd])", 1,
                   "GM[1] is another game: tic-tac-toe records are GM[4]"},
        BrokenCase{"NoGameKind", "(;SZ[3];B[aa])", 1, "no GM[4]: not a record of tic-tac-toe"},
        BrokenCase{"NoSize", "(;GM[4];B[aa])", 1, "no SZ: the board's size is not given"},
        BrokenCase{"BoardTooLarge", "(;GM[4]SZ[15])", 1, "SZ[15]: the board's sides are 3 to 8"},
        BrokenCase{"BoardTooSmall", "(;GM[4]SZ[3:2])", 1, "SZ[3:2]: the board's sides are 3 to 8"},
        BrokenCase{"SizeNotANumber", "(;GM[4]SZ[three])", 1,
                   "SZ[three] is not a size: N or COLUMNS:ROWS"},
        BrokenCase{"FormatFive", "(;FF[5]GM[4]SZ[3])", 1, "FF[5]: only FF[1] to FF[4] are read"},
        BrokenCase{"UnknownRule", "(;GM[4]SZ[3]RU[Japanese])", 1,
                   "RU[Japanese] is not a rule: 'K in a row' or 'K in a row loses'"},
        BrokenCase{"LineLongerThanTheBoard", "(;GM[4]SZ[4:3]RU[5 in a row])", 1,
                   "RU[5 in a row]: the line is 3 to 4 on this board"},
        BrokenCase{"UnknownResult", "(;GM[4]SZ[3]RE[X won])", 1,
                   "RE[X won] is not a result: B+, W+, 0, Draw, Void or ?"},
        BrokenCase{"WinForTheOtherSide", std::string("(;GM[4]SZ[3]RE[W+]") + kXWins + ")", 1,
                   "RE[W+] says O won, but X made a line and won"},
        BrokenCase{"WinForTheLineInMisere",
                   std::string("(;GM[4]SZ[3]RU[3 in a row loses]RE[W+]") + kOWins + ")", 1,
                   "RE[W+] says O won, but O made a line and lost"},
        BrokenCase{"ResignedAfterTheEnd", std::string("(;GM[4]SZ[3]RE[W+R]") + kXWins + ")", 1,
                   "RE[W+R] says O won, but X made a line and won"},
        BrokenCase{"WinOnAFullBoard", std::string("(;GM[4]SZ[3]RE[B+]") + kFull + ")", 1,
                   "RE[B+] says X won, but the board is full with no line: a draw"},
        BrokenCase{"DrawOnALine", std::string("(;GM[4]SZ[3]RE[Draw]") + kOWins + ")", 1,
                   "RE[Draw] says the game was drawn, but O made a line and won"},
        BrokenCase{"AbandonedOnALine", std::string("(;GM[4]SZ[3]RE[Void]") + kXWins + ")", 1,
                   "RE[Void] says the game was left before its end, but X made a line and won"},
        BrokenCase{"AbandonedOnAFullBoard", std::string("(;GM[4]SZ[3]RE[Void]") + kFull + ")", 1,
                   "RE[Void] says the game was left before its end, but the board is full with "
                   "no line: a draw"},
        BrokenCase{"SecondGamesResult", std::string(kWon) + "(;GM[4]SZ[3]RE[B+]" + kOWins + ")", 2,
                   "RE[B+] says X won, but O made a line and won"},
        BrokenCase{"PropertyTwiceInANode", "(;GM[4]SZ[3]SZ[3])", 1, "SZ given twice in one node"},
        BrokenCase{"NameTwiceOnTheMainLine", "(;GM[4]SZ[3]PB[a];B[aa]PB[b])", 1, "PB given twice"},
        BrokenCase{"SizeInALaterNode", "(;GM[4]SZ[3];SZ[4])", 1, "SZ outside the first node"},
        BrokenCase{"SetUpMarks", "(;GM[4]SZ[3]AB[aa])", 1,
                   "AB: marks set up on the board are not read, only moves"},
        BrokenCase{"TwoSizes", "(;GM[4]SZ[3][4])", 1, "SZ has 2 values, not one"},
        BrokenCase{"BothMovesInANode", "(;GM[4]SZ[3];B[aa]W[bb])", 1, "B and W in one node"},
        BrokenCase{"OffTheBoard", "(;GM[4]SZ[3];B[ad])", 1, "move 1: B[ad] is off the 3x3 board"},
        BrokenCase{"OffTheColumns", "(;GM[4]SZ[4:3];B[ec])", 1,
                   "move 1: B[ec] is off the 3x4 board"},
        BrokenCase{"TakenCell", "(;GM[4]SZ[3];B[aa];W[aa])", 1, "move 2: W[aa] is on a taken cell"},
        BrokenCase{"WhiteFirst", "(;GM[4]SZ[3];W[aa])", 1, "move 1: W[aa], but B (X) is to move"},
        BrokenCase{"BlackTwice", "(;GM[4]SZ[3];B[aa];B[bb])", 1,
                   "move 2: B[bb], but W (O) is to move"},
        BrokenCase{"Pass", "(;GM[4]SZ[3];B[])", 1, "move 1: B[] passes, and this game has no pass"},
        BrokenCase{"NotACell", "(;GM[4]SZ[3];B[A1])", 1,
                   "move 1: B[A1] is not a cell: a column and a row letter"},
        BrokenCase{"AfterTheWin",
                   std::string(kWon).substr(0, std::string(kWon).size() - 1) + ";W[ba])", 1,
                   "move 6: W[ba] comes after the game's end"},
        BrokenCase{"AfterTheFullBoard",
                   "(;GM[4]SZ[3];B[aa];W[ba];B[ca];W[bb];B[ab];W[ac];B[cb];W[cc];B[bc];W[])", 1,
                   "move 10: W[] comes after the game's end"},
        BrokenCase{"SecondGameBroken", std::string(kWon) + "(;GM[4]SZ[9])", 2,
                   "SZ[9]: the board's sides are 3 to 8"},
        BrokenCase{"TextAfterTheGames", std::string(kWon) + "\nthe end", 2,
                   "expected '(' to open a game tree at line 2, column 1, found 't'"},
        BrokenCase{"LongValueCut", "(;GM[4]SZ[3];B[" + std::string(40, 'a') + "])", 1,
                   "move 1: B[aaaaaaaaaaaaaaaaaaaaaaaa...] is not a cell: a column and a row "
                   "letter"},
        BrokenCase{"TooManyLayers", "(;GM[4]SZ[15:3]LY[5])", 1, "LY[5]: a cube has 3 or 4 layers"},
        BrokenCase{"TooFewLayers", "(;GM[4]SZ[6:3]LY[2])", 1, "LY[2]: a cube has 3 or 4 layers"},
        BrokenCase{"LayersNotANumber", "(;GM[4]SZ[9:3]LY[three])", 1,
                   "LY[three] is not a number of layers"},
        BrokenCase{"LayersOnASquareSize", "(;GM[4]SZ[3]LY[3])", 1,
                   "SZ[3] is not 3 layers side by side: a cube's SZ is (LAYERS*COLUMNS):ROWS, "
                   "with columns and rows of 3 or 4"},
        BrokenCase{"LayersThatDoNotDivideTheColumns", "(;GM[4]SZ[10:3]LY[3])", 1,
                   "SZ[10:3] is not 3 layers side by side: a cube's SZ is (LAYERS*COLUMNS):ROWS, "
                   "with columns and rows of 3 or 4"},
        BrokenCase{"LayersOfFiveColumns", "(;GM[4]SZ[15:3]LY[3])", 1,
                   "SZ[15:3] is not 3 layers side by side: a cube's SZ is (LAYERS*COLUMNS):ROWS, "
                   "with columns and rows of 3 or 4"},
        BrokenCase{"LayersOfFiveRows", "(;GM[4]LY[3]SZ[9:5])", 1,
                   "SZ[9:5] is not 3 layers side by side: a cube's SZ is (LAYERS*COLUMNS):ROWS, "
                   "with columns and rows of 3 or 4"},
        BrokenCase{"LayersWithoutSize", "(;GM[4]LY[3];B[aa])", 1,
                   "no SZ: the board's size is not given"},
        BrokenCase{"LayersTwiceInANode", "(;GM[4]SZ[9:3]LY[3]LY[3])", 1,
                   "LY given twice in one node"},
        BrokenCase{"LayersInALaterNode", "(;GM[4]SZ[9:3]LY[3];B[aa]LY[3])", 1,
                   "LY outside the first node"},
        BrokenCase{"TwoLayerCounts", "(;GM[4]SZ[9:3]LY[3][4])", 1, "LY has 2 values, not one"},
        BrokenCase{"FlatSizeOfACubeWithoutLayers", "(;GM[4]SZ[12:3])", 1,
                   "SZ[12:3]: the board's sides are 3 to 8"},
        BrokenCase{"OffTheCubesColumns", "(;GM[4]SZ[9:3]LY[3];B[ja])", 1,
                   "move 1: B[ja] is off the 3x3x3 cube"},
        BrokenCase{"OffTheCubesRows", "(;GM[4]SZ[16:4]LY[4];B[ae])", 1,
                   "move 1: B[ae] is off the 4x4x4 cube"},
        BrokenCase{"TakenCellOfACube", "(;GM[4]SZ[12:3]LY[4];B[lc];W[lc])", 1,
                   "move 2: W[lc] is on a taken cell"},
        BrokenCase{"LineLongerThanTheCube", "(;GM[4]SZ[9:3]LY[3]RU[4 in a row])", 1,
                   "RU[4 in a row]: the line is 3 to 3 on this board"},
        BrokenCase{"AfterTheCubesSpaceDiagonal",
                   std::string(kCubeWon).substr(0, std::string(kCubeWon).size() - 1) + ";W[cb])", 1,
                   "move 6: W[cb] comes after the game's end"},
        BrokenCase{"WinForTheOtherSideOnACube",
                   "(;GM[4]SZ[9:3]LY[3]RE[W+];B[aa];W[ba];B[eb];W[ca];B[ic])", 1,
                   "RE[W+] says O won, but X made a line and won"},
        BrokenCase{"ControlByte", "(;GM[4]SZ[3]RE[\x1b[31m])", 0,
                   "not a text file: byte 16 is \\e"}),
    test::CaseName());

// One text that begins with the same two whole games and then stops inside a third tree, or goes
// on in NUL bytes, and the place where the reader must say that the third begins.
struct CutCase {
  const char* name;
  std::string text;
  // Counted in bytes from 0, from the start of the text, so a byte order mark and any spaces
  // before the cut tree are part of it.
  std::size_t offset;  // where the cut tree begins
};

class CutRecord : public testing::TestWithParam<CutCase> {};

// A record that ends inside its last tree gives the whole games before it and says where
// the cut one begins.
TEST_P(CutRecord, GivesTheWholeGamesBeforeTheCut) {
  const RecordReading reading = read_records(GetParam().text);
  // A cut after whole games is no fault. That is the difference from a lone cut tree, for which
  // both the fault and the cut are set.
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  // Nothing of the cut tree may be given as a game, even where its moves so far are legal, as in
  // (;GM[4]SZ[3];B[aa]. The assertion also guards the look at the last game below.
  ASSERT_EQ(reading.games.size(), 2U);
  EXPECT_EQ(reading.games.back().moves, kWonMoves);
  ASSERT_TRUE(reading.cut);
  // The cut tree takes the number after the last whole game, counted from 1: two games read, so
  // the cut one is the third.
  EXPECT_EQ(reading.cut->game, 3);
  EXPECT_EQ(reading.cut->offset, GetParam().offset);
}

// Two whole games, 143 bytes each with their line breaks.
const std::string kTwoGames = std::string(kWon) + "\n" + kWon + "\n";

// Two games of 143 bytes end at offset 286. Three more bytes before the cut tree give 289, whether
// they are a line break and two spaces after the games or a byte order mark before them. Trailing
// NUL bytes with no tree begin the cut themselves, while those after an opened tree leave its
// beginning as the offset. A root node cut after SZ[9:3] must not be refused as too large a board,
// since the LY that makes it a cube may be what the cut took.
INSTANTIATE_TEST_SUITE_P(
    Cut, CutRecord,
    testing::Values(
        CutCase{"InsideAValue", kTwoGames + "(;GM[4]SZ[3];B[aa];W[b", 286},
        CutCase{"InsideARootValue", kTwoGames + "(;FF[4]GM[4]CA[UTF-", 286},
        CutCase{"AfterANode", kTwoGames + "(;GM[4]SZ[3];B[aa]", 286},
        CutCase{"AfterTheRoot", kTwoGames + "(;GM[4]SZ[3]", 286},
        CutCase{"BetweenNodes", kTwoGames + "(;GM[4]SZ[3];B[aa];", 286},
        CutCase{"AfterAVariation", kTwoGames + "(;GM[4]SZ[3];B[aa](;W[bb])", 286},
        CutCase{"InsideASideVariation", kTwoGames + "(;GM[4]SZ[3];B[aa](;W[bb])(;W[cc];B[a", 286},
        CutCase{"InsideANestedSideVariation",
                kTwoGames + "(;GM[4]SZ[3];B[aa](;W[bb])(;W[cc](;B[ab])(;B[ac]", 286},
        CutCase{"InsideAName", kTwoGames + "(;GM[4]SZ[3];B[aa];Wh", 286},
        CutCase{"InsideAnEscape", kTwoGames + "(;GM[4]SZ[3]C[a \\", 286},
        CutCase{"AtTheOpening", kTwoGames + "\n  (", 289},
        CutCase{"TrailingNuls", kTwoGames + std::string(300, '\0'), 286},
        CutCase{"NulsAfterSpaces", kTwoGames + " \n\t" + std::string(5, '\0'), 289},
        CutCase{"NulsAfterACutTree", kTwoGames + "(;GM[4]SZ[3];B" + std::string(9, '\0'), 286},
        CutCase{"AfterAByteOrderMark", "\xef\xbb\xbf" + kTwoGames + "(;GM[4]", 289},
        CutCase{"AfterACubesSize", kTwoGames + "(;FF[4]GM[4]CA[UTF-8]AP[tictactoe:1.5.0]SZ[9:3]",
                286},
        CutCase{"InsideACubesLayers", kTwoGames + "(;FF[4]GM[4]SZ[9:3]LY[", 286},
        CutCase{"AfterTheSizeOfACubeOfThreeOrFour", kTwoGames + "(;GM[4]SZ[12:4]", 286},
        CutCase{"AfterTheSizeOf4x4x4", kTwoGames + "(;GM[4]SZ[16:4]RU[4 in a row]", 286},
        CutCase{"InsideACubesLaterNode", kTwoGames + "(;GM[4]SZ[9:3]LY[3];B[aa];W[b", 286}),
    test::CaseName());

// A record whose only tree is cut holds no game; where the tree begins is still said.
TEST(RecordRead, RefusesALoneCutTree) {
  const RecordReading reading = read_records("\n\n(;GM[4]SZ[3];B[aa]");
  ASSERT_TRUE(reading.fault);
  EXPECT_TRUE(reading.games.empty());
  EXPECT_EQ(reading.fault->what,
            "holds no whole game: game 1 is cut off before its end (expected ')' to close a game "
            "tree at line 3, column 19, found the end of the file)");
  // The cut is set beside the fault, so a caller can tell a lone record cut short, and where it
  // begins, from one that is wrong in itself.
  ASSERT_TRUE(reading.cut);
  EXPECT_EQ(reading.cut->game, 1);
  EXPECT_EQ(reading.cut->offset, 2U);
}

TEST(RecordRead, SaysOfACutWhereTheWholeGamesEnd) {
  // The pair is the cut game's number and its offset. The line gives the number and the one before
  // it, 50 and 49, and leaves the offset out.
  EXPECT_EQ(cut_line("games.sgf", {50, 1234}),
            "games.sgf: game 50 is cut off before its end; read up to game 49");
  // The line break in the file's name is written as a backslash and an n, so the message stays on
  // one line whatever the file is called.
  EXPECT_EQ(cut_line("a\nb.sgf", {2, 0}),
            "a\\nb.sgf: game 2 is cut off before its end; read up "
            "to game 1");
}

TEST(RecordRead, TellsWhetherTheGameIsOver) {
  // The lambda returns a value, so it cannot use a fatal assertion, which returns nothing. It
  // notes the failure and goes on, and for a refused text it gives a default game instead of
  // taking the last of none.
  const auto last_game = [](const std::string& text) {
    const RecordReading reading = read_records(text);
    EXPECT_FALSE(reading.fault) << text;
    return reading.games.empty() ? GameRecord{} : reading.games.back();
  };
  EXPECT_TRUE(finished(last_game(kWon)));
  // All nine cells are taken and no line is made: the rows are X O X, X O X and O X O. The game is
  // over by the full board alone.
  EXPECT_TRUE(finished(
      last_game("(;GM[4]SZ[3];B[aa];W[ba];B[ca];W[bb];B[ab];W[ac];B[cb];W[cc];B[bc])")));  // full
  // Three marks down the first column end the game in misère as well. The rule changes who wins,
  // not when the game is over.
  EXPECT_TRUE(
      finished(last_game("(;GM[4]SZ[4]RU[3 in a row loses];B[aa];W[dd];B[ab];W[dc];B[ac])")));
  EXPECT_FALSE(finished(last_game("(;GM[4]SZ[3];B[aa];W[bb];B[ab])")));
  // A record with no moves is a game that has not ended, not one that is over with nothing played.
  EXPECT_FALSE(finished(last_game("(;GM[4]SZ[3])")));
  // On a cube: a line down through the layers, and the same game a move short of it.
  EXPECT_TRUE(finished(last_game(kCubeWon)));
  // Each layer is three columns wide, so a, d and g are column 0 of layers 1, 2 and 3: X holds the
  // same cell in three layers. Three are enough, though the cube has four layers, because the
  // line's default follows the 3x3 sides here.
  EXPECT_TRUE(finished(last_game("(;GM[4]SZ[12:3]LY[4];B[aa];W[bb];B[da];W[cc];B[ga])")));
  EXPECT_FALSE(finished(last_game("(;GM[4]SZ[12:3]LY[4];B[aa];W[bb];B[da];W[cc])")));
  // X has aa, fb and kc, which are (1,1,1), (2,2,2) and (3,3,3) on the space diagonal. On this
  // cube a line takes four, so the game goes on; a default line of three would end it here.
  EXPECT_FALSE(finished(last_game("(;GM[4]SZ[16:4]LY[4];B[aa];W[ba];B[fb];W[ca];B[kc])")));
}

// A cube's game read back is named and replayed through its layers: each move names its
// layer, and each position has the moves made so far on the cells they name.
TEST(RecordGames, NameAndReplayACubesMoves) {
  // The side follows from the move's number, odd for X and even for O, as the code holds a cell
  // and no side. Rows, columns and layers are counted from 0 in the code and from 1 in the text.
  EXPECT_EQ(move_text(kUsual, 2, move_code(1, 2)), "Move 2: O, row 2, column 3");
  EXPECT_EQ(move_text(kFourByThree, 1, move_code(2, 3)), "Move 1: X, row 3, column 4");
  EXPECT_EQ(move_text(kCube, 5, cube_move_code(2, 1, 0)), "Move 5: X, layer 3, row 2, column 1");
  // Move 64 is the last that a cube of 4 * 4 * 4 cells can have, so this is the largest number and
  // the farthest cell together.
  EXPECT_EQ(move_text(kQubic, 64, cube_move_code(3, 3, 3)), "Move 64: O, layer 4, row 4, column 4");
  const RecordReading reading = read_records(kCubeWon);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  const GameRecord& game = reading.games.front();
  // The record has no RE, and the text says so even though X made a line: the recorded result is
  // not worked out from the board.
  EXPECT_EQ(recorded_result(game), "No result recorded.");
  // The first four moves are aa, ba, eb and ca. That leaves X on two cells of the diagonal, O on
  // two cells of the first layer, and the cell of the fifth move still empty.
  const Match before_the_end = replayed(game, 4);
  EXPECT_FALSE(before_the_end.game_over());
  // The middle cell is the same for many wrong orders of layer, row and column. The next check, of
  // O's cell at layer 0, row 0, column 2, is the one that tells them apart.
  EXPECT_EQ(before_the_end.at_cell(cube_cell(kCube, 1, 1, 1)), kMarkX);
  EXPECT_EQ(before_the_end.at_cell(cube_cell(kCube, 0, 0, 2)), kMarkO);
  EXPECT_EQ(before_the_end.at_cell(cube_cell(kCube, 2, 2, 2)), kEmpty);
  // The count of moves is the largest that can be asked for, and the last of them completes the
  // line.
  const Match at_the_end = replayed(game, game.moves.size());
  EXPECT_TRUE(at_the_end.game_over());
  EXPECT_EQ(at_the_end.winner(), kMarkX);
}

// One game played at random on `variant` to its end, with the result its board gives.
GameRecord random_game(const Variant& variant, std::mt19937_64& random) {
  GameRecord game;
  game.variant = variant;
  // Stays if the loop runs out of cells, which happens when no line was made on a full board. A
  // line replaces it with the winner.
  game.result = GameResult::draw;
  Position position;
  std::vector<int> cells(static_cast<std::size_t>(variant.cells()));
  std::iota(cells.begin(), cells.end(), 0);
  for (std::size_t made = 0; made < cells.size(); ++made) {
    // One step of a shuffle: the cell for this move is drawn from those not yet used, at places
    // from `made` to the end, and moved to the front part. No cell can come twice, so each move is
    // on an empty cell. On the last round the remainder is 0 and the cell is swapped with itself.
    std::swap(cells[made], cells[made + random() % (cells.size() - made)]);
    const bool x = made % 2 == 0;
    // A reference, so that the new mark goes into the position itself and the marks of earlier
    // moves are kept from one round to the next.
    Cells& marks = x ? position.x : position.o;
    // The one is of the type of the bit set before it is shifted: on an 8x8 board the cell goes up
    // to 63, which is beyond a plain int.
    marks |= Cells{1} << cells[made];
    game.moves.push_back(move_of(variant, cells[made]));
    // Only the side that just moved can have made a line, so only its marks are looked at.
    if (lines_filled(variant, marks) != 0) {
      // X's line wins for X unless the game is misère, and O's line wins for X only if it is. With
      // x false and misère true the two differ, so the result is black: O made the line and lost.
      game.result = x != variant.misere ? GameResult::black : GameResult::white;
      // Without this the game would go on after its end, and the reader refuses such a move.
      break;
    }
  }
  return game;
}

// Games played at random on boards of many shapes, written as the game writes them: each is
// read back whole with its result, is read with none when it has none, and is refused with a
// result that its board contradicts.
TEST(RecordRead, ReadsRandomGamesWithTheResultsOfTheirBoards) {
  // One generator with a fixed seed runs through all the variants, so the games are the same on
  // each run. A variant added in the middle of the list changes the games of those after it.
  std::mt19937_64 random(20261215);
  for (const Variant& variant :
       {Variant{}, Variant{4, 5, 4, false}, Variant{8, 8, 5, false}, Variant{5, 3, 3, true},
        Variant{6, 7, 4, true}, Variant{3, 8, 3, false}, Variant{8, 4, 4, false}, kCube, kQubic,
        Variant{4, 4, 3, true, 4}, Variant{3, 4, 4, false, 3}, kTallMisereCube}) {
    for (int round = 0; round < 300; ++round) {
      GameRecord game = random_game(variant, random);
      const std::string tree = sgf_game(game);
      // Adds the record to each failure below, which is enough to repeat it without running the
      // generator up to that game.
      SCOPED_TRACE(tree);
      const RecordReading reading = read_records(tree);
      ASSERT_FALSE(reading.fault) << reading.fault->what;
      EXPECT_EQ(reading.games.front().moves, game.moves);
      EXPECT_EQ(reading.games.front().result, game.result);
      const GameResult result = game.result;
      // The same moves without a result: the reader must leave it unknown and not fill in what the
      // finished board shows.
      game.result = GameResult::unknown;
      const RecordReading unknown = read_records(sgf_game(game));
      ASSERT_FALSE(unknown.fault) << unknown.fault->what;
      EXPECT_EQ(unknown.games.front().result, GameResult::unknown);
      // A result that must be wrong: black becomes white, and both white and a draw become black.
      // As each game was played to its end, its board contradicts any result but its own.
      game.result = result == GameResult::black ? GameResult::white : GameResult::black;
      EXPECT_TRUE(read_records(sgf_game(game)).fault);
    }
  }
}

TEST(RecordRead, NamesTheFileAndTheGameOnOneLine) {
  // Game 2 is named between the file and the fault. In the next check the number is 0, a fault of
  // the whole file, and no game is named.
  EXPECT_EQ(fault_line("games.sgf", {2, "SZ given twice in one node"}),
            "games.sgf: game 2: SZ given twice in one node");
  // The three bytes are U+202E in UTF-8, which turns the direction of the text after it on a
  // terminal. It must appear as its code, and the line break as an escape, so that the name cannot
  // change how the message looks.
  EXPECT_EQ(fault_line("a\nb\xe2\x80\xae.sgf", {0, "holds no game"}),
            "a\\nb\\u202e.sgf: holds no game");
}

TEST(RecordRead, ReadsAFileAndRefusesWhatCannotBeRead) {
  const std::string path = testing::TempDir() + "record_read_test.sgf";
  { std::ofstream(path, std::ios::binary) << kWon << '\n'; }
  // The stream that wrote the file was a temporary, closed at the end of its own statement, so the
  // whole record is on the disk before it is read.
  const RecordReading reading = read_record_file(path);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  EXPECT_EQ(reading.games.front().moves, kWonMoves);
  // Removing the file is also the set-up of the next check, which reads the same path to meet a
  // file that does not exist.
  std::remove(path.c_str());

  const RecordReading missing = read_record_file(path);
  ASSERT_TRUE(missing.fault);
  EXPECT_EQ(missing.fault->game, 0);
  // The words after the colon are the system's own for a missing file, as on Linux, so this check
  // depends on the platform's wording.
  EXPECT_EQ(missing.fault->what, "cannot be read: No such file or directory");

  const RecordReading folder = read_record_file(testing::TempDir());
  ASSERT_TRUE(folder.fault);
  // Only the beginning is compared. Where the reading of a folder fails, and with what error, is
  // the system's affair, but it must end in a fault and not in an empty list of games.
  EXPECT_TRUE(folder.fault->what.starts_with("cannot be read: ")) << folder.fault->what;
}

// A file is read whole however long, up to the limit; one byte more is refused unread.
TEST(RecordRead, ReadsALongFileAndRefusesOneOverTheLimit) {
  const std::string path = testing::TempDir() + "record_read_test-long.sgf";
  const std::string game = std::string(kWon) + "\n";
  // The division rounds down: 3145728 / 143 is 21998 whole games, or 3145714 bytes. The 143 is the
  // length of the record with its line break and has to change with it.
  constexpr std::size_t kGames = (std::size_t{3} << 20U) / 143;  // 3 MiB of games
  {
    // The block around the stream closes it before the reading. Otherwise the last part could
    // still be in its buffer, and the record would look cut off.
    std::ofstream file(path, std::ios::binary);
    for (std::size_t each = 0; each < kGames; ++each) {
      file << game;
    }
  }
  const RecordReading reading = read_record_file(path);
  ASSERT_FALSE(reading.fault) << reading.fault->what;
  // The exact count shows that nothing was lost or doubled where one piece read from the file
  // meets the next, as a record may lie across such a place.
  EXPECT_EQ(reading.games.size(), kGames);
  EXPECT_EQ(reading.games.back().moves, kWonMoves);

  { std::ofstream(path, std::ios::binary) << std::string(kMaxRecordBytes + 1, ' '); }
  // The same path was written anew, which empties the file first, so it holds nothing but spaces,
  // one byte more than the limit.
  const RecordReading large = read_record_file(path);
  ASSERT_TRUE(large.fault);
  EXPECT_EQ(large.fault->what, "larger than 64 MiB: not a record");
  std::remove(path.c_str());
}

// What every game read must be, whatever the text: moves on empty cells of its board, and
// none after a line or a full board.
void expect_sound(const RecordReading& reading) {
  // A refusal must be whole: no games beside it, a message, and no line break in the message even
  // when the damaged text put one into the value that it quotes.
  if (reading.fault) {
    EXPECT_TRUE(reading.games.empty());
    EXPECT_FALSE(reading.fault->what.empty());
    EXPECT_EQ(reading.fault->what.find('\n'), std::string::npos) << reading.fault->what;
    return;
  }
  for (const GameRecord& game : reading.games) {
    const Variant& variant = game.variant;
    // The sides are checked before anything is built on them: the rules are made from this
    // variant, and the bit set below has room for 64 cells, the most that an 8x8 board needs.
    ASSERT_GE(variant.rows, kMinSide);
    ASSERT_LE(variant.rows, kMaxSide);
    ASSERT_GE(variant.columns, kMinSide);
    ASSERT_LE(variant.columns, kMaxSide);
    const std::unique_ptr<Game> rules = make_game(variant);
    Cells taken = 0;
    for (std::size_t index = 0; index < game.moves.size(); ++index) {
      const int at = rules->cell_of_move(game.moves[index]);
      // Must come before the shift below, as a move that names no cell has no bit of its own.
      ASSERT_NE(at, kNoCell) << game.moves[index];
      const Cells cell = Cells{1} << at;
      // A cell whose bit is already set was played twice. The bits of both sides go into one set,
      // since a cell taken by either is closed to the other.
      ASSERT_EQ(taken & cell, 0U);
      taken |= cell;
      GameRecord before = game;
      // Keeps the moves before this one, so for index 0 the board is empty. The game may be over
      // after its last move, which is not looked at here, but not before any move that the record
      // holds.
      before.moves.resize(index);
      ASSERT_FALSE(finished(before)) << "a move after the end";
    }
  }
}

// Random damage to good records: bytes changed, dropped, doubled and swapped among the
// characters that mean most to SGF. Each damaged text is read to the end, never crashing
// (under the sanitize preset: no bad memory access either) and never hanging; whatever
// is read is sound. Deterministic: the same texts every run.
TEST(RecordRead, SurvivesRandomDamage) {
  // Between them the seeds have a long header, an escaped bracket with variations, and two games
  // in one text, so that damage can fall on each of these.
  const std::vector<std::string> seeds{
      kWon, "(;GM[4]SZ[4:3]RU[3 in a row loses]C[a \\] b];B[da](;W[ac];B[bb])(;W[bb]))",
      "(;GM[4]SZ[8];B[hh];W[aa];B[dd])\n(;GM[4]SZ[3]RE[Void])"};
  constexpr std::string_view kAlphabet = "()[];\\:BWGMSZRU abcdhi0123489\n+";
  // The sequence of this generator is fixed by the C++ standard, and plain remainders are used on
  // it; the standard's distributions may give other numbers from one library to the next.
  std::mt19937 random(20261215);
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[random() % seeds.size()];
    const int changes = 1 + static_cast<int>(random() % 4);
    // The text may become empty when a short one is cut down, and the remainder by its size on the
    // next line would then divide by zero.
    for (int change = 0; change < changes && !text.empty(); ++change) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = kAlphabet[random() % kAlphabet.size()];
          break;
        case 1:
          // Takes out one to three bytes. Near the end fewer are left, and erase stops at the end
          // of the text by itself.
          text.erase(at, 1 + random() % 3);
          break;
        case 2:
          // Writes one to eight bytes a second time right before themselves: on ;B[da] a piece of
          // six at its start gives ;B[da];B[da], a move on a taken cell, and a shorter one often
          // leaves a bracket open.
          text.insert(at, text.substr(at, 1 + random() % 8));
          break;
        default:
          // Any byte at all, unlike the first kind of change: NUL and other control bytes and
          // bytes over 127 come in here.
          text[at] = static_cast<char>(random() % 256);
          break;
      }
    }
    expect_sound(read_records(text));
    // A fatal assertion inside the helper ends the helper alone. Without this the loop would go on
    // through the remaining rounds, and the text that failed would not be shown.
    if (HasFatalFailure()) {
      FAIL() << "on " << testing::PrintToString(text);
    }
  }
}

// Checks every cut of the record of `whole` and then `second`, a game tree each.
void expect_every_cut_refused_or_read(const std::string& whole, const std::string& second) {
  const std::string first = whole + "\n";
  const std::string text = first + second;
  // Goes from the empty text to one byte short of the whole, so the last closing bracket is
  // missing even from the longest cut.
  for (std::size_t length = 0; length < text.size(); ++length) {
    SCOPED_TRACE(length);
    const RecordReading reading = read_records(text.substr(0, length));
    expect_sound(reading);
    // Two lengths fall here: the first game with and without its line break, 142 and 143 bytes for
    // the flat record. Neither is a cut, since nothing of a second tree has begun.
    if (length >= whole.size() && length <= first.size()) {
      EXPECT_FALSE(reading.fault);
      EXPECT_FALSE(reading.cut);
      EXPECT_EQ(reading.games.size(), 1U);
    } else if (length > first.size()) {
      // From the first byte of the second tree on, the first game must survive. In the cube's
      // record this includes the cut right after SZ[12:4], where the size alone looks like a flat
      // board with too many columns.
      ASSERT_FALSE(reading.fault) << reading.fault->what;
      EXPECT_EQ(reading.games.size(), 1U);  // the first game, and nothing after it
      ASSERT_TRUE(reading.cut);
      EXPECT_EQ(reading.cut->game, 2);
      EXPECT_EQ(reading.cut->offset, first.size());
    } else {
      ASSERT_TRUE(reading.fault);
      // The text in the brackets depends on where the cut fell, in a name, a value or between
      // nodes, so the comparison stops at the opening bracket. With no bytes at all there is no
      // game to be cut.
      EXPECT_TRUE(reading.fault->what.starts_with(length == 0 ? "holds no game"
                                                              : "holds no whole game: game 1 is "
                                                                "cut off before its end ("))
          << reading.fault->what;
    }
  }
}

// Every cut of a good record, as a write cut short would leave it: a cut inside the first
// game refused, one inside the second read as the first game and the cut. On a cube as
// well, whose SZ comes before its LY.
TEST(RecordRead, RefusesEveryCutShortRecord) {
  const struct {
    const char* name;
    std::string first;
    std::string second;
  } records[] = {
      {"Flat", kWon, "(;GM[4]SZ[3]RE[Void];B[aa](;W[bb])(;W[cc]))"},
      {"Cube", kCubeWon,
       "(;FF[4]GM[4]CA[UTF-8]SZ[12:4]LY[3]RU[3 in a row]RE[Void];B[aa](;W[bb])(;W[lc]))"},
  };
  for (const auto& record : records) {
    // Names the record beside the length that the helper adds, and the two together identify the
    // failing cut.
    SCOPED_TRACE(record.name);
    expect_every_cut_refused_or_read(record.first, record.second);
  }
}

}  // namespace
}  // namespace ttt
