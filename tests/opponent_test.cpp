#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine.hpp"
#include "opponent.hpp"
#include "support.hpp"

namespace ttt {
namespace {

using test::board_from;

// The computer's move on the default board at `level`, for `own`, the side to move: the
// engine's best move at the perfect level, else a draw among the cells that score best.
int choose_move(const Board& board, char own, Level level, std::mt19937_64& random) {
  const Position position{cells_holding(board, kMarkX), cells_holding(board, kMarkO)};
  EXPECT_EQ(std::popcount(position.x) == std::popcount(position.o), own == kMarkX);
  const std::unique_ptr<Engine> engine = make_engine(Variant{});
  if (level == Level::perfect) {
    return engine->best_move(position, {}).move;
  }
  return move_of(Variant{}, draw_best(engine->cell_scores(position, level, {}), kCells, random));
}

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

  EXPECT_EQ(find_best_move(board, kMarkO, kMarkX), c.move);
  EXPECT_EQ(board, before) << "the board must come back as it was";
  for (const CellScore& cell : c.scores) {
    EXPECT_EQ(cell_score(board, cell.row, cell.column, kMarkO, kMarkX), cell.score)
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
  board[c.row][c.column] = kMarkX;

  EXPECT_EQ(find_best_move(board, kMarkO, kMarkX), c.reply);
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      if (board[row][column] == kEmpty) {
        const bool draws = c.drawing_cells.count(row * kMoveBase + column) == 1;
        EXPECT_EQ(cell_score(board, row, column, kMarkO, kMarkX), draws ? 0 : -995)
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
  const char other = c.to_move == kMarkX ? kMarkO : kMarkX;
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
  std::set<int> first_moves;  // the computer's moves on the empty board
  int boards_changed_by_search = 0;

  // The human plays `human`, the computer the other mark; X moves first.
  explicit EveryGame(char human = kMarkX)
      : human_(human), computer_(human == kMarkX ? kMarkO : kMarkX) {
    Board board = board_from("~ ~ ~ / ~ ~ ~ / ~ ~ ~");
    if (human_ == kMarkX) {
      human_turn(board);
    } else {
      computer_turn(board);
    }
  }

 private:
  char human_;
  char computer_;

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
    if (winner == human_) {
      ++human_wins;
    } else if (winner == computer_) {
      ++computer_wins;
    } else if (draw(board, kMarkO, kMarkX)) {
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
        next[row][column] = human_;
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
    const int move = find_best_move(board, computer_, human_);
    boards_changed_by_search += board == before ? 0 : 1;
    ASSERT_EQ(board[move_row(move)][move_column(move)], kEmpty) << test::text_of(board);
    if (empty_cells(board) == kCells) {
      first_moves.insert(move);
    }
    board[move_row(move)][move_column(move)] = computer_;
    if (!over(board)) {
      human_turn(board);
    }
  }
};

TEST(WholeGames, TheComputerNeverLoses) {
  const EveryGame all;
  EXPECT_EQ(all.human_wins, 0);
  EXPECT_EQ(all.games, 569);
  EXPECT_EQ(all.computer_wins, 386);
  EXPECT_EQ(all.draws, 183);
  EXPECT_EQ(all.asked.size(), 426U);
  EXPECT_EQ(all.asked_by_empty_cells, (std::map<int, int>{{2, 165}, {4, 198}, {6, 54}, {8, 9}}));
  EXPECT_EQ(all.boards_changed_by_search, 0);
}

// Moving first, the computer plays X and opens in the last cell: every cell scores 0 on
// the empty board, and ties go to the last. Whatever the human does, it never loses.
TEST(WholeGames, TheComputerNeverLosesMovingFirst) {
  const EveryGame all(kMarkO);
  EXPECT_EQ(all.human_wins, 0);
  EXPECT_GT(all.computer_wins, 0);
  EXPECT_GT(all.draws, 0);
  EXPECT_EQ(all.games, all.computer_wins + all.draws);
  EXPECT_EQ(all.first_moves, std::set<int>{22});
  EXPECT_EQ(all.boards_changed_by_search, 0);
}

struct LevelCase {
  const char* name;
  const char* board;
  char own;
  Level level;
  std::set<int> choices;  // every move code that the level may choose, and no other
};

class Levels : public testing::TestWithParam<LevelCase> {};

// The numbers a seed draws are the program's own mapping of the generator's raw output,
// the same with every standard library; pinned here for a few seeds and bounds.
TEST(DrawBelow, GivesThePinnedNumbersForASeed) {
  const std::vector<std::uint64_t> bounds{9, 8, 7, 2, 5, 3};
  const std::vector<std::pair<std::uint64_t, std::vector<std::uint64_t>>> pinned{
      {0, {6, 3, 3, 0, 1, 2}},
      {42, {3, 0, 5, 0, 1, 2}},
      {18446744073709551615U, {5, 4, 6, 0, 1, 0}}};
  for (const auto& [seed, expected] : pinned) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> drawn;
    for (const std::uint64_t bound : bounds) {
      drawn.push_back(draw_below(random, bound));
    }
    EXPECT_EQ(drawn, expected) << "seed " << seed;
  }
  std::mt19937_64 random(1);
  EXPECT_EQ(draw_below(random, 1), 0U);
}

// With enough seeds every allowed cell turns up, and nothing else may.
TEST_P(Levels, ChooseOnlyAndEveryAllowedCell) {
  const LevelCase& c = GetParam();
  Board board = board_from(c.board);
  const Board before = board;
  std::set<int> chosen;
  const std::uint64_t seeds = c.level == Level::perfect ? 10 : 300;  // perfect takes no seed
  for (std::uint64_t seed = 0; seed < seeds; ++seed) {
    std::mt19937_64 random(seed);
    chosen.insert(choose_move(board, c.own, c.level, random));
  }
  EXPECT_EQ(chosen, c.choices);
  EXPECT_EQ(board, before);
}

constexpr auto kEasy = Level::easy;
constexpr auto kMedium = Level::medium;
constexpr auto kPerfect = Level::perfect;

INSTANTIATE_TEST_SUITE_P(
    Boards, Levels,
    testing::Values(
        // Every level takes a win at hand, before a block.
        LevelCase{"EasyWins", "X X ~ / O O ~ / X ~ ~", 'O', kEasy, {12}},
        LevelCase{"MediumWins", "X X ~ / O O ~ / X ~ ~", 'O', kMedium, {12}},
        LevelCase{"PerfectWins", "X X ~ / O O ~ / X ~ ~", 'O', kPerfect, {12}},
        LevelCase{"EasyWinsAsX", "X X ~ / O O ~ / ~ ~ ~", 'X', kEasy, {2}},
        // Only the easy level misses a block.
        LevelCase{"EasyMissesABlock", "X X ~ / ~ O ~ / ~ ~ ~", 'O', kEasy, {2, 10, 12, 20, 21, 22}},
        LevelCase{"MediumBlocks", "X X ~ / ~ O ~ / ~ ~ ~", 'O', kMedium, {2}},
        LevelCase{"PerfectBlocks", "X X ~ / ~ O ~ / ~ ~ ~", 'O', kPerfect, {2}},
        // Two moves ahead, the medium level cannot see a fork coming.
        LevelCase{
            "MediumBlindToAFork", "X ~ ~ / ~ O ~ / ~ ~ X", 'O', kMedium, {1, 2, 10, 12, 20, 21}},
        LevelCase{"PerfectStopsTheFork", "X ~ ~ / ~ O ~ / ~ ~ X", 'O', kPerfect, {21}},
        // Against a fork that is already there every cell loses: any will do.
        LevelCase{"MediumFacingTwoThreats", "X X ~ / X O ~ / ~ ~ O", 'O', kMedium, {2, 12, 20, 21}},
        LevelCase{"EasyOnTheEmptyBoard",
                  "~ ~ ~ / ~ ~ ~ / ~ ~ ~",
                  'X',
                  kEasy,
                  {0, 1, 2, 10, 11, 12, 20, 21, 22}},
        LevelCase{"PerfectOnTheEmptyBoard", "~ ~ ~ / ~ ~ ~ / ~ ~ ~", 'X', kPerfect, {22}},
        LevelCase{"FullBoard", "X O X / X O O / O X X", 'O', kMedium, {kNoMove}}),
    test::CaseName());

TEST(Levels, PickUniformlyAmongTheAllowedCells) {
  Board board = board_from("~ ~ ~ / ~ ~ ~ / ~ ~ ~");
  std::mt19937_64 random(2026);
  std::map<int, int> counts;
  constexpr int kDraws = 9000;
  for (int i = 0; i < kDraws; ++i) {
    ++counts[choose_move(board, kMarkX, Level::easy, random)];
  }
  ASSERT_EQ(counts.size(), 9U);
  for (const auto& [move, count] : counts) {
    EXPECT_NEAR(count, kDraws / 9, 150) << "cell " << move;  // about 4.5 standard deviations
  }
}

TEST(Levels, ShallowSearchesScoreThePositionsAtTheirLimitAsDraws) {
  // 'O' to move loses to the fork whatever it does; one move ahead it sees nothing yet.
  Board board = board_from("X X ~ / X O ~ / ~ ~ O");
  EXPECT_EQ(negamax(board, kMarkO, kMarkX, 1), 0);
  EXPECT_EQ(negamax(board, kMarkO, kMarkX, 2), -998);
  EXPECT_EQ(negamax(board, kMarkO, kMarkX, kFullDepth), negamax(board, kMarkO, kMarkX));
  EXPECT_EQ(score_cells(board, kMarkO, kMarkX, 1),
            (CellScores{kNoScore, kNoScore, 0, kNoScore, kNoScore, 0, 0, 0, kNoScore}));
}

// A player who picks any empty cell at random, against the computer at `level`; the
// human's wins over `games` games, with each side starting half of them.
int random_player_wins(Level level, int games) {
  std::mt19937_64 computer_random(7);
  std::mt19937 human_random(11);
  int human_wins = 0;
  for (int game = 0; game < games; ++game) {
    Board board = board_from("~ ~ ~ / ~ ~ ~ / ~ ~ ~");
    const char human = game % 2 == 0 ? kMarkX : kMarkO;
    const char computer = human == kMarkX ? kMarkO : kMarkX;
    for (char mark = kMarkX; check_win(board) == kNoMark && !draw(board, kMarkX, kMarkO);
         mark = mark == kMarkX ? kMarkO : kMarkX) {
      int move = 0;
      if (mark == human) {
        do {
          move =
              move_code(static_cast<int>(human_random() % 3), static_cast<int>(human_random() % 3));
        } while (board[move_row(move)][move_column(move)] != kEmpty);
      } else {
        move = choose_move(board, computer, level, computer_random);
      }
      board[move_row(move)][move_column(move)] = mark;
    }
    human_wins += check_win(board) == human ? 1 : 0;
  }
  return human_wins;
}

TEST(Levels, ARandomPlayerBeatsTheEasyLevelButNeverThePerfectOne) {
  EXPECT_EQ(random_player_wins(Level::perfect, 300), 0);
  EXPECT_GT(random_player_wins(Level::easy, 300), 30);
  EXPECT_LT(random_player_wins(Level::medium, 300), random_player_wins(Level::easy, 300));
}

}  // namespace
}  // namespace ttt
