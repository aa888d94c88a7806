// The computer as X on the cubes, over whole games at the game's own think time: on
// 4 x 4 x 4 against a defender that takes a win at hand and blocks every three (else plays
// at random), and against the perfect level as O; on 3 x 3 x 3 against random defences.
// Each reports the games played, those X won and those O won, and X's longest reply in
// milliseconds:
//   build/bench/bench/tictactoe_bench --benchmark_filter=proof/cube_play/
// They take minutes (the 10-game runs on 4 x 4 x 4 are the quick look), so they stand under
// proof/ with the other long runs, which the quick runs of every benchmark skip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "match.hpp"

namespace {

using ttt::Cells;
using ttt::Match;
using ttt::Variant;
using Clock = std::chrono::steady_clock;

constexpr Variant kCube3{3, 3, 3, false, 3};
constexpr Variant kQubic{4, 4, 4, false, 4};
constexpr std::uint64_t kSeed = 20'261'220;
constexpr int kThreads = 2;

// Who answers X.
enum class Defence { random, blocker, perfect };

ttt::MatchSetup setup_for(const Variant& variant, ttt::First first) {
  ttt::MatchSetup setup;
  setup.variant = variant;
  setup.first = first;
  setup.threads = kThreads;
  return setup;
}

Cells empty_cells(const Match& match) {
  const ttt::Position position = match.position();
  const int cells = match.variant().cells();
  const Cells all = cells == ttt::kMaxCells ? ~Cells{0} : (Cells{1} << cells) - 1;
  return all & ~(position.x | position.o);
}

// The empty cells that complete a line of `marks` against `theirs`.
Cells winning_cells(const Variant& variant, Cells marks, Cells theirs) {
  Cells cells = 0;
  for (const Cells line : ttt::lines_of(variant)) {
    if ((line & theirs) == 0 && std::popcount(line & ~marks) == 1) {
      cells |= line & ~marks;
    }
  }
  return cells;
}

int drawn_cell(Cells cells, std::mt19937_64& random) {
  std::vector<int> choices;
  for (Cells rest = cells; rest != 0; rest &= rest - 1) {
    choices.push_back(std::countr_zero(rest));
  }
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

// O's reply on `match`, where O moves: a win at hand, else a block of X's three, else at
// random; at random from the start for Defence::random.
int defender_reply(const Match& match, Defence defence, std::mt19937_64& random) {
  const ttt::Position position = match.position();
  const Cells open = empty_cells(match);
  if (defence == Defence::blocker) {
    if (const Cells wins = winning_cells(match.variant(), position.o, position.x) & open) {
      return drawn_cell(wins, random);
    }
    if (const Cells threats = winning_cells(match.variant(), position.x, position.o) & open) {
      return drawn_cell(threats, random);
    }
  }
  return drawn_cell(open, random);
}

// One game of X, the computer at the perfect level, against `defence`: the winner's mark
// (ttt::kNoMark for a draw), and X's longest reply in `longest` (seconds).
char winner(const Variant& variant, Defence defence, std::uint64_t seed, double& longest) {
  Match x_side(setup_for(variant, ttt::First::computer), seed);
  // The perfect level as O, fed X's moves as a human's.
  Match o_side(setup_for(variant, ttt::First::human), seed);
  std::mt19937_64 random(seed);
  while (!x_side.game_over()) {
    const auto start = Clock::now();
    const int move = x_side.computer_move();
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
    static_cast<void>(o_side.place_cell(x_side.rules().cell_of_move(move)));
    if (x_side.game_over()) {
      break;
    }
    const int reply = defence == Defence::perfect
                          ? o_side.rules().cell_of_move(o_side.computer_move())
                          : defender_reply(x_side, defence, random);
    static_cast<void>(x_side.place_cell(reply));
    if (defence != Defence::perfect) {
      static_cast<void>(o_side.place_cell(reply));
    }
  }
  return x_side.winner();
}

void play(benchmark::State& state, const Variant& variant, Defence defence) {
  const auto games = static_cast<int>(state.range(0));
  int x_won = 0;
  int o_won = 0;
  double longest = 0;
  for (auto _ : state) {
    x_won = 0;
    o_won = 0;
    for (int game = 0; game < games; ++game) {
      const char mark = winner(variant, defence, kSeed + static_cast<std::uint64_t>(game), longest);
      x_won += mark == ttt::kMarkX ? 1 : 0;
      o_won += mark == ttt::kMarkO ? 1 : 0;
    }
  }
  state.counters["games"] = games;
  state.counters["x_won"] = x_won;
  state.counters["o_won"] = o_won;
  state.counters["longest_reply_ms"] = longest * 1000;
}

void register_all() {
  struct Case {
    const char* name;
    Variant variant;
    Defence defence;
    std::vector<int64_t> games;
  };
  const std::vector<Case> cases{
      {"proof/cube_play/3x3x3_random", kCube3, Defence::random, {100}},
      {"proof/cube_play/3x3x3_blocker", kCube3, Defence::blocker, {100}},
      {"proof/cube_play/4x4x4_blocker", kQubic, Defence::blocker, {10, 100}},
      {"proof/cube_play/4x4x4_perfect", kQubic, Defence::perfect, {10, 100}},
  };
  for (const Case& each : cases) {
    auto* bench = benchmark::RegisterBenchmark(
        each.name, [each](benchmark::State& state) { play(state, each.variant, each.defence); });
    for (const int64_t games : each.games) {
      bench->Arg(games);
    }
    bench->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
  }
}

const int kRegistered = (register_all(), 0);

}  // namespace
