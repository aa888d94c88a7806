#include <gtest/gtest.h>

#include "board.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::board_from;

TEST(InitializeBoard, EmptiesEveryCellWhateverItHeld) {
  Board board = board_from("X O X / O X O / ? \x01 X");
  initialize_board(board);
  EXPECT_EQ(test::text_of(board), "~ ~ ~ / ~ ~ ~ / ~ ~ ~");
  EXPECT_EQ(check_win(board), kNoMark);
  EXPECT_FALSE(draw(board, kMarkO, kMarkX));
}

TEST(CellAt, ReachesEachCellByItsRowMajorIndex) {
  Board board = board_from("~ ~ ~ / ~ ~ ~ / ~ ~ ~");
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      cell_at(board, row * kSize + column) = static_cast<char>('a' + row * kSize + column);
    }
  }
  EXPECT_EQ(test::text_of(board), "a b c / d e f / g h i");
}

struct LineCase {
  const char* board;
  char scan_x;  // check_win_base for 'X'
  char scan_o;  // check_win_base for 'O'
  char winner;  // check_win
};

class LineDetection : public testing::TestWithParam<LineCase> {};

TEST_P(LineDetection, FindsExactlyTheLinesOnTheBoard) {
  const LineCase& c = GetParam();
  const Board board = board_from(c.board);
  EXPECT_EQ(check_win_base(board, kMarkX), c.scan_x);
  EXPECT_EQ(check_win_base(board, kMarkO), c.scan_o);
  EXPECT_EQ(check_win(board), c.winner);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LineDetection,
    testing::Values(LineCase{"~ ~ ~ / ~ ~ ~ / ~ ~ ~", kNoMark, kNoMark, kNoMark},
                    LineCase{"X O O / ~ X ~ / ~ ~ X", 'X', kNoMark, 'X'},  // diagonal down-right
                    LineCase{"X X O / ~ O ~ / O ~ X", kNoMark, 'O', 'O'},  // diagonal up-right
                    LineCase{"O X ~ / O X ~ / O ~ ~", kNoMark, 'O', 'O'},  // first column
                    LineCase{"~ O X / ~ O X / O ~ X", 'X', kNoMark, 'X'},  // last column
                    LineCase{"X X X / O O ~ / ~ ~ ~", 'X', kNoMark, 'X'},  // top row
                    LineCase{"X X ~ / O O O / X ~ ~", kNoMark, 'O', 'O'},  // middle row
                    LineCase{"O O ~ / ~ ~ ~ / X X X", 'X', kNoMark, 'X'},  // bottom row, found last
                    LineCase{"X X ~ / O O ~ / ~ ~ ~", kNoMark, kNoMark, kNoMark},  // two and a gap
                    LineCase{"X O X / X O O / O X X", kNoMark, kNoMark, kNoMark},  // full, no line
                    LineCase{"X X X / O O O / ~ ~ ~", 'X', 'O', 'X'},      // both: 'X' is reported
                    LineCase{"X X X / O O X / X O O", 'X', kNoMark, 'X'},  // full with a line
                    LineCase{"X ~ X / ~ X ~ / X ~ X", 'X', kNoMark, 'X'},  // two diagonals at once
                    LineCase{"X O ~ / O X ~ / ~ ~ O", kNoMark, kNoMark, kNoMark}));

// Every board of 'X', 'O' and '~', against the eight lines written out by hand.
TEST(CheckWinBase, AgreesWithTheEightLinesOnEveryBoard) {
  constexpr int kLines[8][3][2] = {{{0, 0}, {1, 1}, {2, 2}}, {{2, 0}, {1, 1}, {0, 2}},
                                   {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}},
                                   {{0, 2}, {1, 2}, {2, 2}}, {{0, 0}, {0, 1}, {0, 2}},
                                   {{1, 0}, {1, 1}, {1, 2}}, {{2, 0}, {2, 1}, {2, 2}}};
  const auto has_line = [&](const Board& board, char mark) {
    for (const auto& line : kLines) {
      bool full = true;
      for (const auto& cell : line) {
        full = full && board[cell[0]][cell[1]] == mark;
      }
      if (full) {
        return true;
      }
    }
    return false;
  };
  constexpr char kMarks[] = {kEmpty, kMarkX, kMarkO};
  int boards = 0;
  for (int code = 0; code < 19683; ++code) {  // 3 to the 9th
    Board board{};
    for (int cell = 0, rest = code; cell < kSize * kSize; ++cell, rest /= 3) {
      board[cell / kSize][cell % kSize] = kMarks[rest % 3];
    }
    for (const char mark : kMarks) {
      ASSERT_EQ(check_win_base(board, mark), has_line(board, mark) ? mark : kNoMark)
          << test::text_of(board) << " for " << mark;
    }
    const char winner = has_line(board, kMarkX)   ? kMarkX
                        : has_line(board, kMarkO) ? kMarkO
                                                  : kNoMark;
    ASSERT_EQ(check_win(board), winner) << test::text_of(board);
    ++boards;
  }
  EXPECT_EQ(boards, 19683);
}

TEST(CheckWinBase, ComparesCharactersOnly) {
  // It knows nothing of the empty mark: a fresh board is a line of '~'.
  Board board{};
  initialize_board(board);
  EXPECT_EQ(check_win_base(board, kEmpty), kEmpty);
}

struct FullCase {
  const char* board;
  char first;
  char second;
  bool full;
};

class FullBoard : public testing::TestWithParam<FullCase> {};

TEST_P(FullBoard, IsFullWhenEveryCellHoldsOneOfTheTwoMarks) {
  const FullCase& c = GetParam();
  const Board board = board_from(c.board);
  EXPECT_EQ(draw(board, c.first, c.second), c.full);
  EXPECT_EQ(draw(board, c.second, c.first), c.full) << "the order of the marks must not matter";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FullBoard,
    testing::Values(FullCase{"~ ~ ~ / ~ ~ ~ / ~ ~ ~", 'O', 'X', false},
                    FullCase{"X O X / X O O / O X X", 'O', 'X', true},
                    FullCase{"X X X / O O X / X O O", 'O', 'X', true},   // a line changes nothing
                    FullCase{"X O X / X O O / O X ~", 'O', 'X', false},  // only the last is free
                    FullCase{"~ O X / X O O / O X X", 'O', 'X', false},  // only the first is free
                    FullCase{"~ X ~ / X ~ ~ / ~ ~ X", '~', 'X', true},   // any two marks
                    FullCase{"X O X / X O O / O X X", 'O', 'O', false}));

// X moves first and the marks alternate however long the game: the mark of each move.
TEST(MarkToMove, AlternatesFromXWhateverTheMovesMade) {
  for (const auto& [moves, mark] : {std::pair<std::size_t, char>{0, kMarkX},
                                    {1, kMarkO},
                                    {2, kMarkX},
                                    {7, kMarkO},
                                    {24, kMarkX},
                                    {63, kMarkO}}) {
    EXPECT_EQ(mark_to_move(moves), mark) << moves << " moves made";
  }
}

}  // namespace
}  // namespace ttt
