// The rules of a match on the default board and the others: seats, turns, placing, undo,
// the hint, the coach and the score.
#include "match.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <set>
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
      EXPECT_EQ(match.seat(kMarkX), computer_x ? Seat::computer : Seat::human) << game;
      EXPECT_EQ(match.seat(kMarkO), computer_x ? Seat::human : Seat::computer) << game;
      EXPECT_EQ(match.to_move(), kMarkX) << "X always moves first";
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
  EXPECT_EQ(hosting.seat(kMarkX), Seat::human);
  EXPECT_EQ(hosting.seat(kMarkO), Seat::remote);
  EXPECT_EQ(joining.seat(kMarkX), Seat::remote);
  EXPECT_EQ(joining.seat(kMarkO), Seat::human);
  ASSERT_EQ(hosting.place(0, 0), Placed::placed);
  EXPECT_FALSE(hosting.undo()) << "a move sent over the network is never taken back";
  EXPECT_EQ(hosting.history(), std::vector<int>{0});
  ASSERT_EQ(joining.place(0, 0), Placed::placed);
  ASSERT_EQ(joining.place(1, 1), Placed::placed);
  EXPECT_FALSE(joining.undo());
  EXPECT_EQ(joining.history(), (std::vector<int>{0, 11}));
}

// The default board and others: wider, larger, longer lines, misère.
constexpr Variant k3x3{};
constexpr Variant k4x4{4, 4, 3, false};
constexpr Variant k4x4Four{4, 4, 4, false};
constexpr Variant k3x5{3, 5, 3, false};
constexpr Variant k3x5Four{3, 5, 4, false};
constexpr Variant k3x3Misere{3, 3, 3, true};
constexpr Variant k4x4Misere{4, 4, 3, true};
constexpr Variant k3x5Misere{3, 5, 3, true};

// The match, on `variant`.
MatchSetup on(const Variant& variant, MatchSetup setup) {
  setup.variant = variant;
  return setup;
}

// Two players at the keyboard on `variant`, for `games` games.
MatchSetup two_players_on(const Variant& variant, int games = 1) {
  MatchSetup setup = on(variant, two_players());
  setup.games = games;
  return setup;
}

// Places the moves (move codes) in turn, whoever is to move; each must be placed.
void place_all(Match& match, const std::vector<int>& moves) {
  for (const int move : moves) {
    ASSERT_EQ(match.place(move_row(move), move_column(move)), Placed::placed) << move;
  }
}

// The cells on the lines that ended the game, as winning() tells them.
Cells winning_cells(const Match& match) {
  Cells cells = 0;
  for (int row = 0; row < match.variant().rows; ++row) {
    for (int column = 0; column < match.variant().columns; ++column) {
      cells |= match.winning(row, column) ? cell_of(match.variant(), row, column) : 0;
    }
  }
  return cells;
}

struct PlaceCase {
  const char* name;
  Variant variant;
  int first;  // a move code, then one for the other side
  int second;
  const char* board;  // after both
};

class Place : public testing::TestWithParam<PlaceCase> {};

TEST_P(Place, RefusesCellsOffTheBoardAndTakenOnes) {
  const PlaceCase& c = GetParam();
  const Variant& variant = c.variant;
  Match match(two_players_on(variant), 0);
  EXPECT_EQ(match.place(-1, 0), Placed::outside);
  EXPECT_EQ(match.place(0, -1), Placed::outside);
  EXPECT_EQ(match.place(variant.rows, 0), Placed::outside);
  EXPECT_EQ(match.place(0, variant.columns), Placed::outside);
  EXPECT_EQ(match.place(move_row(c.first), move_column(c.first)), Placed::placed);
  EXPECT_EQ(match.place(move_row(c.first), move_column(c.first)), Placed::taken);
  EXPECT_EQ(match.to_move(), kMarkO) << "a refused move keeps the turn";
  EXPECT_EQ(match.place(move_row(c.second), move_column(c.second)), Placed::placed);
  EXPECT_EQ(match.at(move_row(c.first), move_column(c.first)), kMarkX);
  EXPECT_EQ(match.at(move_row(c.second), move_column(c.second)), kMarkO);
  EXPECT_EQ(test::text_of(match), c.board);
  EXPECT_EQ(match.history(), (std::vector<int>{c.first, c.second}));
  EXPECT_EQ(match.position().x, cell_of(variant, move_row(c.first), move_column(c.first)));
  EXPECT_EQ(match.position().o, cell_of(variant, move_row(c.second), move_column(c.second)));
  EXPECT_FALSE(match.game_over());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Place,
    testing::Values(
        PlaceCase{"ThreeByThree", k3x3, 11, 0, "O ~ ~ / ~ X ~ / ~ ~ ~"},
        PlaceCase{"ThreeByFiveInTheLastColumn", k3x5, 24, 4, "~ ~ ~ ~ O / ~ ~ ~ ~ ~ / ~ ~ ~ ~ X"},
        PlaceCase{"FourByFourInTheLastColumn", k4x4, 33, 3,
                  "~ ~ ~ O / ~ ~ ~ ~ / ~ ~ ~ ~ / ~ ~ ~ X"},
        // 3x3 misère is played by the search of the larger boards, not the default game's.
        PlaceCase{"ThreeByThreeMisere", k3x3Misere, 11, 2, "~ ~ O / ~ X ~ / ~ ~ ~"}),
    test::CaseName());

struct GameCase {
  const char* name;
  Variant variant;
  std::vector<int> moves;  // two players, X first; the last one ends the game
  char winner;             // kNoMark: a draw
  std::vector<int> line;   // the cells that winning() marks
};

class Result : public testing::TestWithParam<GameCase> {};

TEST_P(Result, EndsTheGameWithItsWinnerLineAndScore) {
  const GameCase& c = GetParam();
  Match match(two_players_on(c.variant, 2), 0);
  const std::vector<int> before_last(c.moves.begin(), c.moves.end() - 1);
  place_all(match, before_last);
  ASSERT_FALSE(match.game_over()) << "only the last move ends the game";
  place_all(match, {c.moves.back()});

  EXPECT_TRUE(match.game_over());
  EXPECT_EQ(match.to_move(), kNoMark);
  EXPECT_EQ(match.winner(), c.winner);
  const std::set<int> line(c.line.begin(), c.line.end());
  Cells expected_cells = 0;
  for (int row = 0; row < c.variant.rows; ++row) {
    for (int column = 0; column < c.variant.columns; ++column) {
      const bool on_line = line.contains(move_code(row, column));
      EXPECT_EQ(match.winning(row, column), on_line) << row << ", " << column;
      expected_cells |= on_line ? cell_of(c.variant, row, column) : 0;
    }
  }
  EXPECT_EQ(winning_cells(match), expected_cells);
  for (std::size_t turn = 0; turn < c.moves.size(); ++turn) {
    const int move = c.moves[turn];
    EXPECT_EQ(match.at(move_row(move), move_column(move)), turn % 2 == 0 ? kMarkX : kMarkO);
  }
  EXPECT_EQ(match.place(0, 0), Placed::not_playing);
  EXPECT_EQ(match.place(c.variant.rows - 1, c.variant.columns - 1), Placed::not_playing);
  EXPECT_FALSE(match.undo());
  const Score& score = match.score();
  EXPECT_EQ(score.first, c.winner == kMarkX ? 1 : 0);
  EXPECT_EQ(score.second, c.winner == kMarkO ? 1 : 0);
  EXPECT_EQ(score.draws, c.winner == kNoMark ? 1 : 0);

  ASSERT_TRUE(match.next_game());
  EXPECT_EQ(winning_cells(match), 0U);
  EXPECT_EQ(match.position().x | match.position().o, 0U);
  EXPECT_EQ(match.to_move(), kMarkX);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Result,
    testing::Values(
        GameCase{"XTopRow", k3x3, {0, 10, 1, 11, 2}, kMarkX, {0, 1, 2}},
        GameCase{"OColumn", k3x3, {1, 0, 2, 10, 11, 20}, kMarkO, {0, 10, 20}},
        GameCase{
            "XTwoLinesAtOnce", k3x3, {0, 10, 1, 12, 11, 21, 20, 22, 2}, kMarkX, {0, 1, 2, 11, 20}},
        GameCase{"Draw", k3x3, {0, 1, 2, 11, 10, 12, 21, 20, 22}, kNoMark, {}},
        GameCase{"AcrossAtTheBottomRightEdge", k4x4, {31, 0, 32, 1, 33}, kMarkX, {31, 32, 33}},
        GameCase{
            "DownTheLastColumnFour", k4x4Four, {3, 0, 13, 1, 23, 2, 33}, kMarkX, {3, 13, 23, 33}},
        GameCase{
            "UpRightFromTheBottomLeftCorner", k4x4, {0, 30, 1, 21, 33, 12}, kMarkO, {30, 21, 12}},
        GameCase{
            "TheLongDiagonalFour", k4x4Four, {1, 0, 2, 11, 3, 22, 10, 33}, kMarkO, {0, 11, 22, 33}},
        GameCase{"DownRightToTheRightEdge", k3x5, {2, 0, 13, 1, 24}, kMarkX, {2, 13, 24}},
        GameCase{"AcrossFourOnAWideBoard",
                 k3x5Four,
                 {11, 0, 12, 1, 13, 2, 14},
                 kMarkX,
                 {11, 12, 13, 14}},
        GameCase{"MisereTheLineMakerLoses", k3x5Misere, {0, 10, 1, 11, 2}, kMarkO, {0, 1, 2}},
        GameCase{"MisereDownAColumn", k4x4Misere, {0, 3, 11, 13, 30, 23}, kMarkX, {3, 13, 23}},
        GameCase{"MisereOn3x3", k3x3Misere, {0, 10, 1, 22, 2}, kMarkO, {0, 1, 2}},
        GameCase{"FullBoardWithoutALine",
                 k3x5Four,
                 {0, 2, 1, 3, 4, 10, 12, 11, 13, 14, 20, 22, 21, 23, 24},
                 kNoMark,
                 {}}),
    test::CaseName());

struct UndoCase {
  const char* name;
  MatchSetup setup;
  std::vector<int> moves;  // made at the keyboard; the computer answers in between
};

class Undo : public testing::TestWithParam<UndoCase> {};

// Each undo gives the board, the history and the player to move that one move fewer at the
// keyboard gave, back to the start; with no move made at the keyboard there is nothing to
// undo.
TEST_P(Undo, TakesBackToThePreviousTurnAtTheKeyboard) {
  const UndoCase& c = GetParam();
  Match match(c.setup, 0);
  play(match, c.moves);
  std::vector<int> fewer = c.moves;
  for (std::size_t turn = 0; turn <= c.moves.size(); ++turn) {
    const std::string before = test::text_of(match);
    EXPECT_EQ(match.undo(), !fewer.empty()) << "from " << before;
    if (!fewer.empty()) {
      fewer.pop_back();
    }
    Match shorter(c.setup, 0);
    EXPECT_EQ(test::text_of(match), play(shorter, fewer)) << "from " << before;
    EXPECT_EQ(match.to_move(), shorter.to_move()) << "from " << before;
    EXPECT_EQ(match.history(), shorter.history()) << "from " << before;
  }
}

// Against the computer at the easy level, on `variant`.
MatchSetup easy_on(const Variant& variant) {
  MatchSetup setup = on(variant, against_computer());
  setup.level = Level::easy;
  return setup;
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
                    UndoCase{"TwoPlayersTheLastMoveOnly", two_players(), {0, 11, 22}},
                    UndoCase{"TheReplyAndTheMoveOn3x5", easy_on(k3x5), {12, 0}},
                    UndoCase{"TwoPlayersOn3x3Misere", two_players_on(k3x3Misere), {11, 2}}),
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
  ASSERT_EQ(match.winner(), kMarkO);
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

struct HintStep {
  std::vector<int> moves;  // made before the hint is asked for
  int hint;                // kNoMove: none, the game over
};

struct HintCase {
  const char* name;
  MatchSetup setup;
  std::vector<HintStep> steps;
};

class Hint : public testing::TestWithParam<HintCase> {};

// At every level the hint is the perfect move for the side to move, and asking for it
// changes neither the board nor the history.
TEST_P(Hint, IsThePerfectMoveForTheSideToMoveAndPlaysNothing) {
  const HintCase& c = GetParam();
  Match match(c.setup, 0);
  for (const HintStep& step : c.steps) {
    place_all(match, step.moves);
    const std::string board = test::text_of(match);
    const std::vector<int> history = match.history();
    EXPECT_EQ(match.hint().move, step.hint) << board;
    EXPECT_EQ(test::text_of(match), board);
    EXPECT_EQ(match.history(), history);
  }
}

// The match, at the easy level.
MatchSetup easy(MatchSetup setup) {
  setup.level = Level::easy;
  return setup;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, Hint,
    testing::Values(
        // O must block at row 1, column 3; then X wins there.
        HintCase{"ThreeByThreeAtTheEasyLevel",
                 easy(two_players()),
                 {{{0, 10, 1}, 2}, {{11}, 2}, {{2}, kNoMove}}},
        // X X ~ ~ / O O ~ X / ~ O ~ ~ / X ~ ~ O: X wins at row 1, column 3.
        HintCase{"FourByFour", two_players_on(k4x4), {{{0, 10, 1, 11, 13, 21, 30, 33}, 2}}},
        // O ~ O / X X ~ / X ~ ~: O's one safe cell is row 3, column 2; the cell between its
        // marks completes O's own line and ends the game.
        HintCase{"ThreeByThreeMisere",
                 two_players_on(k3x3Misere),
                 {{{10, 0, 11, 2, 20}, 21}, {{1}, kNoMove}}}),
    test::CaseName());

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
  Variant variant;
  const char* board;  // before the move; the mover is the side to move
  int move;
  std::string line;  // empty: no word
};

class CoachLine : public testing::TestWithParam<CoachCase> {};

// What the coach says of a move: the cell the perfect search picks for the mover, and what
// the move cost; nothing for a move as good as the best.
TEST_P(CoachLine, NamesTheBestCellAndWhatTheMoveCost) {
  const CoachCase& c = GetParam();
  MatchSetup setup = two_players_on(c.variant);
  setup.coach = true;
  Match match(setup, 0);
  test::set_up(match, c.board);
  const std::string mover = match.to_move() == kMarkX ? "Player X's move" : "Player O's move";
  place_all(match, {c.move});
  EXPECT_EQ(match.advice() ? coach_line(*match.advice(), mover) : "", c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CoachLine,
    testing::Values(
        CoachCase{"WinGivenAwayForALoss", k3x3, "X X ~ / O O ~ / ~ ~ ~", 22,
                  "Coach: Player X's move misses a win: row 1, column 3 would have won."},
        CoachCase{"WinGivenAwayForADraw", k3x3, "X X ~ / O O ~ / X ~ ~", 2,
                  "Coach: Player O's move misses a win: row 2, column 3 would have won."},
        CoachCase{
            "QuickerWinGivenAway", k3x3, "X X O / X ~ ~ / O ~ ~", 12,
            "Coach: Player O's move wins more slowly: row 2, column 2 would have won sooner."},
        CoachCase{
            "DrawGivenAway", k3x3, "X ~ ~ / ~ ~ ~ / ~ ~ ~", 1,
            "Coach: Player O's move lets the opponent win: row 2, column 2 would have drawn."},
        CoachCase{
            "SlowerLossGivenAway", k3x3, "X O ~ / ~ X ~ / ~ ~ ~", 2,
            "Coach: Player O's move loses sooner: row 3, column 3 would have held out longer."},
        CoachCase{"TheBestMove", k3x3, "X X ~ / O O ~ / ~ ~ ~", 2, ""},
        CoachCase{"AsGoodAsTheBest", k3x3, "X ~ ~ / ~ O ~ / ~ ~ X", 1, ""},
        CoachCase{"EveryOpeningDraws", k3x3, "~ ~ ~ / ~ ~ ~ / ~ ~ ~", 0, ""},
        CoachCase{"EveryMoveLosesAsFast", k3x3, "X X ~ / X O ~ / ~ ~ O", 2, ""},
        CoachCase{"MissesAWinInOneOn4x4", k4x4, "X X ~ ~ / O O ~ X / ~ O ~ ~ / X ~ ~ O", 22,
                  "Coach: Player X's move misses a win: row 1, column 3 would have won."},
        CoachCase{"TakesTheWinOn4x4", k4x4, "X X ~ ~ / O O ~ X / ~ O ~ ~ / X ~ ~ O", 2, ""},
        CoachCase{
            "MisereCompletesItsOwnLine", k3x3Misere, "O ~ O / X X ~ / X ~ ~", 1,
            "Coach: Player O's move lets the opponent win: row 3, column 2 would have drawn."},
        CoachCase{
            "MisereLeavesItselfForced", k3x3Misere, "O ~ O / X X ~ / X ~ ~", 12,
            "Coach: Player O's move lets the opponent win: row 3, column 2 would have drawn."},
        CoachCase{"MisereTheSafeCell", k3x3Misere, "O ~ O / X X ~ / X ~ ~", 21, ""}),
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
