// The computer on the cubes: the perfect level as X wins 3 x 3 x 3 against every defence and
// 4 x 4 x 4 against defenders that block; as O it blocks every threat and puts a loss off
// where it can; the hint, --vary and the coach speak of what is proved; and the easier
// levels take a win at hand and block as they do on the flat boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "match.hpp"
#include "solver.hpp"
#include "symmetry.hpp"

namespace ttt {
namespace {

constexpr Variant kCube3{3, 3, 3, false, 3};
constexpr Variant kCube334{3, 4, 3, false, 3};
constexpr Variant kQubic{4, 4, 4, false, 4};
constexpr std::uint64_t kSeed = 20'261'220;
// The think time of the games on 4 x 4 x 4: short, so that the test stays quick; the
// thorough run at the game's own time is the benchmark's.
constexpr double kQubicThink = 0.5;

MatchSetup setup_for(const Variant& variant, First first, Level level = Level::perfect) {
  MatchSetup setup;
  setup.variant = variant;
  setup.first = first;
  setup.level = level;
  return setup;
}

// The empty cells that would complete a line of `marks` against `theirs`.
Cells winning_cells(const Variant& variant, Cells marks, Cells theirs) {
  Cells cells = 0;
  for (const Cells line : lines_of(variant)) {
    if ((line & theirs) == 0 && std::popcount(line & ~marks) == 1) {
      cells |= line & ~marks;
    }
  }
  return cells;
}

// The marks of the side to move in `match`, and the other side's.
std::pair<Cells, Cells> sides(const Match& match) {
  const Position position = match.position();
  return match.to_move() == kMarkX ? std::pair{position.x, position.o}
                                   : std::pair{position.o, position.x};
}

Cells empty_cells(const Match& match) {
  const Position position = match.position();
  const int cells = match.variant().cells();
  const Cells all = cells == kMaxCells ? ~Cells{0} : (Cells{1} << cells) - 1;
  return all & ~(position.x | position.o);
}

// The cell of `cells` drawn by `random`.
int drawn_cell(Cells cells, std::mt19937_64& random) {
  std::vector<int> choices;
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    choices.push_back(std::countr_zero(rest));
  }
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

// A defender that takes a win at hand, else blocks a threat, else plays at random.
int blocking_reply(const Match& match, std::mt19937_64& random) {
  const auto [own, other] = sides(match);
  const Cells open = empty_cells(match);
  if (const Cells wins = winning_cells(match.variant(), own, other) & open; wins != 0) {
    return drawn_cell(wins, random);
  }
  if (const Cells threats = winning_cells(match.variant(), other, own) & open; threats != 0) {
    return drawn_cell(threats, random);
  }
  return drawn_cell(open, random);
}

// The computer's move, checked to be on an empty cell; its cell index.
int checked_computer_move(Match& match) {
  const Cells open = empty_cells(match);
  const int cell = match.rules().cell_of_move(match.computer_move());
  EXPECT_NE(open & (Cells{1} << cell), 0U) << "cell " << cell << " was not empty";
  return cell;
}

// Every game of the computer as X on `match`, against every reply of O (one of each set of
// symmetric positions): how many it won and how many there were.
void every_defence(const Match& match, const Symmetries& symmetries,
                   std::set<std::pair<Cells, Cells>>& seen, int& won, int& games) {
  if (match.game_over()) {
    ++games;
    won += match.winner() == kMarkX ? 1 : 0;
    return;
  }
  for (Cells rest = empty_cells(match); rest != 0; rest &= rest - 1) {
    Match reply = match;
    ASSERT_EQ(reply.place_cell(std::countr_zero(rest)), Placed::placed);
    int frame = 0;
    const Position key = symmetries.canonical(reply.position(), frame);
    if (!seen.insert({key.x, key.o}).second) {
      continue;
    }
    if (!reply.game_over()) {
      checked_computer_move(reply);
    }
    every_defence(reply, symmetries, seen, won, games);
  }
}

TEST(CubePlay, XWinsThreeCubeAgainstEveryDefence) {
  Match match(setup_for(kCube3, First::computer), kSeed);
  EXPECT_EQ(checked_computer_move(match), cube_cell(kCube3, 1, 1, 1));  // the centre
  const Symmetries symmetries(kCube3);
  std::set<std::pair<Cells, Cells>> seen;
  int won = 0;
  int games = 0;
  every_defence(match, symmetries, seen, won, games);
  EXPECT_GT(games, 100);  // O's replies, told apart up to symmetry
  EXPECT_EQ(won, games);
}

// The perfect level as O against random moves of X: every move takes a win at hand, and
// otherwise blocks X's threat where there is one; a lost game still lasts.
TEST(CubePlay, OBlocksEveryThreat) {
  for (const Variant& variant : {kCube3, kCube334}) {
    std::mt19937_64 random(kSeed);
    for (int game = 0; game < 12; ++game) {
      Match match(setup_for(variant, First::human), kSeed + game);
      while (!match.game_over()) {
        ASSERT_EQ(match.place_cell(drawn_cell(empty_cells(match), random)), Placed::placed);
        if (match.game_over()) {
          break;
        }
        const auto [own, other] = sides(match);
        const Cells open = empty_cells(match);
        const Cells wins = winning_cells(variant, own, other) & open;
        const Cells threats = winning_cells(variant, other, own) & open;
        const Cells cell = Cells{1} << checked_computer_move(match);
        if (wins != 0) {
          EXPECT_NE(cell & wins, 0U) << "game " << game << ": a win missed";
        } else if (threats != 0) {
          EXPECT_NE(cell & threats, 0U) << "game " << game << ": a threat left open";
        }
      }
    }
  }
}

// Whether the side holding `own`, to move, wins within `plies` (odd) whatever the other
// side does: a line at once, or a move after which every reply leaves such a win.
bool wins_within(const Variant& variant, Cells own, Cells other, Cells open, int plies) {
  if ((winning_cells(variant, own, other) & open) != 0) {
    return true;
  }
  if (plies < 3) {
    return false;
  }
  for (Cells moves = open; moves != 0; moves &= moves - 1) {
    const Cells move = moves & -moves;
    const Cells after = open & ~move;
    bool every_reply = (winning_cells(variant, other, own | move) & after) == 0 && after != 0;
    for (Cells replies = after; every_reply && replies != 0; replies &= replies - 1) {
      const Cells reply = replies & -replies;
      every_reply = wins_within(variant, own | move, other | reply, after & ~reply, plies - 2);
    }
    if (every_reply) {
      return true;
    }
  }
  return false;
}

// The perfect level as O, lost against the perfect level as X and against random moves,
// never loses within kPutOff plies where a move of its own would have put it off.
constexpr int kPutOff = 5;

TEST(CubePlay, OHoldsOutWhereItCan) {
  for (const Variant& variant : {kCube3, kCube334}) {
    std::mt19937_64 random(kSeed);
    int delays = 0;
    for (int game = 0; game < 12; ++game) {
      const bool perfect_x = game % 2 == 0;
      Match o_side(setup_for(variant, First::human), kSeed + game);
      Match x_side(setup_for(variant, First::computer), kSeed + game);
      while (!o_side.game_over()) {
        const int move = perfect_x ? x_side.rules().cell_of_move(x_side.computer_move())
                                   : drawn_cell(empty_cells(o_side), random);
        ASSERT_EQ(o_side.place_cell(move), Placed::placed);
        if (o_side.game_over()) {
          break;
        }
        const Position before = o_side.position();
        const Cells open = empty_cells(o_side);
        // A line of its own at once ends the game: nothing to put off.
        bool avoidable = false;
        const bool wins_now = (winning_cells(variant, before.o, before.x) & open) != 0;
        for (Cells rest = wins_now ? 0 : open; rest != 0 && !avoidable; rest &= rest - 1) {
          avoidable = !wins_within(variant, before.x, before.o | (rest & -rest),
                                   open & ~(rest & -rest), kPutOff);
        }
        const Cells reply = Cells{1} << checked_computer_move(o_side);
        if (avoidable) {
          ++delays;
          EXPECT_FALSE(wins_within(variant, before.x, before.o | reply, open & ~reply, kPutOff))
              << "game " << game << ": a quick loss it could have put off";
        }
        if (perfect_x && !o_side.game_over()) {
          ASSERT_EQ(x_side.place_cell(std::countr_zero(reply)), Placed::placed);
        }
      }
    }
    EXPECT_GT(delays, 0);
  }
}

// The easier levels on the cubes: a win at hand taken at both, a threat blocked at medium.
struct LevelCase {
  const char* name;
  Variant variant;
  Level level;
  bool blocks;  // the position offers no win but a threat to block; else a win at hand
};

// A position on `variant` with X to move: a win at hand for X along the first line (its
// last cell open), O's marks along a line apart short of two; or (`threat`) O threatening
// the last cell of the first line and X's marks short of any win. Moves from the start,
// X's and O's alternately, as move codes.
std::vector<int> fixture(const Variant& variant, bool threat) {
  const std::vector<Cells> lines = lines_of(variant);
  const Cells first = lines.front();
  const auto apart = std::ranges::find_if(lines, [&](Cells line) { return (line & first) == 0; });
  std::vector<int> attack;
  Cells attacks = 0;  // the same as a set
  Cells other = 0;
  for (Cells rest = first; std::popcount(rest) > 1; rest &= rest - 1) {
    attack.push_back(std::countr_zero(rest));
    attacks |= rest & -rest;
  }
  for (Cells rest = *apart; std::popcount(rest) > 2; rest &= rest - 1) {
    other |= rest & -rest;
  }
  // The side without the threat needs as many marks: spares off both lines that make no
  // win at hand for it.
  const Cells all = variant.cells() == kMaxCells ? ~Cells{0} : (Cells{1} << variant.cells()) - 1;
  for (int cell = 0; std::popcount(other) < static_cast<int>(attack.size()); ++cell) {
    const Cells with = other | (Cells{1} << cell);
    if (((first | *apart) & (Cells{1} << cell)) == 0 &&
        (winning_cells(variant, with, attacks) & all & ~attacks) == 0) {
      other = with;
    }
  }
  std::vector<int> others;
  for (Cells rest = other; rest != 0; rest &= rest - 1) {
    others.push_back(std::countr_zero(rest));
  }
  const std::vector<int>& xs = threat ? others : attack;
  const std::vector<int>& os = threat ? attack : others;
  std::vector<int> moves;
  for (std::size_t index = 0; index < xs.size(); ++index) {
    moves.push_back(move_of(variant, xs[index]));
    moves.push_back(move_of(variant, os[index]));
  }
  return moves;
}

class CubeLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CubeLevels, TakeTheWinOrBlock) {
  const LevelCase& level = GetParam();
  MatchSetup setup = setup_for(level.variant, First::computer, level.level);
  setup.opening = fixture(level.variant, level.blocks);
  setup.think_seconds = kQubicThink;
  // The perfect level's move is the same at every seed.
  const std::uint64_t seeds = level.level == Level::perfect ? 1 : 8;
  for (std::uint64_t seed = 0; seed < seeds; ++seed) {
    Match match(setup, seed);
    ASSERT_EQ(match.to_move(), kMarkX);
    const auto [own, other] = sides(match);
    const Cells wins = winning_cells(level.variant, own, other) & empty_cells(match);
    const Cells threats = winning_cells(level.variant, other, own) & empty_cells(match);
    ASSERT_EQ(wins != 0, !level.blocks);
    ASSERT_EQ(threats != 0, level.blocks);
    const Cells cell = Cells{1} << checked_computer_move(match);
    EXPECT_NE(cell & (level.blocks ? threats : wins), 0U) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cubes, CubeLevels,
    ::testing::Values(LevelCase{"easy_wins_3x3x3", kCube3, Level::easy, false},
                      LevelCase{"medium_wins_3x3x3", kCube3, Level::medium, false},
                      LevelCase{"medium_blocks_3x3x3", kCube3, Level::medium, true},
                      LevelCase{"medium_wins_3x3x4", kCube334, Level::medium, false},
                      LevelCase{"medium_blocks_3x3x4", kCube334, Level::medium, true},
                      LevelCase{"easy_wins_4x4x4", kQubic, Level::easy, false},
                      LevelCase{"medium_wins_4x4x4", kQubic, Level::medium, false},
                      LevelCase{"medium_blocks_4x4x4", kQubic, Level::medium, true},
                      LevelCase{"perfect_blocks_4x4x4", kQubic, Level::perfect, true}),
    [](const auto& test) { return std::string(test.param.name); });

// The hint, --vary and the coach on 3 x 3 x 3, where X wins by the centre alone: the hint
// a proved win at the start; after the centre and a corner, where every cell wins, --vary
// draws among several, each proved to win; a first move off the centre judged a lost win.
TEST(CubePlay, HintVaryAndCoachSpeakOfProofs) {
  const int centre = cube_cell(kCube3, 1, 1, 1);
  Match start(setup_for(kCube3, First::human), kSeed);
  const Pick hint = start.hint();
  ASSERT_TRUE(hint.value.has_value());
  EXPECT_GT(*hint.value, 0);
  EXPECT_EQ(start.rules().cell_of_move(hint.move), centre);

  MatchSetup varied = setup_for(kCube3, First::computer);
  varied.vary = true;
  const Position opening{Cells{1} << centre, Cells{1}};
  varied.opening = {move_of(kCube3, centre), move_of(kCube3, 0)};
  Solver judge(kCube3);
  std::set<int> drawn;
  for (std::uint64_t seed = 0; seed < 12; ++seed) {
    Match match(varied, seed);
    const int cell = checked_computer_move(match);
    drawn.insert(cell);
    const Position after{opening.x | (Cells{1} << cell), opening.o};
    EXPECT_EQ(judge.solve(after, {}).outcome, Outcome::x_wins) << "cell " << cell;
  }
  EXPECT_GT(drawn.size(), 1U);

  MatchSetup coached = setup_for(kCube3, First::human);
  coached.coach = true;
  Match match(coached, kSeed);
  ASSERT_EQ(match.place_cell(0), Placed::placed);
  ASSERT_TRUE(match.advice().has_value());
  EXPECT_EQ(match.advice()->cost, Cost::win);
  EXPECT_EQ(match.rules().cell_of_move(match.advice()->best), centre);
}

// Whole games of the easier levels against random moves: every move on an empty cell, and
// each game ends with a line or a full cube.
TEST(CubePlay, EasierLevelsPlayWholeGames) {
  std::mt19937_64 random(kSeed);
  for (const Variant& variant : {kCube3, kQubic}) {
    for (const Level level : {Level::easy, Level::medium}) {
      Match match(setup_for(variant, First::computer, level), kSeed);
      while (!match.game_over()) {
        checked_computer_move(match);
        if (!match.game_over()) {
          ASSERT_EQ(match.place_cell(drawn_cell(empty_cells(match), random)), Placed::placed);
        }
      }
      const Position end = match.position();
      EXPECT_TRUE(match.winner() != kNoMark || std::popcount(end.x | end.o) == variant.cells());
    }
  }
}

// 4 x 4 x 4: the perfect level as X wins against a defender that blocks every three, and
// against random moves.
TEST(CubePlay, XWinsQubicAgainstDefenders) {
  std::mt19937_64 random(kSeed);
  for (const bool blocks : {true, true, false}) {
    MatchSetup setup = setup_for(kQubic, First::computer);
    setup.think_seconds = kQubicThink;
    setup.threads = 2;
    Match match(setup, kSeed);
    while (!match.game_over()) {
      checked_computer_move(match);
      if (!match.game_over()) {
        const int reply =
            blocks ? blocking_reply(match, random) : drawn_cell(empty_cells(match), random);
        ASSERT_EQ(match.place_cell(reply), Placed::placed);
      }
    }
    EXPECT_EQ(match.winner(), kMarkX) << (blocks ? "the blocker" : "random moves");
  }
}

}  // namespace
}  // namespace ttt

namespace ttt {
namespace {

// The empty cells that complete a line of three of `marks` that `theirs` has not blocked.
Cells completions(Cells marks, Cells theirs) {
  Cells cells = 0;
  for (const Cells line : lines_of(kQubic)) {
    if ((line & theirs) == 0 && std::popcount(line & marks) == 3) {
      cells |= line & ~marks;
    }
  }
  return cells;
}

// Whether `attacker`, to move against `defender`, wins by fours within `depth` of its moves:
// a move that makes two fours at once, or one four whose forced reply makes no four of the
// defender's and leaves such a win. Written plainly, as the search's own is not.
bool wins_by_fours(Cells attacker, Cells defender, int depth) {
  const Cells empty = ~(attacker | defender);
  if (depth == 0 || completions(defender, attacker) != 0) {
    return false;
  }
  for (int cell = 0; cell < kQubic.cells(); ++cell) {
    const Cells at = Cells{1} << cell;
    if ((empty & at) == 0) {
      continue;
    }
    const Cells fours = completions(attacker | at, defender) & empty & ~at;
    if (std::popcount(fours) >= 2) {
      return true;
    }
    if (fours != 0 && completions(defender | fours, attacker | at) == 0 &&
        wins_by_fours(attacker | at, defender | fours, depth - 1)) {
      return true;
    }
  }
  return false;
}

// Positions on 4 x 4 x 4 with X to move where O, were it to move, wins by fours: in two
// moves (two lines of two crossing at an empty cell), and in four (a line of fours that no
// pass of the alpha-beta sees within a move's time). X has no four to make of its own.
struct Threatened {
  const char* name;
  std::vector<int> x;  // cells
  std::vector<int> o;
  int depth;  // O's moves to its win
};

TEST(CubeDefence, StopsTheOpponentsWinByFoursHoweverDeep) {
  const auto cells = [](const std::vector<int>& list) {
    Cells set = 0;
    for (const int cell : list) {
      set |= Cells{1} << cell;
    }
    return set;
  };
  for (const Threatened& each :
       {Threatened{"DoubleFour", {14, 43, 61, 58}, {0, 1, 7, 11}, 1},
        Threatened{"FoursInARow", {11, 12, 19, 33, 40, 55}, {3, 7, 10, 16, 30, 60}, 4}}) {
    SCOPED_TRACE(each.name);
    const Cells x = cells(each.x);
    const Cells o = cells(each.o);
    ASSERT_TRUE(wins_by_fours(o, x, each.depth)) << "the threat the fixture sets";
    ASSERT_FALSE(wins_by_fours(o, x, each.depth - 1));
    for (const double think : {0.1, 0.5}) {
      Solver solver(kQubic, true, 1);
      const Budget budget{std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(think)),
                          nullptr};
      const Choice choice = solver.best_move(Position{x, o}, budget);
      const Cells after = x | Cells{1} << choice.cell;
      EXPECT_TRUE(choice.proven || !wins_by_fours(o, after, each.depth + 1))
          << "think " << think << ": cell " << choice.cell;
    }
  }
}

}  // namespace
}  // namespace ttt
