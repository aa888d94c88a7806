// The solver on cubes: its values against a plain minimax of this file's own, the keys that
// a cube's symmetric images share, the reflections that misère follows, the moves it plays
// within a budget, and --solve through the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "solver.hpp"
#include "solver_mirror.hpp"
#include "solver_search.hpp"
#include "solver_threats.hpp"
#include "support.hpp"
#include "symmetry.hpp"

namespace ttt {
namespace {

using test::all_cells;
using test::random_position;
using test::with_mark;
using test::x_to_move;

// Qubic and the other cubes, by layers, rows, columns, line and misère.
constexpr Variant kQubic{4, 4, 4, false, 4};
constexpr Variant kCube3{3, 3, 3, false, 3};
constexpr Variant kCube334{3, 4, 3, false, 3};
constexpr Variant kCube334Four{3, 4, 4, false, 3};
constexpr Variant kMisereQubic{4, 4, 4, true, 4};
constexpr Variant kMisereCube3{3, 3, 3, true, 3};

// The value of a position by the rules alone: every move tried, a line made ending the
// game (won, or in misère lost), a full board drawn. Remembers each position it scores.
class Minimax {
 public:
  explicit Minimax(const Variant& variant) : variant_(variant), lines_(lines_of(variant)) {}

  // The value for the side to move of a position with no line: 1 a win, 0 a draw, -1 a
  // loss.
  int value(Position position) {
    const std::uint64_t key = position.x * 0x9e3779b97f4a7c15ULL ^ position.o;
    if (const auto found = known_.find(key); found != known_.end()) {
      return found->second;
    }
    const Cells open = all_cells(variant_) & ~(position.x | position.o);
    const Cells own = x_to_move(position) ? position.x : position.o;
    int best = open == 0 ? 0 : -1;
    for (Cells rest = open; rest != 0 && best < 1; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      const int score =
          completes(own, cell) ? (variant_.misere ? -1 : 1) : -value(with_mark(position, cell));
      best = std::max(best, score);
    }
    known_.emplace(key, best);
    return best;
  }

  // Who wins `position`; one that holds a line is won (in misère lost) by its last mover.
  Outcome outcome(Position position) {
    const int score =
        test::has_line(variant_, position) ? (variant_.misere ? 1 : -1) : value(position);
    if (score == 0) {
      return Outcome::draw;
    }
    return (score > 0) == x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
  }

 private:
  bool completes(Cells own, int cell) const {
    const Cells marks = own | Cells{1} << cell;
    return std::ranges::any_of(
        lines_, [&](Cells line) { return (line >> cell & 1) != 0 && (line & marks) == line; });
  }

  Variant variant_;
  std::vector<Cells> lines_;
  std::unordered_map<std::uint64_t, int> known_;
};

struct Sample {
  const char* name;
  Variant variant;
  int marks;  // on the board before the position is solved
  int positions;
};

class AgainstMinimax : public testing::TestWithParam<Sample> {};

// Positions of random games, proved by the solver on one thread and on four (one table
// for all, as in a game) and by the minimax: the same value every time, with wins among
// them.
TEST_P(AgainstMinimax, ProvesTheSameValue) {
  const Sample& sample = GetParam();
  std::mt19937 random(31);
  Solver crew(sample.variant, true, 4);
  std::vector<int> seen(3, 0);
  for (int index = 0; index < sample.positions; ++index) {
    const Position position = random_position(sample.variant, sample.marks, random);
    Minimax minimax(sample.variant);
    const Outcome expected = minimax.outcome(position);
    Solver alone(sample.variant);
    EXPECT_EQ(alone.solve(position, {}).outcome, expected)
        << "x " << position.x << " o " << position.o;
    EXPECT_EQ(crew.solve(position, {}).outcome, expected)
        << "x " << position.x << " o " << position.o << " on four threads";
    ++seen[static_cast<int>(expected)];
  }
  EXPECT_GT(seen[static_cast<int>(Outcome::x_wins)] + seen[static_cast<int>(Outcome::o_wins)], 0);
}

INSTANTIATE_TEST_SUITE_P(Cubes, AgainstMinimax,
                         testing::Values(Sample{"Cube3", kCube3, 8, 30},
                                         Sample{"Cube3Late", kCube3, 12, 40},
                                         Sample{"Cube334", kCube334, 16, 30},
                                         Sample{"Cube334Four", kCube334Four, 24, 30},
                                         Sample{"Qubic", kQubic, 46, 30},
                                         Sample{"QubicLate", kQubic, 50, 40},
                                         Sample{"MisereCube3", kMisereCube3, 14, 30},
                                         Sample{"MisereQubic", kMisereQubic, 50, 20}),
                         test::CaseName());

// Positions where one side has followed the other's moves through the cube's centre (X,
// having taken the centre itself, on 3x3x3; O, on 3x3x4, where no cell is kept): no game
// on these cubes can end in a draw, so the follower wins. The solver proves it at once,
// and the minimax agrees, the follower to move or not.
TEST(CubeMirrors, WinTheMisereCubesThatCannotBeDrawn) {
  struct Case {
    Variant variant;
    Outcome follower_wins;
    int pairs;  // of moves made: few enough empty cells left for the minimax
  };
  for (const Case& c : {Case{kMisereCube3, Outcome::x_wins, 6},
                        Case{Variant{3, 4, 3, true, 3}, Outcome::o_wins, 12}}) {
    const int cells = c.variant.cells();
    // The reflection through the centre: every coordinate turned around.
    const auto reflected = [&](int cell) { return cells - 1 - cell; };
    std::mt19937 random(5);
    for (int game = 0; game < 6; ++game) {
      Position position;
      const bool x_follows = c.follower_wins == Outcome::x_wins;
      if (x_follows) {
        position.x |= Cells{1} << (cells / 2);
      }
      for (int pair = 0; pair < c.pairs + game % 2; ++pair) {
        const Cells open = all_cells(c.variant) & ~(position.x | position.o);
        int cell = 0;
        do {
          cell = static_cast<int>(random() % static_cast<unsigned>(cells));
        } while ((open >> cell & 1) == 0);
        Cells& leader = x_follows ? position.o : position.x;
        Cells& follower = x_follows ? position.x : position.o;
        leader |= Cells{1} << cell;
        follower |= Cells{1} << reflected(cell);
        if (test::has_line(c.variant, position)) {
          leader &= ~(Cells{1} << cell);  // that move would have ended the game
          follower &= ~(Cells{1} << reflected(cell));
        }
      }
      for (const bool leader_moved : {false, true}) {
        Position asked = position;
        if (leader_moved) {  // one move more by the leader, not yet answered
          const Cells open = all_cells(c.variant) & ~(asked.x | asked.o);
          (x_follows ? asked.o : asked.x) |= open & (~open + 1);
          if (test::has_line(c.variant, asked)) {
            continue;
          }
        }
        Minimax minimax(c.variant);
        EXPECT_EQ(minimax.outcome(asked), c.follower_wins) << "x " << asked.x << " o " << asked.o;
        Solver solver(c.variant);
        EXPECT_EQ(solver.solve(asked, {}).outcome, c.follower_wins)
            << "x " << asked.x << " o " << asked.o;
      }
    }
  }
}

// A position of a random game of up to `marks` marks in which neither side ever has a
// line one mark short with its last cell empty: where a mark would make one, another is
// played, and the game stops where every mark would.
Position quiet_position(const Variant& variant, int marks, std::mt19937& random) {
  const std::vector<Cells> lines = lines_of(variant);
  const auto makes_four = [&](Cells own, Cells their) {
    return std::ranges::any_of(lines, [&](Cells line) {
      return (line & their) == 0 && std::popcount(line & own) >= variant.line - 1;
    });
  };
  Position position;
  for (int mark = 0; mark < marks; ++mark) {
    const bool x_moves = x_to_move(position);
    std::vector<int> cells;
    for (Cells rest = all_cells(variant) & ~(position.x | position.o); rest != 0;
         rest &= rest - 1) {
      const Position next = with_mark(position, std::countr_zero(rest));
      if (!makes_four(x_moves ? next.x : next.o, x_moves ? next.o : next.x)) {
        cells.push_back(std::countr_zero(rest));
      }
    }
    if (cells.empty()) {
      break;
    }
    position = with_mark(position, cells[random() % cells.size()]);
  }
  return position;
}

// Whether the side to move wins by the rules playing only moves that complete a line or
// leave one of its lines one mark short, against every move of the other side: a win that
// needs no judgement of which replies are forced.
class FoursByTheRules {
 public:
  explicit FoursByTheRules(const Variant& variant) : variant_(variant), lines_(lines_of(variant)) {}

  // Whether the side to move wins so.
  bool wins(Position position) {
    const std::uint64_t key = position.x * 0x9e3779b97f4a7c15ULL ^ position.o;
    if (const auto found = known_.find(key); found != known_.end()) {
      return found->second;
    }
    const bool x_moves = x_to_move(position);
    const Cells open = all_cells(variant_) & ~(position.x | position.o);
    const auto own_after = [&](int cell) {
      const Position next = with_mark(position, cell);
      return x_moves ? next.x : next.o;
    };
    const Cells their = x_moves ? position.o : position.x;
    bool won = false;
    for (Cells rest = open; rest != 0 && !won; rest &= rest - 1) {
      won = lines_filled(variant_, own_after(std::countr_zero(rest))) != 0;
    }
    for (Cells rest = open; rest != 0 && !won && (open & (open - 1)) != 0; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      won = short_by_one(own_after(cell), their) && wins_after(with_mark(position, cell));
    }
    known_.emplace(key, won);
    return won;
  }

  // Whether every move of the side to move in `position` leaves the other side winning so.
  bool wins_after(Position position) {
    const Cells open = all_cells(variant_) & ~(position.x | position.o);
    for (Cells rest = open; rest != 0; rest &= rest - 1) {
      const Position next = with_mark(position, std::countr_zero(rest));
      const Cells own = x_to_move(position) ? next.x : next.o;
      if (lines_filled(variant_, own) != 0 || !wins(next)) {
        return false;
      }
    }
    return true;
  }

 private:
  bool short_by_one(Cells own, Cells their) const {
    return std::ranges::any_of(lines_, [&](Cells line) {
      return (line & their) == 0 && std::popcount(line & own) == variant_.line - 1;
    });
  }

  Variant variant_;
  std::vector<Cells> lines_;
  std::unordered_map<std::uint64_t, bool> known_;
};

// The threat search finds a win by fours exactly where one wins by the rules, the first
// move it names keeps the win, and where the minimax can tell, the side to move wins. It
// threatens one, whatever the zone it is asked for, in the same positions. Positions of
// random games on the cubes in which no side has a line one mark short.
TEST(CubeThreats, ClaimTheWinsByFoursThatTheRulesGive) {
  constexpr int kGames = 60;
  struct Case {
    const char* name;
    Variant variant;
    int marks;     // and up to ten more, as far as the game goes
    int claimed;   // at least this many wins claimed
    bool minimax;  // small enough for the minimax to check each claim
  };
  for (const Case& c :
       {Case{"Qubic", kQubic, 40, 20, false}, Case{"Cube334", kCube334, 6, 10, false},
        Case{"Cube344", {4, 4, 4, false, 3}, 34, 5, true}}) {
    std::mt19937 random(53);
    int claimed = 0;
    for (int game = 0; game < kGames; ++game) {
      const Position position =
          quiet_position(c.variant, c.marks + static_cast<int>(random() % 11), random);
      search::Search search(c.variant, false);
      search.set(position);
      search::Threats threats(search);
      Cells zone = 0;
      Cells shared = 0;
      const bool threatened = threats.threatens(zone);
      EXPECT_EQ(threats.threatens_every_way(shared), threatened)
          << c.name << " x " << position.x << " o " << position.o;
      EXPECT_EQ(shared & ~zone, 0U) << c.name << " x " << position.x << " o " << position.o;
      FoursByTheRules rules(c.variant);
      const bool wins = threats.wins(zone);
      ASSERT_EQ(wins, rules.wins(position)) << c.name << " x " << position.x << " o " << position.o;
      if (!wins) {
        continue;
      }
      ++claimed;
      const Position first = with_mark(position, threats.first_move());
      EXPECT_TRUE(lines_filled(c.variant, x_to_move(position) ? first.x : first.o) != 0 ||
                  rules.wins_after(first))
          << c.name << " x " << position.x << " o " << position.o;
      if (c.minimax) {
        const Outcome mover_wins = x_to_move(position) ? Outcome::x_wins : Outcome::o_wins;
        EXPECT_EQ(Minimax(c.variant).outcome(position), mover_wins)
            << c.name << " x " << position.x << " o " << position.o;
      }
    }
    EXPECT_GE(claimed, c.claimed) << c.name;
  }
}

// The key of a position is the same however the search reached it: played and taken back
// across the depth below which a cube's symmetric images share keys, a child's key and
// frame foretold before the move are the ones found after it and those of a fresh search
// set to the position; and near the root every image of a position has its key.
TEST(CubeKeys, AgreeHoweverThePositionIsReached) {
  for (const Variant variant : {kQubic, kCube334}) {
    const Symmetries symmetries(variant);
    std::mt19937 random(41);
    search::Search played(variant, false);
    search::Search fresh(variant, false);
    for (int game = 0; game < 20; ++game) {
      played.set({});
      std::vector<int> moves;
      for (int ply = 0; ply < 12; ++ply) {
        const Cells open = played.empty();
        std::vector<int> cells;
        for (Cells rest = open; rest != 0; rest &= rest - 1) {
          cells.push_back(std::countr_zero(rest));
        }
        const int cell = cells[random() % cells.size()];
        const std::uint64_t foretold = played.child_key(cell);
        const int frame = played.child_frame(cell);
        played.play(cell);
        moves.push_back(cell);
        fresh.set(played.position());
        ASSERT_EQ(played.canonical_key(), foretold) << "ply " << ply;
        EXPECT_EQ(played.canonical_frame(), frame) << "ply " << ply;
        EXPECT_EQ(fresh.canonical_key(), foretold) << "ply " << ply;
        EXPECT_EQ(fresh.canonical_frame(), frame) << "ply " << ply;
        if (ply < 2) {
          for (int each = 1; each < symmetries.count(); ++each) {
            fresh.set(symmetries.image(each, played.position()));
            EXPECT_EQ(fresh.canonical_key(), foretold) << "ply " << ply << " frame " << each;
          }
        }
      }
      // Taken back to the root, the keys are those of the positions as they were.
      while (moves.size() > 1) {
        played.undo(moves.back());
        moves.pop_back();
        fresh.set(played.position());
        EXPECT_EQ(played.canonical_key(), fresh.canonical_key()) << moves.size() << " marks";
      }
    }
  }
}

// The follower's answers that keep its marks the leader's reflected, as `mirrors` sees it.
std::vector<int> reflected_answers(const search::Mirrors& mirrors, Cells follower, Cells leader,
                                   Cells open) {
  std::vector<int> cells;
  for (Cells rest = open; rest != 0; rest &= rest - 1) {
    const int cell = std::countr_zero(rest);
    if (mirrors.mirrored(follower | Cells{1} << cell, leader)) {
      cells.push_back(cell);
    }
  }
  return cells;
}

// Plays on from marks that `mirrors` says the follower mirrors, the leader to move, against
// a leader who may play any cell: each of its moves that makes no line of its own and
// leaves a cell must have an answer that keeps the marks mirrored, and no such answer may
// make a line of the follower's. Returns the leader's moves checked so.
int follow(const Variant& variant, const search::Mirrors& mirrors, Cells leader, Cells follower,
           std::mt19937& random) {
  int checked = 0;
  while (true) {
    EXPECT_TRUE(mirrors.mirrored(follower, leader));
    const Cells open = all_cells(variant) & ~(leader | follower);
    std::vector<int> moves;
    for (Cells rest = open; rest != 0; rest &= rest - 1) {
      const Cells move = rest & (~rest + 1);
      if (lines_filled(variant, leader | move) != 0 || (open & ~move) == 0) {
        continue;  // the leader loses first, or the board is full
      }
      const std::vector<int> replies =
          reflected_answers(mirrors, follower, leader | move, open & ~move);
      if (replies.empty()) {
        ADD_FAILURE() << "no answer: leader " << leader << " follower " << follower << " move "
                      << std::countr_zero(move);
        return checked;
      }
      for (const int reply : replies) {
        EXPECT_EQ(lines_filled(variant, follower | Cells{1} << reply), 0U)
            << "leader " << (leader | move) << " follower " << follower << " reply " << reply;
      }
      ++checked;
      moves.push_back(std::countr_zero(move));
    }
    if (moves.empty()) {
      return checked;
    }
    leader |= Cells{1} << moves[random() % moves.size()];
    follower |= Cells{1} << reflected_answers(mirrors, follower, leader, open & ~leader).front();
  }
}

// In misère a side that answers each move with its reflection never completes a line
// first. On the cubes, marks of the leader and their image under each of the cube's
// symmetries (and its one kept cell, if it keeps one), wherever the solver takes them for
// mirrored, are played on against a leader who tries every cell.
TEST(CubeMirrors, AlwaysHaveAnAnswerThatMakesNoLine) {
  for (const Variant variant : {kMisereQubic, kMisereCube3, Variant{4, 3, 3, true, 3}}) {
    const search::Mirrors mirrors(variant, lines_of(variant));
    const Symmetries symmetries(variant);
    std::mt19937 random(43);
    int checked = 0;
    for (int frame = 1; frame < symmetries.count(); ++frame) {
      Cells kept = 0;
      for (int cell = 0; cell < variant.cells(); ++cell) {
        kept |= symmetries.cell_image(frame, cell) == cell ? Cells{1} << cell : 0;
      }
      for (int tries = 0; tries < 2; ++tries) {
        Cells leader = 0;
        for (int mark = 0; mark < 3; ++mark) {
          leader |= Cells{1} << (random() % variant.cells());
        }
        const Cells image = symmetries.image(frame, leader);
        const Cells centre = std::popcount(kept) == 1 ? kept : 0;
        for (const Cells follower : {image, image | centre}) {
          if ((follower & leader) == 0 && mirrors.mirrored(follower, leader)) {
            checked += follow(variant, mirrors, leader, follower, random);
          }
        }
      }
    }
    EXPECT_GT(checked, 50) << variant.layers << "x" << variant.rows << "x" << variant.columns;
  }
}

// From a Qubic position, the perfect level's move keeps the value that the minimax gives
// it, proved; equal_moves' cells are each worth as much; and cell_scores agrees.
TEST(CubePlay, PlaysProvedMovesThatKeepTheValue) {
  std::mt19937 random(47);
  Solver solver(kQubic, true, 2);
  int proved_wins = 0;
  for (int game = 0; game < 20; ++game) {
    const Position position = random_position(kQubic, 50, random);
    Minimax minimax(kQubic);
    const Outcome value = minimax.outcome(position);
    Budget budget;
    budget.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const Equals equals = solver.equal_moves(position, budget);
    ASSERT_TRUE(equals.best.proven) << "x " << position.x << " o " << position.o;
    ASSERT_EQ((position.x | position.o) >> equals.best.cell & 1, 0U);
    EXPECT_EQ(minimax.outcome(with_mark(position, equals.best.cell)), value)
        << "x " << position.x << " o " << position.o << " cell " << equals.best.cell;
    EXPECT_NE(equals.cells >> equals.best.cell & 1, 0U);
    for (Cells rest = equals.cells; rest != 0; rest &= rest - 1) {
      const int cell = std::countr_zero(rest);
      EXPECT_EQ(minimax.outcome(with_mark(position, cell)), value)
          << "x " << position.x << " o " << position.o << " equal cell " << cell;
    }
    const bool mover_wins = value == (x_to_move(position) ? Outcome::x_wins : Outcome::o_wins);
    proved_wins += mover_wins ? 1 : 0;
    EXPECT_EQ(equals.best.score > 0, mover_wins);
  }
  EXPECT_GT(proved_wins, 0);
}

// A search of a Qubic position that it cannot finish stops at its deadline: the move,
// the scores and the proof each come back within the budget and a little more, unproved.
TEST(CubePlay, ASearchReturnsWithinItsBudget) {
  constexpr auto kBudget = std::chrono::milliseconds(300);
  constexpr auto kSlack = std::chrono::seconds(2);  // a busy machine's delays
  Solver solver(kQubic, true, 4);
  const auto within = [&](auto&& search) {
    Budget budget;
    const auto start = std::chrono::steady_clock::now();
    budget.deadline = start + kBudget;
    search(budget);
    return std::chrono::steady_clock::now() - start < kBudget + kSlack;
  };
  EXPECT_TRUE(within(
      [&](const Budget& budget) { EXPECT_FALSE(solver.solve({}, budget).outcome.has_value()); }));
  EXPECT_TRUE(within([&](const Budget& budget) {
    const Choice choice = solver.best_move({}, budget);
    EXPECT_GE(choice.cell, 0);
    EXPECT_FALSE(choice.proven);
  }));
  const Position opened{Cells{1} << 21, Cells{1} << 0};
  EXPECT_TRUE(within([&](const Budget& budget) {
    const BoardScores scores = solver.cell_scores(opened, budget);
    EXPECT_EQ(scores[0], kNoScore);
  }));
  EXPECT_TRUE(within(
      [&](const Budget& budget) { EXPECT_GE(solver.equal_moves(opened, budget).best.cell, 0); }));
}

// --solve proves who wins a cube and says so, as on a flat board.
TEST(CubeSolve, SaysWhoWinsThroughTheBinary) {
  struct Case {
    std::vector<std::string> args;
    std::string verdict;
  };
  for (const Case& c :
       {Case{{"--size=3x3x3"}, "X wins with perfect play."},
        Case{{"--size=3x3x4"}, "X wins with perfect play."},
        Case{{"--size=3x3x4", "--line=4"}, "Draw with perfect play."},
        Case{{"--size=3x3x3", "--misere"}, "X wins with perfect play."},
        Case{{"--size=3x4x4", "--line=3", "--misere"}, "O wins with perfect play."},
        Case{{"--size=4x4x4", "--line=3", "--misere"}, "O wins with perfect play."}}) {
    std::vector<std::string> args{"--solve", "--threads=2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::Run run = test::run_game(args, "");
    EXPECT_EQ(run.exit_code, 0) << c.args[0];
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.out.starts_with(c.verdict + "\n")) << run.out;
    EXPECT_TRUE(test::matches(run.out.substr(c.verdict.size() + 1),
                              "Searched # positions in #.# seconds.\n"))
        << run.out;
  }
}

}  // namespace
}  // namespace ttt
