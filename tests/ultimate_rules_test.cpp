// The ultimate board's rules: where a move sends the opponent, closed small boards, the
// game's end, and the game seam's names and plan for its 81 cells.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "game.hpp"
#include "ultimate.hpp"
#include "words.hpp"

namespace ttt {
namespace {

// The grid's cell at (row, column), both from 1 as a player types them.
constexpr int at(int row, int column) { return (row - 1) * kUltimateSide + column - 1; }

// The boards a set names, from 0.
std::vector<int> boards_in(Nine boards) {
  std::vector<int> list;
  for (int board = 0; board < kSmallBoards; ++board) {
    if ((boards >> board & 1U) != 0) {
      list.push_back(board);
    }
  }
  return list;
}

TEST(UltimateCells, MapTheGridOntoBoardsAndBackOnEveryCell) {
  for (int cell = 0; cell < kUltimateCells; ++cell) {
    EXPECT_EQ(ultimate_cell(board_of(cell), inner_of(cell)), cell) << cell;
  }
  EXPECT_EQ(board_of(at(1, 9)), 2);  // the top-right board
  EXPECT_EQ(inner_of(at(1, 9)), 2);
  EXPECT_EQ(board_of(at(5, 5)), 4);
  EXPECT_EQ(inner_of(at(4, 6)), 2);
  EXPECT_EQ(board_of(at(9, 1)), 6);
}

TEST(UltimateRules, SendTheOpponentToTheBoardAtTheCellsPlace) {
  UltimateBoard board;
  EXPECT_EQ(boards_in(board.open_boards()).size(), 9U);  // X opens anywhere
  board.play(at(1, 3));                                  // the top-right cell of the top-left board
  EXPECT_EQ(boards_in(board.open_boards()), std::vector<int>{2});
  EXPECT_FALSE(board.legal(at(1, 1)));
  EXPECT_TRUE(board.legal(at(3, 7)));
  board.play(at(2, 8));  // the middle of board 2 sends to the middle board
  EXPECT_EQ(boards_in(board.open_boards()), std::vector<int>{4});
  EXPECT_EQ(ultimate_moves(board).size(), 9U);
  EXPECT_EQ(board.at(at(1, 3)), kMarkX);
  EXPECT_EQ(board.at(at(2, 8)), kMarkO);
  EXPECT_FALSE(board.legal(at(1, 3)));  // taken, and elsewhere
}

// X completes the top row of the top-left board, which closes it; O, sent to the top-right
// board, plays its top-left cell, which sends X to the closed board: X may go to any open one.
TEST(UltimateRules, CloseAWonBoardAndLetAPlayerSentThereGoAnywhere) {
  UltimateBoard board;
  board.x[0] = 0b000'000'011;
  board.o[4] = 0b000'000'011;
  board.moves = 4;
  board.sent_to = 0;
  board.play(at(1, 3));
  EXPECT_EQ(board.x_won, Nine{1});
  EXPECT_EQ(board.closed(), Nine{1});
  EXPECT_EQ(boards_in(board.open_boards()), std::vector<int>{2});
  board.play(at(1, 7));
  EXPECT_EQ(board.sent_to, 0);
  EXPECT_EQ(boards_in(board.open_boards()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_FALSE(board.legal(at(3, 3)));  // an empty cell of the closed board
  EXPECT_EQ(board.winner(), kNoMark);
}

// The middle board's last cell, its middle, filled with no three in a row: the board is
// closed, won by neither, and O, sent to it, may go to any other.
TEST(UltimateRules, CloseAFullBoardWonByNeither) {
  UltimateBoard board;
  board.x[4] = 0b010'100'001;  // X O O / O . X / O X O
  board.o[4] = 0b101'001'110;
  board.moves = 8;
  board.sent_to = 4;
  board.play(at(5, 5));
  EXPECT_EQ(board.full, Nine{1} << 4);
  EXPECT_EQ(board.x_won | board.o_won, 0);
  EXPECT_EQ(boards_in(board.open_boards()).size(), 8U);  // sent to the full board itself
}

TEST(UltimateRules, EndOnThreeWonBoardsInARowOrWhenEveryBoardIsClosed) {
  UltimateBoard board;
  board.x_won = 0b000'000'011;  // the top-left and top-middle boards
  board.x[2] = 0b000'000'011;
  board.sent_to = 2;
  board.play(at(1, 9));
  EXPECT_EQ(board.winner(), kMarkX);
  EXPECT_TRUE(board.over());
  EXPECT_EQ(board.open_boards(), 0);
  EXPECT_TRUE(ultimate_moves(board).empty());

  UltimateBoard drawn;
  drawn.x_won = 0b001'100'011;  // boards 0 1 5 6: no three
  drawn.o_won = 0b010'011'100;  // boards 2 3 4 7: no three
  drawn.full = 0b100'000'000;
  EXPECT_EQ(drawn.winner(), kNoMark);
  EXPECT_TRUE(drawn.over());
  EXPECT_EQ(drawn.open_boards(), 0);
}

// Random games through the seam: its legal moves and results are the bit boards', and a
// won game's line is the cells of the winner's three boards in a row.
TEST(UltimateGameSeam, AgreeWithTheBitBoardsOverRandomGames) {
  const UltimateGame game;
  std::mt19937 random(7);
  int won = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<int> played;
    UltimateBoard board;
    while (!board.over()) {
      const std::vector<int> moves = game.legal_moves(played);
      ASSERT_EQ(moves, ultimate_moves(board));
      ASSERT_FALSE(moves.empty());
      const int cell = moves[random() % moves.size()];
      board.play(cell);
      played.push_back(cell);
      const Standing standing = game.standing(played);
      ASSERT_EQ(standing.winner, board.winner());
      ASSERT_EQ(standing.over, board.over());
    }
    const Standing standing = game.standing(played);
    if (standing.winner == kNoMark) {
      EXPECT_TRUE(standing.line.empty());
      continue;
    }
    ++won;
    const Nine boards = threes_held(standing.winner == kMarkX ? board.x_won : board.o_won);
    ASSERT_EQ(standing.line.size(), 9U * boards_in(boards).size());
    for (const int cell : standing.line) {
      EXPECT_NE(boards >> board_of(cell) & 1U, 0U) << cell;
    }
  }
  EXPECT_GT(won, 100);  // random games mostly end on a line
}

TEST(UltimateGameSeam, NameCellsAsAFlatNineByNineBoardAndPartTheBoardsWithHeavyRules) {
  const UltimateGame game;
  EXPECT_EQ(game.cells(), kUltimateCells);
  ASSERT_EQ(game.axes().size(), 2U);
  EXPECT_EQ(game.axes()[0], (Axis{"row", 9}));
  EXPECT_EQ(game.move_code(at(1, 9)), 8);  // row and column from 0, as on every board
  EXPECT_EQ(game.move_code(at(9, 9)), 88);
  EXPECT_EQ(game.cell_of_move(44), at(5, 5));
  EXPECT_EQ(game.cell_of_move(9), kNoCell);
  EXPECT_EQ(game.sgf_point(at(2, 9)), "ib");
  EXPECT_EQ(game.cell_of_sgf("ib"), at(2, 9));
  EXPECT_EQ(game.cell_of_sgf("jj"), kNoCell);
  const Plan& plan = game.plan();
  const std::vector<Separator> expected{Separator::rule, Separator::rule, Separator::heavy,
                                        Separator::rule, Separator::rule, Separator::heavy,
                                        Separator::rule, Separator::rule};
  EXPECT_EQ(plan.row_separators, expected);
  EXPECT_EQ(plan.column_separators, expected);
  EXPECT_EQ(make_game(kUltimateVariant)->cells(), kUltimateCells);
}

TEST(UltimateWords, SayWhereTheNextMoveMayGo) {
  UltimateBoard board;
  EXPECT_EQ(play_in_text(board), "Play in any open board.");
  board.play(at(1, 9));
  EXPECT_EQ(play_in_text(board), "Play in the top-right board.");
  board.play(at(2, 8));
  EXPECT_EQ(play_in_text(board), "Play in the middle board.");
  board.play(at(6, 4));
  EXPECT_EQ(play_in_text(board), "Play in the bottom-left board.");
  board.x_won = 0b000'000'111;
  EXPECT_EQ(play_in_text(board), "");  // over
}

}  // namespace
}  // namespace ttt
