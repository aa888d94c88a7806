#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "opponent.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::board_from;

// The score that find_best_move gives a cell: the own mark placed there, and the
// opponent to move.
int cell_score(Board board, int row, int column, char own, char opponent) {
  board[row][column] = own;
  return -negamax(board, opponent, own);
}

struct CellScore {
  int row;
  int column;
  int score;
};

struct MoveCase {
  const char* name;
  const char* board;
  int move;
  std::vector<CellScore> scores;  // every empty cell that the case pins down
};

class FindBestMove : public testing::TestWithParam<MoveCase> {};

TEST_P(FindBestMove, ScoresEveryCellAndPicksTheBest) {
  const MoveCase& c = GetParam();
  Board board = board_from(c.board);
  const Board before = board;

  EXPECT_EQ(find_best_move(board, kComputer, kPlayer), c.move);
  EXPECT_EQ(board, before) << "the board must come back as it was";
  for (const CellScore& cell : c.scores) {
    EXPECT_EQ(cell_score(board, cell.row, cell.column, kComputer, kPlayer), cell.score)
        << "cell (" << cell.row << ", " << cell.column << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, FindBestMove,
    testing::Values(
        MoveCase{"WinBeforeBlock",
                 "X X ~ / O O ~ / X ~ ~",
                 12,
                 {{0, 2, 0}, {1, 2, 1000}, {2, 1, -999}, {2, 2, -999}}},
        MoveCase{"ForcedBlock",
                 "X X ~ / ~ O ~ / ~ ~ ~",
                 2,
                 {{0, 2, 0}, {1, 0, -999}, {1, 2, -999}, {2, 0, -999}, {2, 1, -999}, {2, 2, -999}}},
        MoveCase{"QuickerWinBeforeLaterCells",
                 "X X O / X ~ ~ / O ~ ~",
                 11,
                 {{1, 1, 1000}, {1, 2, 998}, {2, 1, 998}, {2, 2, 998}}},
        MoveCase{"ForcedWinInTwo",
                 "X X O / X ~ ~ / ~ O ~",
                 20,
                 {{1, 1, -999}, {1, 2, -999}, {2, 0, 998}, {2, 2, -999}}},
        MoveCase{"TieGoesToTheLaterCell",
                 "X ~ ~ / ~ O ~ / ~ ~ X",
                 21,
                 {{0, 1, 0}, {1, 0, 0}, {1, 2, 0}, {2, 1, 0}, {0, 2, -997}, {2, 0, -997}}},
        MoveCase{
            "SlowestLoss",
            "X O ~ / ~ X ~ / ~ ~ ~",
            22,
            {{0, 2, -999}, {1, 0, -999}, {1, 2, -999}, {2, 0, -999}, {2, 1, -999}, {2, 2, -997}}},
        MoveCase{"OpponentLineAlready",
                 "X X X / O O ~ / ~ ~ ~",
                 22,
                 {{1, 2, -1000}, {2, 0, -1000}, {2, 1, -1000}, {2, 2, -1000}}},
        MoveCase{"OpponentLineLastCellTaken", "X X X / O O ~ / ~ ~ O", 21, {}},
        MoveCase{"OwnLineAlready",
                 "O O O / X X ~ / X ~ ~",
                 22,
                 {{1, 2, 1000}, {2, 1, 1000}, {2, 2, 1000}}},
        MoveCase{"FullBoard", "X O X / X O O / O X X", kNoMove, {}},
        MoveCase{"EmptyBoard",
                 "~ ~ ~ / ~ ~ ~ / ~ ~ ~",
                 22,
                 {{0, 0, 0},
                  {0, 1, 0},
                  {0, 2, 0},
                  {1, 0, 0},
                  {1, 1, 0},
                  {1, 2, 0},
                  {2, 0, 0},
                  {2, 1, 0},
                  {2, 2, 0}}}),
    test::CaseName());

struct Opening {
  int row;
  int column;
  int reply;
  std::set<int> drawing_cells;  // move codes of the replies that score 0; all others lose
};

class OpeningReply : public testing::TestWithParam<Opening> {};

TEST_P(OpeningReply, AnswersEveryOpeningWithTheLastDrawingCell) {
  const Opening& c = GetParam();
  Board board = board_from("~ ~ ~ / ~ ~ ~ / ~ ~ ~");
  board[c.row][c.column] = kPlayer;

  EXPECT_EQ(find_best_move(board, kComputer, kPlayer), c.reply);
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      if (board[row][column] == kEmpty) {
        const bool draws = c.drawing_cells.count(row * kMoveBase + column) == 1;
        EXPECT_EQ(cell_score(board, row, column, kComputer, kPlayer), draws ? 0 : -995)
            << "reply (" << row << ", " << column << ")";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Openings, OpeningReply,
    testing::Values(Opening{0, 0, 11, {11}}, Opening{0, 1, 21, {0, 2, 11, 21}},
                    Opening{0, 2, 11, {11}}, Opening{1, 0, 20, {0, 11, 12, 20}},
                    Opening{1, 1, 22, {0, 2, 20, 22}}, Opening{1, 2, 22, {2, 10, 11, 22}},
                    Opening{2, 0, 11, {11}}, Opening{2, 1, 22, {1, 11, 20, 22}},
                    Opening{2, 2, 11, {11}}));

struct NegamaxCase {
  const char* board;
  char to_move;
  int score;
};

class Negamax : public testing::TestWithParam<NegamaxCase> {};

TEST_P(Negamax, ScoresTheBoardForTheSideToMove) {
  const NegamaxCase& c = GetParam();
  Board board = board_from(c.board);
  const Board before = board;
  const char other = c.to_move == kPlayer ? kComputer : kPlayer;
  EXPECT_EQ(negamax(board, c.to_move, other), c.score);
  EXPECT_EQ(board, before);
}

INSTANTIATE_TEST_SUITE_P(Boards, Negamax,
                         testing::Values(NegamaxCase{"X X ~ / O O ~ / ~ ~ ~", 'O', 999},
                                         NegamaxCase{"X X ~ / O O ~ / ~ ~ ~", 'X', 999},
                                         NegamaxCase{"X O X / ~ O ~ / ~ ~ ~", 'O', 999},
                                         NegamaxCase{"X O X / ~ O ~ / ~ ~ ~", 'X', 0},
                                         NegamaxCase{"X O ~ / ~ X ~ / ~ ~ ~", 'O',
                                                     -996},  // blocks, loses later
                                         NegamaxCase{"X X X / O O O / ~ ~ ~", 'X', 1000},
                                         NegamaxCase{"X X X / O O O / ~ ~ ~", 'O', -1000},
                                         NegamaxCase{"X O X / X O O / O X X", 'X', 0},
                                         NegamaxCase{"X O X / X O O / O X X", 'O', 0},
                                         NegamaxCase{"~ ~ ~ / ~ ~ ~ / ~ ~ ~", 'X', 0}));

// Plays every game that a human can play against the computer, the way the game
// loop does: the human tries every empty cell, the computer answers with its move.
class EveryGame {
 public:
  int games = 0;
  int computer_wins = 0;
  int human_wins = 0;
  int draws = 0;
  std::set<Board> asked;  // boards the computer was asked on
  std::map<int, int> asked_by_empty_cells;
  int boards_changed_by_search = 0;

  explicit EveryGame(Board board) { human_turn(board); }

 private:
  static int empty_cells(const Board& board) {
    int count = 0;
    for (const Row& row : board) {
      for (const char cell : row) {
        count += cell == kEmpty ? 1 : 0;
      }
    }
    return count;
  }

  // True when the move just made ended the game.
  bool over(const Board& board) {
    const char winner = check_win(board);
    if (winner == kPlayer) {
      ++human_wins;
    } else if (winner == kComputer) {
      ++computer_wins;
    } else if (draw(board, kComputer, kPlayer)) {
      ++draws;
    } else {
      return false;
    }
    ++games;
    return true;
  }

  void human_turn(Board& board) {
    for (int row = 0; row < kSize; ++row) {
      for (int column = 0; column < kSize; ++column) {
        if (board[row][column] != kEmpty) {
          continue;
        }
        Board next = board;
        next[row][column] = kPlayer;
        if (!over(next)) {
          computer_turn(next);
        }
      }
    }
  }

  void computer_turn(Board& board) {
    if (asked.insert(board).second) {
      ++asked_by_empty_cells[empty_cells(board)];
    }
    const Board before = board;
    const int move = find_best_move(board, kComputer, kPlayer);
    boards_changed_by_search += board == before ? 0 : 1;
    ASSERT_EQ(board[move_row(move)][move_column(move)], kEmpty) << test::text_of(board);
    board[move_row(move)][move_column(move)] = kComputer;
    if (!over(board)) {
      human_turn(board);
    }
  }
};

TEST(WholeGames, TheComputerNeverLoses) {
  const EveryGame all(board_from("~ ~ ~ / ~ ~ ~ / ~ ~ ~"));
  EXPECT_EQ(all.human_wins, 0);
  EXPECT_EQ(all.games, 569);
  EXPECT_EQ(all.computer_wins, 386);
  EXPECT_EQ(all.draws, 183);
  EXPECT_EQ(all.asked.size(), 426U);
  EXPECT_EQ(all.asked_by_empty_cells, (std::map<int, int>{{2, 165}, {4, 198}, {6, 54}, {8, 9}}));
  EXPECT_EQ(all.boards_changed_by_search, 0);
}

}  // namespace
}  // namespace ttt
