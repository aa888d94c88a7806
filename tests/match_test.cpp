// The rules of a match: seats, turns, placing, undo, the hint, the coach and the score.
#include "match.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "support.hpp"
#include "words.hpp"

namespace ttt {
namespace {

MatchSetup against_computer(First first = First::human, int games = 1) {
  MatchSetup setup;
  setup.first = first;
  setup.games = games;
  return setup;
}

// Plays the moves (move codes) at the keyboard, letting the computer answer each time it
// is its turn, and returns the board as text.
std::string play(Match& match, const std::vector<int>& moves) {
  for (const int move : moves) {
    while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
      match.computer_move();
    }
    EXPECT_EQ(match.place(move_row(move), move_column(move)), Placed::placed) << move;
  }
  while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
    match.computer_move();
  }
  return test::text_of(match);
}

MatchSetup two_players() {
  MatchSetup setup;
  setup.two_players = true;
  return setup;
}

// Plays the game to its end: the keyboard takes the first free cell, the computer answers.
void play_out(Match& match) {
  while (!match.game_over()) {
    if (match.seat(match.to_move()) == Seat::computer) {
      match.computer_move();
      continue;
    }
    const CellSet empty = cells_holding(test::board_from(test::text_of(match)), kEmpty);
    const int cell = std::countr_zero(empty);
    ASSERT_EQ(match.place(cell / kSize, cell % kSize), Placed::placed);
  }
}

TEST(Seats, AlternateTheFirstMoveFromGameToGameAgainstTheComputer) {
  for (const First first : {First::human, First::computer}) {
    Match match(against_computer(first, 3), 0);
    for (int game = 1; game <= 3; ++game) {
      const bool computer_x = (first == First::computer) == (game % 2 == 1);
      EXPECT_EQ(match.seat(kPlayer), computer_x ? Seat::computer : Seat::human) << game;
      EXPECT_EQ(match.seat(kComputer), computer_x ? Seat::human : Seat::computer) << game;
      EXPECT_EQ(match.to_move(), kPlayer) << "X always moves first";
      play_out(match);
      EXPECT_TRUE(match.game_over());
      const Score& score = match.score();
      EXPECT_EQ(score.first + score.second + score.draws, game);
      EXPECT_EQ(match.next_game(), game < 3);
    }
  }
}

TEST(Seats, OverTheNetworkTheHostOpensTheFirstGame) {
  MatchSetup host;
  host.network = Network::host;
  host.games = 2;
  MatchSetup guest;
  guest.network = Network::guest;
  guest.games = 2;
  Match hosting(host, 0);
  Match joining(guest, 0);
  EXPECT_EQ(hosting.seat(kPlayer), Seat::human);
  EXPECT_EQ(hosting.seat(kComputer), Seat::remote);
  EXPECT_EQ(joining.seat(kPlayer), Seat::remote);
  EXPECT_EQ(joining.seat(kComputer), Seat::human);
  ASSERT_EQ(hosting.place(0, 0), Placed::placed);
  EXPECT_FALSE(hosting.undo()) << "a move sent over the network is never taken back";
  EXPECT_EQ(hosting.history(), std::vector<int>{0});
  ASSERT_EQ(joining.place(0, 0), Placed::placed);
  ASSERT_EQ(joining.place(1, 1), Placed::placed);
  EXPECT_FALSE(joining.undo());
  EXPECT_EQ(joining.history(), (std::vector<int>{0, 11}));
}

TEST(Place, RefusesWhatTheRulesDoNotAllow) {
  Match match(two_players(), 0);
  EXPECT_EQ(match.place(-1, 0), Placed::outside);
  EXPECT_EQ(match.place(0, kSize), Placed::outside);
  EXPECT_EQ(match.place(1, 1), Placed::placed);
  EXPECT_EQ(match.place(1, 1), Placed::taken);
  EXPECT_EQ(match.to_move(), kComputer) << "a refused move keeps the turn";
  EXPECT_EQ(match.place(0, 0), Placed::placed);
  EXPECT_EQ(test::text_of(match), "O ~ ~ / ~ X ~ / ~ ~ ~");
  EXPECT_EQ(match.history(), (std::vector<int>{11, 0}));
  EXPECT_FALSE(match.game_over());
}

struct LineCase {
  const char* name;
  std::vector<int> moves;  // two players, X first
  char winner;
  CellSet cells;
};

class Result : public testing::TestWithParam<LineCase> {};

TEST_P(Result, NamesTheWinnerAndItsLinesAndCountsTheScore) {
  const LineCase& c = GetParam();
  MatchSetup setup;
  setup.two_players = true;
  Match match(setup, 0);
  for (const int move : c.moves) {
    ASSERT_EQ(match.place(move_row(move), move_column(move)), Placed::placed);
  }
  EXPECT_TRUE(match.game_over());
  EXPECT_EQ(match.to_move(), kNoMark);
  EXPECT_EQ(match.winner(), c.winner);
  CellSet winning = 0;
  for (int cell = 0; cell < kCells; ++cell) {
    winning |= match.winning(cell / kSize, cell % kSize) ? CellSet{1} << cell : 0;
  }
  EXPECT_EQ(winning, c.cells);
  EXPECT_EQ(match.place(2, 2), Placed::not_playing);
  const Score& score = match.score();
  EXPECT_EQ(score.first, c.winner == kPlayer ? 1 : 0);
  EXPECT_EQ(score.second, c.winner == kComputer ? 1 : 0);
  EXPECT_EQ(score.draws, c.winner == kNoMark ? 1 : 0);
}

constexpr CellSet kTopRow = cell_bit(0, 0) | cell_bit(0, 1) | cell_bit(0, 2);
constexpr CellSet kLeftColumn = cell_bit(0, 0) | cell_bit(1, 0) | cell_bit(2, 0);

INSTANTIATE_TEST_SUITE_P(
    Games, Result,
    testing::Values(LineCase{"XTopRow", {0, 10, 1, 11, 2}, kPlayer, kTopRow},
                    LineCase{"OColumn", {1, 0, 2, 10, 11, 20}, kComputer, kLeftColumn},
                    LineCase{"XTwoLinesAtOnce",
                             {0, 10, 1, 12, 11, 21, 20, 22, 2},
                             kPlayer,
                             kTopRow | cell_bit(1, 1) | cell_bit(2, 0) | cell_bit(0, 2)},
                    LineCase{"Draw", {0, 1, 2, 11, 10, 12, 21, 20, 22}, kNoMark, 0}),
    test::CaseName());

struct UndoCase {
  const char* name;
  MatchSetup setup;
  std::vector<int> moves;  // made at the keyboard; the computer answers in between
};

class Undo : public testing::TestWithParam<UndoCase> {};

// Undoing after some moves gives the board, the history and the player to move that one
// move fewer at the keyboard gave; with no move made at the keyboard there is nothing to undo.
TEST_P(Undo, TakesBackToThePreviousTurnAtTheKeyboard) {
  const UndoCase& c = GetParam();
  Match match(c.setup, 0);
  const std::string before = play(match, c.moves);
  std::vector<int> fewer = c.moves;
  if (!fewer.empty()) {
    fewer.pop_back();
  }
  Match shorter(c.setup, 0);
  const std::string expected = play(shorter, fewer);

  EXPECT_EQ(match.undo(), !c.moves.empty());
  EXPECT_EQ(test::text_of(match), expected) << "from " << before;
  EXPECT_EQ(match.to_move(), shorter.to_move());
  EXPECT_EQ(match.history(), shorter.history());
}

INSTANTIATE_TEST_SUITE_P(
    Points, Undo,
    testing::Values(UndoCase{"NothingAtTheStart", against_computer(), {}},
                    UndoCase{"TheReplyAndTheMove", against_computer(), {11}},
                    UndoCase{"OneTurnOfSeveral", against_computer(), {11, 0}},
                    UndoCase{"NeverTheComputersOpening", against_computer(First::computer), {}},
                    UndoCase{"BackToTheComputersOpening", against_computer(First::computer), {11}},
                    UndoCase{
                        "TwoTurnsAfterTheOpening", against_computer(First::computer), {11, 20}},
                    UndoCase{"TwoPlayersNothing", two_players(), {}},
                    UndoCase{"TwoPlayersOneMove", two_players(), {0}},
                    UndoCase{"TwoPlayersTheLastMoveOnly", two_players(), {0, 11, 22}}),
    test::CaseName());

TEST(Undo, KeepsTheComputersOpening) {
  Match match(against_computer(First::computer), 0);
  play(match, {11});
  EXPECT_TRUE(match.undo());
  EXPECT_EQ(test::text_of(match), "~ ~ ~ / ~ ~ ~ / ~ ~ X");
  EXPECT_FALSE(match.undo());
  EXPECT_EQ(test::text_of(match), "~ ~ ~ / ~ ~ ~ / ~ ~ X");
}

TEST(Undo, NeverOnceTheGameIsOverNorAcrossGames) {
  MatchSetup setup = two_players();
  setup.games = 2;
  Match match(setup, 0);
  play(match, {0, 10, 1, 11, 2});
  ASSERT_TRUE(match.game_over());
  EXPECT_FALSE(match.undo());
  EXPECT_EQ(match.score().first, 1);
  ASSERT_TRUE(match.next_game());
  EXPECT_FALSE(match.undo());
  EXPECT_EQ(test::text_of(match), "~ ~ ~ / ~ ~ ~ / ~ ~ ~");
}

// Against the computer a lost game can be taken back: the board goes back to before the
// losing move, the loss comes off the score, and the game goes on.
TEST(Undo, GivesASecondChanceAfterALossToTheComputer) {
  MatchSetup setup = against_computer();
  setup.games = 2;
  Match match(setup, 0);
  std::vector<int> moves;
  while (!match.game_over()) {  // the first empty cell each time loses to the search
    int cell = 0;
    while (match.at(cell / kSize, cell % kSize) != kEmpty) {
      ++cell;
    }
    moves.push_back(move_code(cell / kSize, cell % kSize));
    play(match, {moves.back()});
  }
  ASSERT_EQ(match.winner(), kComputer);
  ASSERT_EQ(match.score().second, 1);
  moves.pop_back();
  Match shorter(setup, 0);
  const std::string expected = play(shorter, moves);

  EXPECT_TRUE(match.undo());
  EXPECT_FALSE(match.game_over());
  EXPECT_EQ(match.winner(), kNoMark);
  EXPECT_EQ(match.score().second, 0);
  EXPECT_EQ(test::text_of(match), expected);
  EXPECT_EQ(match.to_move(), shorter.to_move());
  EXPECT_EQ(match.game(), 1);
}

TEST(Hint, IsThePerfectMoveForTheSideToMoveAndPlaysNothing) {
  MatchSetup setup = two_players();
  setup.level = Level::easy;
  Match match(setup, 0);
  play(match, {0, 10, 1});  // O must block at row 1, column 3
  EXPECT_EQ(match.hint().move, move_code(0, 2));
  EXPECT_EQ(test::text_of(match), "X X ~ / O ~ ~ / ~ ~ ~");
  play(match, {11});  // X now wins at row 1, column 3
  EXPECT_EQ(match.hint().move, move_code(0, 2));
  play(match, {2});
  EXPECT_EQ(match.hint().move, kNoMove);
}

TEST(Coach, JudgesMovesAtTheKeyboardOnlyAndOnlyWhenOn) {
  MatchSetup setup = two_players();
  setup.coach = true;
  Match match(setup, 0);
  play(match, {0});  // every opening draws
  EXPECT_FALSE(match.advice());
  play(match, {1});  // an edge next to X's corner lets X win
  ASSERT_TRUE(match.advice());
  EXPECT_EQ(match.advice()->cost, Cost::draw);
  EXPECT_EQ(match.advice()->best, move_code(1, 1));
  EXPECT_TRUE(match.undo());
  EXPECT_FALSE(match.advice()) << "undo takes the verdict back with the move";

  MatchSetup computer = against_computer(First::computer);
  computer.coach = true;
  Match against(computer, 0);
  play(against, {11});
  EXPECT_FALSE(against.advice()) << "the computer's moves are not judged";

  setup.coach = false;
  Match quiet(setup, 0);
  play(quiet, {0, 1});
  EXPECT_FALSE(quiet.advice());
}

struct CoachCase {
  const char* name;
  const char* board;  // before the move
  char mover;
  int move;
  std::string line;  // empty: no line
};

class CoachLine : public testing::TestWithParam<CoachCase> {};

// What the coach says of a move: the cell find_best_move picks for the mover, and what
// the move cost; nothing for a move as good as the best.
TEST_P(CoachLine, NamesTheBestCellAndWhatTheMoveCost) {
  const CoachCase& c = GetParam();
  const Board board = test::board_from(c.board);
  const Position position{cells_holding(board, kPlayer), cells_holding(board, kComputer)};
  ASSERT_EQ(std::popcount(position.x) == std::popcount(position.o), c.mover == kPlayer);
  const BoardScores scores = make_engine(Variant{})->cell_scores(position, Level::perfect, {});
  const std::string mover = c.mover == kPlayer ? "Your move" : "Player O's move";
  const std::optional<Verdict> verdict = judge(Variant{}, scores, c.move);
  EXPECT_EQ(verdict ? coach_line(*verdict, mover) : "", c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CoachLine,
    testing::Values(
        CoachCase{"WinGivenAwayForALoss", "X X ~ / O O ~ / ~ ~ ~", 'X', 22,
                  "Coach: Your move misses a win: row 1, column 3 would have won."},
        CoachCase{"WinGivenAwayForADraw", "X X ~ / O O ~ / X ~ ~", 'O', 2,
                  "Coach: Player O's move misses a win: row 2, column 3 would have won."},
        CoachCase{
            "QuickerWinGivenAway", "X X O / X ~ ~ / O ~ ~", 'O', 12,
            "Coach: Player O's move wins more slowly: row 2, column 2 would have won sooner."},
        CoachCase{
            "DrawGivenAway", "X ~ ~ / ~ ~ ~ / ~ ~ ~", 'O', 1,
            "Coach: Player O's move lets the opponent win: row 2, column 2 would have drawn."},
        CoachCase{
            "SlowerLossGivenAway", "X O ~ / ~ X ~ / ~ ~ ~", 'O', 2,
            "Coach: Player O's move loses sooner: row 3, column 3 would have held out longer."},
        CoachCase{"TheBestMove", "X X ~ / O O ~ / ~ ~ ~", 'X', 2, ""},
        CoachCase{"AsGoodAsTheBest", "X ~ ~ / ~ O ~ / ~ ~ X", 'O', 1, ""},
        CoachCase{"EveryOpeningDraws", "~ ~ ~ / ~ ~ ~ / ~ ~ ~", 'X', 0, ""},
        CoachCase{"EveryMoveLosesAsFast", "X X ~ / X O ~ / ~ ~ O", 'O', 2, ""}),
    test::CaseName());

// Of two equally best cells the verdict names the last in row-major order, as the perfect
// level picks, or the first when asked; a cell proved nothing about is never named, and
// makes the proof of the position incomplete.
TEST(CoachVerdict, NamesTheFirstOrLastOfTheBestCells) {
  BoardScores scores{};
  scores.fill(kNoScore);
  scores[0] = 0;              // a draw
  scores[1] = kWinScore - 2;  // the best, twice
  scores[4] = kUnproven;      // might be better still
  scores[5] = kWinScore - 2;
  scores[8] = -(kWinScore - 1);  // the move made: a loss
  const int played = move_code(2, 2);
  const std::optional<Verdict> last = judge(Variant{}, scores, played);
  const std::optional<Verdict> first = judge(Variant{}, scores, played, Tie::first);
  ASSERT_TRUE(last && first);
  EXPECT_EQ(last->best, move_code(1, 2));
  EXPECT_EQ(first->best, move_code(0, 1));
  EXPECT_EQ(first->cost, Cost::win);
  EXPECT_TRUE(loses_value(first->cost));
  EXPECT_FALSE(every_cell_proven(Variant{}, scores));
  scores[4] = 0;
  EXPECT_TRUE(every_cell_proven(Variant{}, scores));
  EXPECT_FALSE(judge(Variant{}, scores, move_code(0, 1), Tie::first)) << "a best cell played";
}

// Every line the coach can say fits an 80-column terminal, for the longest mover's name
// and the largest cell numbers.
TEST(CoachLine, FitsEightyColumns) {
  for (const Cost cost : {Cost::win, Cost::quicker_win, Cost::draw, Cost::slower_loss}) {
    for (const char* mover : {"Your move", "Player X's move", "Player O's move"}) {
      const std::string line = coach_line({move_code(kSize - 1, kSize - 1), cost}, mover);
      EXPECT_LE(line.size(), 80U) << line;
      EXPECT_TRUE(line.starts_with("Coach: ")) << line;
      EXPECT_NE(line.find("row 3, column 3"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace ttt
