// The match on boards other than the default game's: the levels there, the coach's
// judgement and the hint beyond what the default board shows, and --vary.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match.hpp"
#include "match_settings.hpp"
#include "opponent.hpp"
#include "solver.hpp"
#include "support.hpp"
#include "words.hpp"

namespace ttt {
namespace {

constexpr Variant k4x4{4, 4, 3, false};
constexpr Variant k4x4Four{4, 4, 4, false};
constexpr Variant k3x5{3, 5, 3, false};
constexpr Variant k3x3Misere{3, 3, 3, true};
constexpr Variant k4x4Misere{4, 4, 3, true};
constexpr Variant k3x5Misere{3, 5, 3, true};

MatchSetup setup_for(const Variant& variant, Level level = Level::perfect) {
  MatchSetup setup;
  setup.variant = variant;
  setup.level = level;
  return setup;
}

MatchSetup two_players(const Variant& variant) {
  MatchSetup setup = setup_for(variant);
  setup.two_players = true;
  return setup;
}

// Boards as text, "X ~ O / ...": rows from the top, cells from the left.
using test::set_up;
using test::text_of;

// ---------------------------------------------------------------------------------------
// The levels.

struct LevelCase {
  const char* name;
  Variant variant;
  const char* board;
  Level level;
  std::set<int> choices;  // every move code the level may choose, and no other
};

class VariantLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(VariantLevels, ChooseOnlyAndEveryAllowedCell) {
  const LevelCase& c = GetParam();
  std::set<int> chosen;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    Match match(setup_for(c.variant, c.level), seed);
    set_up(match, c.board);
    chosen.insert(match.computer_move());
  }
  EXPECT_EQ(chosen, c.choices);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, VariantLevels,
    testing::Values(
        // O's win at hand: either end of its pair in row 2; X's threat waits.
        LevelCase{"EasyWins", k4x4, "X X ~ ~ / ~ O O ~ / ~ ~ ~ ~ / X ~ ~ ~", Level::easy, {10, 13}},
        LevelCase{
            "MediumWins", k4x4, "X X ~ ~ / ~ O O ~ / ~ ~ ~ ~ / X ~ ~ ~", Level::medium, {10, 13}},
        // X threatens row 1, column 3; only medium blocks it.
        LevelCase{"EasyMissesTheBlock",
                  k4x4,
                  "X X ~ ~ / ~ O ~ ~ / ~ ~ O ~ / ~ ~ ~ X",
                  Level::easy,
                  {2, 3, 10, 12, 13, 20, 21, 23, 30, 31, 32}},
        LevelCase{
            "MediumBlocks", k4x4, "X X ~ ~ / ~ O ~ ~ / ~ ~ O ~ / ~ ~ ~ X", Level::medium, {2}},
        LevelCase{"MediumBlocksOnAWideBoard",
                  k3x5,
                  "~ O ~ ~ ~ / O X X ~ ~ / ~ ~ ~ ~ X",
                  Level::medium,
                  {13}},
        // In misère the ends of O's pair in row 2 would complete O's own line.
        LevelCase{"MisereEasyKeepsOffItsOwnLine",
                  k4x4Misere,
                  "X ~ ~ X / ~ O O ~ / ~ ~ ~ ~ / X ~ ~ ~",
                  Level::easy,
                  {1, 2, 20, 21, 22, 23, 31, 32, 33}},
        // Row 1, column 2 would complete O's top row; after row 2, column 3, X takes row
        // 3, column 2 and leaves O only cells that complete a line of its own. Medium sees
        // that and keeps the one cell that leaves O safe.
        LevelCase{"MisereEasyOnlyKeepsOffItsLine",
                  k3x3Misere,
                  "O ~ O / X X ~ / X ~ ~",
                  Level::easy,
                  {12, 21, 22}},
        LevelCase{"MisereMediumKeepsItselfFromBeingForced",
                  k3x3Misere,
                  "O ~ O / X X ~ / X ~ ~",
                  Level::medium,
                  {21}},
        LevelCase{"MisereEveryCellLosesAnyWillDo",
                  k3x3Misere,
                  "X O ~ / X O X / O ~ X",
                  Level::medium,
                  {2, 21}}),
    test::CaseName());

// The easier levels' search on a 3x3 board in the usual game is the default game's.
TEST(ShallowScores, AgreeWithTheDefaultGamesSearchAtEveryDepth) {
  const std::vector<const char*> boards{"~ ~ ~ / ~ ~ ~ / ~ ~ ~", "X ~ ~ / ~ O ~ / ~ ~ X",
                                        "X X ~ / O O ~ / X ~ ~", "X X ~ / X O ~ / ~ ~ O",
                                        "X O ~ / ~ X ~ / ~ ~ ~"};
  for (const char* text : boards) {
    Board board = test::board_from(text);
    Position position{cells_holding(board, kMarkX), cells_holding(board, kMarkO)};
    const bool x_to_move = std::popcount(position.x) == std::popcount(position.o);
    const char own = x_to_move ? kMarkX : kMarkO;
    const char other = x_to_move ? kMarkO : kMarkX;
    for (int depth = 1; depth <= 4; ++depth) {
      const CellScores expected = score_cells(board, own, other, depth);
      const BoardScores scores = shallow_scores(Variant{}, position, depth);
      for (int cell = 0; cell < kCells; ++cell) {
        EXPECT_EQ(scores[cell], expected[cell]) << text << " depth " << depth << " cell " << cell;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The hint and the coach on the larger boards.

// Up to 25 cells every move is exact and the hint says nothing more; beyond, it says what
// its search proved within the think time: a draw on the empty 6x6 board with five in a
// row, a win once X holds an open three of four in a row on 6x5, nothing when the time
// is too short to prove anything.
TEST(VariantHint, SaysWhatItProvedOnTheLargerBoards) {
  EXPECT_FALSE(Match(two_players({5, 5, 4, false}), 0).hint().bounded);

  MatchSetup draw = two_players({6, 6, 5, false});
  draw.think_seconds = 30;
  const Pick drawn = Match(draw, 0).hint();
  EXPECT_TRUE(drawn.bounded);
  EXPECT_EQ(drawn.value, 0);

  MatchSetup win = two_players({6, 5, 4, false});
  win.think_seconds = 30;
  Match won(win, 0);
  set_up(won, "~ ~ ~ ~ ~ / ~ ~ ~ ~ ~ / ~ X X ~ ~ / ~ ~ ~ ~ ~ / ~ O ~ O ~ / ~ ~ ~ ~ ~");
  const Pick winning = won.hint();
  EXPECT_GT(winning.value.value_or(0), 0);
  EXPECT_EQ(hint_proof(winning), ", a proved win");

  MatchSetup hurried = two_players({8, 8, 5, false});
  hurried.think_seconds = 0.1;
  const Pick unproved = Match(hurried, 0).hint();
  EXPECT_FALSE(unproved.value.has_value());
  EXPECT_EQ(hint_proof(unproved), ", not proved");
  EXPECT_GE(unproved.move, 0);
}

struct JudgeCase {
  const char* name;
  Variant variant;
  std::vector<std::pair<int, int>> scores;      // cell index, score; the other cells are taken
  int played;                                   // cell index
  std::optional<std::pair<int, Cost>> verdict;  // best cell index, cost
};

class JudgeByValue : public testing::TestWithParam<JudgeCase> {};

// Boards beyond 16 cells name only what a move lost in value; smaller ones every cost.
TEST_P(JudgeByValue, NamesOnlyWhatTheScoresProve) {
  const JudgeCase& c = GetParam();
  BoardScores scores{};
  scores.fill(kNoScore);
  for (const auto& [cell, score] : c.scores) {
    scores[cell] = score;
  }
  const auto code = [&c](int cell) {
    return move_code(cell / c.variant.columns, cell % c.variant.columns);
  };
  const std::optional<Verdict> verdict = judge(c.variant, scores, code(c.played));
  ASSERT_EQ(verdict.has_value(), c.verdict.has_value());
  if (verdict) {
    EXPECT_EQ(verdict->best, code(c.verdict->first));
    EXPECT_EQ(verdict->cost, c.verdict->second);
  }
}

constexpr Variant k5x5{5, 5, 4, false};

INSTANTIATE_TEST_SUITE_P(
    Scores, JudgeByValue,
    testing::Values(
        JudgeCase{"LargeMissedWin", k5x5, {{3, kProvenWin}, {7, 0}}, 7, {{3, Cost::win}}},
        JudgeCase{"LargeDrawGivenAway", k5x5, {{3, -kProvenWin}, {24, 0}}, 3, {{24, Cost::draw}}},
        JudgeCase{"LargeSlowerWinIsNoFault", k5x5, {{3, kWinScore}, {7, kProvenWin}}, 7, {}},
        JudgeCase{"LargeQuickerLossIsNoFault", k5x5, {{3, -kProvenWin}, {7, -kWinScore}}, 7, {}},
        JudgeCase{"UnprovenMoveNotJudged", k5x5, {{3, kProvenWin}, {7, kUnproven}}, 7, {}},
        JudgeCase{"UnprovenCellPassedOver",
                  k5x5,
                  {{3, 0}, {5, kUnproven}, {7, -kProvenWin}},
                  7,
                  {{3, Cost::draw}}},
        JudgeCase{"SmallQuickerWin", k4x4, {{3, 998}, {7, 996}}, 7, {{3, Cost::quicker_win}}},
        JudgeCase{"SmallSlowerLoss", k4x4, {{3, -995}, {7, -999}}, 7, {{3, Cost::slower_loss}}},
        JudgeCase{
            "TiesGoToTheLaterCell", k4x4, {{3, 0}, {9, 0}, {12, -999}}, 12, {{9, Cost::draw}}}),
    test::CaseName());

// ---------------------------------------------------------------------------------------
// The perfect level against a plain exhaustive search.

// Every game to its end, with none of the solver's refinements: cells in a grid, a line
// looked for around the last mark, every move tried. Scores as the 3x3 search gives them.
class PlainSearch {
 public:
  PlainSearch(const Variant& variant, const Match& match)
      : variant_(variant), grid_(variant.cells(), kEmpty) {
    for (int cell = 0; cell < variant.cells(); ++cell) {
      grid_[cell] = match.at(cell / variant.columns, cell % variant.columns);
    }
  }

  // Each empty cell's score for `mover`; kNoScore for a taken one.
  std::vector<int> scores(char mover) {
    const char other = mover == kMarkX ? kMarkO : kMarkX;
    std::vector<int> result(grid_.size(), kNoScore);
    for (std::size_t cell = 0; cell < grid_.size(); ++cell) {
      if (grid_[cell] == kEmpty) {
        grid_[cell] = mover;
        result[cell] = -value(other, static_cast<int>(cell));
        grid_[cell] = kEmpty;
      }
    }
    return result;
  }

 private:
  // The value for `mover` of the grid where the other side just played `last`.
  int value(char mover, int last) {
    if (makes_line(last)) {
      return variant_.misere ? kWinScore : -kWinScore;
    }
    const char other = mover == kMarkX ? kMarkO : kMarkX;
    int best = kNoScore;
    for (std::size_t cell = 0; cell < grid_.size(); ++cell) {
      if (grid_[cell] == kEmpty) {
        grid_[cell] = mover;
        best = std::max(best, -value(other, static_cast<int>(cell)));
        grid_[cell] = kEmpty;
      }
    }
    if (best == kNoScore || best == 0) {
      return 0;
    }
    return best > 0 ? best - 1 : best + 1;
  }

  bool makes_line(int cell) const {
    const int row = cell / variant_.columns;
    const int column = cell % variant_.columns;
    const char mark = grid_[cell];
    for (const auto& [dr, dc] :
         {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}, std::pair{1, -1}}) {
      int run = 1;
      for (const int sign : {1, -1}) {
        for (int r = row + sign * dr, c = column + sign * dc;
             r >= 0 && r < variant_.rows && c >= 0 && c < variant_.columns &&
             grid_[r * variant_.columns + c] == mark;
             r += sign * dr, c += sign * dc) {
          ++run;
        }
      }
      if (run >= variant_.line) {
        return true;
      }
    }
    return false;
  }

  Variant variant_;
  std::vector<char> grid_;
};

// Positions of random games on 4x4 boards, eight or nine cells from the end: the hint and
// the computer's reply are the last cell among the best by the plain search, and the
// coach's scores are the plain search's own.
TEST(PerfectLevel, RepliesAsThePlainSearchOn4x4) {
  std::mt19937_64 random(2026);
  int positions = 0;
  for (const Variant& variant : {k4x4, k4x4Four, k4x4Misere}) {
    for (int sample = 0; sample < 6; ++sample) {
      Match match(setup_for(variant, Level::easy), random());
      const int marks = variant.cells() - 8 - sample % 2;
      for (int mark = 0; mark < marks && !match.game_over(); ++mark) {
        match.computer_move();
      }
      if (match.game_over()) {
        continue;
      }
      ++positions;
      const std::vector<int> expected = PlainSearch(variant, match).scores(match.to_move());
      int best = -1;
      for (int cell = 0; cell < variant.cells(); ++cell) {
        if (expected[cell] != kNoScore && (best < 0 || expected[cell] >= expected[best])) {
          best = cell;
        }
      }
      const int best_code = move_code(best / variant.columns, best % variant.columns);
      const std::string where = text_of(match);

      Solver solver(variant);
      const BoardScores scores = solver.cell_scores(match.position(), Budget{});
      for (int cell = 0; cell < variant.cells(); ++cell) {
        EXPECT_EQ(scores[cell], expected[cell] == kNoScore ? kNoScore : expected[cell])
            << where << " cell " << cell;
      }
      MatchSetup perfect = setup_for(variant);
      perfect.two_players = true;
      Match game(perfect, 0);
      set_up(game, where);
      EXPECT_EQ(game.hint().move, best_code) << where;
      perfect.two_players = false;
      perfect.first = game.to_move() == kMarkX ? First::computer : First::human;
      Match against(perfect, 0);
      set_up(against, where);
      EXPECT_EQ(against.computer_move(), best_code) << where;
    }
  }
  EXPECT_GE(positions, 12);
}

// ---------------------------------------------------------------------------------------
// --vary.

MatchSetup varied(const Variant& variant, Level level = Level::perfect) {
  MatchSetup setup = setup_for(variant, level);
  setup.vary = true;
  return setup;
}

// The computer plays both sides from the empty board; the moves of the game.
std::vector<int> self_play(const MatchSetup& setup, std::uint64_t seed, char* winner = nullptr) {
  Match match(setup, seed);
  while (!match.game_over()) {
    match.computer_move();
  }
  if (winner != nullptr) {
    *winner = match.winner();
  }
  return match.history();
}

TEST(Vary, TheSameSeedPlaysTheSameGameAndOthersDiffer) {
  for (const Variant& variant : {Variant{}, k3x3Misere}) {
    std::set<std::vector<int>> games;
    for (std::uint64_t seed = 0; seed < 12; ++seed) {
      char winner = '?';
      const std::vector<int> game = self_play(varied(variant), seed, &winner);
      EXPECT_EQ(self_play(varied(variant), seed), game) << "seed " << seed;
      EXPECT_EQ(winner, kNoMark) << "perfect play on 3x3 draws, misère too; seed " << seed;
      games.insert(game);
    }
    EXPECT_GE(games.size(), 6U) << "twelve seeds, hardly any game twice";
    // Without --vary the perfect level plays one game only, whatever the seed.
    EXPECT_EQ(self_play(setup_for(variant), 1), self_play(setup_for(variant), 2));
  }
}

// The human tries every cell at every turn; the varied computer answers. Each branch plays
// on a copy of the match, so the computer's draws follow the seed as in a real match.
class EveryReply {
 public:
  EveryReply(const MatchSetup& setup, std::uint64_t seed) { explore(Match(setup, seed)); }
  int games = 0;
  int human_wins = 0;
  std::set<int> computer_openings;

 private:
  void explore(Match match) {
    while (!match.game_over() && match.seat(match.to_move()) == Seat::computer) {
      match.computer_move();
    }
    if (match.history().size() == 1 && match.seat(kMarkX) == Seat::computer) {
      computer_openings.insert(match.history().front());
    }
    if (match.game_over()) {
      ++games;
      human_wins += match.winner() != kNoMark && match.seat(match.winner()) == Seat::human;
      return;
    }
    const Variant& variant = match.variant();
    for (int row = 0; row < variant.rows; ++row) {
      for (int column = 0; column < variant.columns; ++column) {
        if (match.at(row, column) == kEmpty) {
          Match next = match;
          ASSERT_EQ(next.place(row, column), Placed::placed);
          explore(std::move(next));
        }
      }
    }
  }
};

TEST(Vary, ThePerfectLevelStillNeverLoses) {
  std::set<int> openings;
  for (const Variant& variant : {Variant{}, k3x3Misere}) {
    for (const First first : {First::human, First::computer}) {
      for (std::uint64_t seed = 0; seed < 4; ++seed) {
        MatchSetup setup = varied(variant);
        setup.first = first;
        const EveryReply all(setup, seed);
        EXPECT_GT(all.games, 50);
        EXPECT_EQ(all.human_wins, 0) << "seed " << seed;
        if (variant.is_default()) {
          openings.insert(all.computer_openings.begin(), all.computer_openings.end());
        }
      }
    }
  }
  EXPECT_GT(openings.size(), 1U) << "four seeds open in more than one cell";
}

// A position `opening` (move codes) into a game on `variant`, the varied computer to move.
struct VariedPosition {
  const char* name;
  Variant variant;
  std::vector<int> opening;
};

void PrintTo(const VariedPosition& position, std::ostream* out) { *out << position.name; }

MatchSetup varied_after(const VariedPosition& position) {
  MatchSetup setup = varied(position.variant);
  setup.first = position.opening.size() % 2 == 0 ? First::computer : First::human;
  setup.opening = position.opening;
  setup.think_seconds = 60;  // far more than any of these positions needs
  return setup;
}

// The cells whose score the solver proves the highest, scoring each cell on its own: what
// the varied perfect level may draw among, as move codes.
std::set<int> proved_best(const VariedPosition& position) {
  const Match match(varied_after(position), 0);
  Solver solver(position.variant);
  const BoardScores scores = solver.cell_scores(match.position(), Budget{});
  const int cells = position.variant.cells();
  EXPECT_TRUE(std::none_of(scores.begin(), scores.begin() + cells,
                           [](int score) { return score == kUnproven; }))
      << position.name << ": scored in full";
  std::set<int> best;
  for (Cells rest = highest_cells(scores, cells); rest != 0; rest &= rest - 1) {
    best.insert(move_of(position.variant, std::countr_zero(rest)));
  }
  return best;
}

class VariedDraws : public testing::TestWithParam<VariedPosition> {};

// Over many draws on one match (its table keeps what the first reply proved), the varied
// computer plays every proved-best cell and no other: not a cell proved worse, nor one
// left unproved.
TEST_P(VariedDraws, AreExactlyTheProvedBestCells) {
  const VariedPosition& position = GetParam();
  const std::set<int> expected = proved_best(position);
  Match match(varied_after(position), 7);
  const auto open = static_cast<std::size_t>(std::popcount(
      ~(match.position().x | match.position().o) & ((Cells{1} << position.variant.cells()) - 1)));
  ASSERT_FALSE(expected.empty());
  ASSERT_LT(expected.size(), open) << position.name << ": some cell is worse, to be passed over";
  std::set<int> drawn;
  for (int draw = 0; draw < 256; ++draw) {
    drawn.insert(match.choose_move());
  }
  EXPECT_EQ(drawn, expected) << position.name;
}

INSTANTIATE_TEST_SUITE_P(
    SmallBoards, VariedDraws,
    testing::Values(
        // Scored in moves to the end: the quickest win, the slowest loss.
        VariedPosition{"FourByFourThreeInARow", k4x4, {20, 30}},
        VariedPosition{"FourByFourFourInARowForcedBlock", k4x4Four, {0, 11, 1, 12, 2}},
        VariedPosition{"FourByFourMisere", k4x4Misere, {21, 11, 31}},
        // Scored by value alone, searched to the end in a null window.
        VariedPosition{"FourByFiveFourInARow", {4, 5, 4, false}, {23, 11, 12}},
        VariedPosition{"ThreeBySevenThreeInARow", {3, 7, 3, false}, {2, 21}},
        VariedPosition{"MisereThreeBySix", {3, 6, 3, true}, {24, 15, 1}},
        // Proved by the proof search.
        VariedPosition{"ThreeByNineThreeInARow", {3, 9, 3, false}, {12, 17}},
        VariedPosition{"FiveBySixFourInARow", {5, 6, 4, false}, {33, 31, 0}},
        VariedPosition{"FourBySevenFourInARow", {4, 7, 4, false}, {35, 15, 33}}),
    [](const testing::TestParamInfo<VariedPosition>& param) { return param.param.name; });

// With no time to prove anything the varied computer plays the unvaried move, whatever
// the seed: the search's best guess, not a draw among guesses.
TEST(Vary, PlaysTheUnvariedMoveWhereNothingIsProved) {
  const std::atomic<bool> stop{true};  // the search stops at its first look
  for (const VariedPosition& position : {VariedPosition{"SixByEight", {6, 8, 5, false}, {27}},
                                         VariedPosition{"EightByEight", {8, 8, 5, false}, {27, 36}},
                                         VariedPosition{"MisereSixBySix", {6, 6, 4, true}, {14}}}) {
    MatchSetup unvaried = varied_after(position);
    unvaried.vary = false;
    const int expected = Match(unvaried, 0).choose_move(&stop);
    for (std::uint64_t seed = 0; seed < 6; ++seed) {
      EXPECT_EQ(Match(varied_after(position), seed).choose_move(&stop), expected)
          << position.name << " seed " << seed;
    }
  }
}

TEST(Vary, AFreshSeedAtThePerfectLevelOnlyWhenAsked) {
  Settings settings;
  EXPECT_EQ(match_seed(settings), 0U) << "the perfect level draws nothing";
  settings.vary = true;
  EXPECT_NE(match_seed(settings), match_seed(settings)) << "a fresh seed each time";
  settings.seed = 42;
  EXPECT_EQ(match_seed(settings), 42U);
}

TEST(MatchSetup, TakesWhatAMatchIsFromTheCommandLine) {
  Settings settings;
  settings.first = First::computer;
  settings.games = 3;
  settings.connect = Endpoint{"localhost", kDefaultPort};
  settings.variant = k3x5Misere;
  settings.level = Level::medium;
  settings.coach = true;
  settings.vary = true;
  settings.think_seconds = 0.5;
  settings.threads = 3;
  const MatchSetup setup = match_setup(settings);
  EXPECT_EQ(setup.first, First::computer);
  EXPECT_EQ(setup.games, 3);
  EXPECT_EQ(setup.network, Network::guest);
  EXPECT_EQ(setup.variant, k3x5Misere);
  EXPECT_EQ(setup.level, Level::medium);
  EXPECT_TRUE(setup.coach);
  EXPECT_TRUE(setup.vary);
  EXPECT_EQ(setup.think_seconds, 0.5);
  EXPECT_EQ(setup.threads, 3);
  EXPECT_TRUE(setup.opening.empty()) << "the command line makes no move";
  settings.connect.reset();
  settings.host = Endpoint{};
  EXPECT_EQ(match_setup(settings).network, Network::host);
  settings.host.reset();
  EXPECT_EQ(match_setup(settings).network, Network::none);
}

// The plan that main hands a front end: the seed as for the match, and over a network the
// place where the host waits or the host that the guest joins.
TEST(MatchPlan, MeetsWhereTheCommandLineSays) {
  Settings settings;
  settings.level = Level::easy;
  settings.seed = 7;
  const MatchPlan alone = match_plan(settings);
  EXPECT_EQ(alone.seed, 7U);
  EXPECT_EQ(alone.setup.level, Level::easy);
  EXPECT_FALSE(alone.meeting.has_value());
  settings.host = Endpoint{"", 4711};
  const MatchPlan hosting = match_plan(settings);
  ASSERT_TRUE(hosting.meeting.has_value());
  EXPECT_EQ(hosting.meeting->port, 4711);
  EXPECT_EQ(hosting.setup.network, Network::host);
  settings.host.reset();
  settings.connect = Endpoint{"example.org", 4712};
  const MatchPlan joining = match_plan(settings);
  ASSERT_TRUE(joining.meeting.has_value());
  EXPECT_EQ(joining.meeting->address, "example.org");
  EXPECT_EQ(joining.meeting->port, 4712);
  EXPECT_EQ(joining.setup.network, Network::guest);
}

}  // namespace
}  // namespace ttt
