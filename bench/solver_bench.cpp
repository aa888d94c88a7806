// Speed of the search for every board size: the proof of an empty board (what --solve
// does), with the table of positions and without it, beside the yardstick's plain
// alpha-beta, and the perfect level's replies on the board where they take longest. Each
// case reports the positions searched, the search's signature. The proofs of the larger
// boards (proof/) take minutes and are run by hand:
//   build/bench/bench/tictactoe_bench --benchmark_filter=proof/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <utility>

#include "solver.hpp"
#include "yardstick.hpp"

namespace {

using ttt::Outcome;
using ttt::Variant;

// The board a case names by its arguments: rows, columns, line, and misère when the
// fourth is 1.
Variant variant_of(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
          static_cast<int>(state.range(2)), state.range(3) != 0};
}

// --solve's search of the empty board; a fresh solver each time, its table empty.
template <bool kTable>
void solve(benchmark::State& state) {
  const Variant variant = variant_of(state);
  std::uint64_t positions = 0;
  for (auto _ : state) {
    ttt::Solver solver(variant, kTable);
    const ttt::Proof proof = solver.solve({}, {});
    benchmark::DoNotOptimize(proof);
    positions = proof.positions;
  }
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(solve<true>)
    ->Name("solver/solve")
    ->ArgNames({"rows", "columns", "line", "misere"})
    ->Args({4, 4, 4, 0})
    ->Args({4, 5, 4, 0})
    ->Args({5, 5, 4, 0})
    ->Args({4, 4, 4, 1})
    ->Args({4, 5, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(solve<false>)
    ->Name("solver/plain_solve")
    ->ArgNames({"rows", "columns", "line", "misere"})
    ->Args({4, 4, 4, 0})
    ->Args({4, 5, 4, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The perfect level's reply to X's first move in `cell` on 5 x 5 with four in a row, and
// (cell -1) its own first move on the empty board: a fresh solver each time. With the
// opening book (what the game does) and by the search alone (what the book saves).
template <bool kBook>
void first_reply(benchmark::State& state) {
  const Variant variant{5, 5, 4, false};
  const int cell = static_cast<int>(state.range(0));
  ttt::Position position;
  if (cell >= 0) {
    position.x = ttt::Cells{1} << cell;
  }
  for (auto _ : state) {
    ttt::Solver solver(variant);
    benchmark::DoNotOptimize(kBook ? solver.best_move(position, {})
                                   : solver.searched_move(position, {}));
  }
}
BENCHMARK(first_reply<true>)
    ->Name("solver/first_reply_5x5k4")
    ->ArgName("cell")
    ->DenseRange(-1, 2)
    ->Args({6})
    ->Args({7})
    ->Args({12})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(first_reply<false>)
    ->Name("solver/searched_first_reply_5x5k4")
    ->ArgName("cell")
    ->DenseRange(-1, 2)
    ->Args({6})
    ->Args({7})
    ->Args({12})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The yardstick's proof of the empty board, to measure --solve's search against.
void solve_plainly(benchmark::State& state) {
  const Variant variant = variant_of(state);
  std::uint64_t positions = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ttt::yardstick::solve(variant, &positions));
  }
  state.counters["positions"] = static_cast<double>(positions);
}

// The boards both proofs are timed on, a board and its transpose among them.
void proof_boards(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rows", "columns", "line", "misere"})
      ->Args({6, 5, 4, 0})
      ->Args({5, 6, 4, 0})
      ->Args({5, 5, 4, 0})
      ->Args({4, 5, 4, 1})
      ->Args({4, 6, 4, 0})
      ->Args({4, 4, 4, 1})
      ->Args({3, 8, 4, 0})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}
BENCHMARK(solve<true>)->Name("proof/solver")->Apply(proof_boards);
BENCHMARK(solve_plainly)->Name("proof/yardstick")->Apply(proof_boards);

// The larger boards with four in a row, and 7x7 with five, beyond the yardstick's reach:
// the proof search alone.
void larger_boards(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rows", "columns", "line", "misere"});
  for (const auto& [rows, columns] : std::array<std::pair<int, int>, 11>{{{4, 7},
                                                                          {4, 8},
                                                                          {8, 4},
                                                                          {5, 7},
                                                                          {5, 8},
                                                                          {6, 6},
                                                                          {6, 7},
                                                                          {6, 8},
                                                                          {7, 7},
                                                                          {7, 8},
                                                                          {8, 8}}}) {
    bench->Args({rows, columns, 4, 0});
  }
  bench->Args({7, 7, 5, 0})->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(solve<true>)->Name("proof/solver_larger")->Apply(larger_boards);

// Boards whose values are known.
struct Known {
  Variant variant;
  Outcome value;
};
constexpr std::array<Known, 11> kKnown{{
    {{3, 3, 3, false}, Outcome::draw},
    {{3, 4, 3, false}, Outcome::x_wins},
    {{4, 4, 4, false}, Outcome::draw},
    {{4, 5, 4, false}, Outcome::draw},
    {{5, 5, 4, false}, Outcome::draw},
    {{6, 5, 4, false}, Outcome::x_wins},
    {{5, 6, 4, false}, Outcome::x_wins},
    {{3, 3, 3, true}, Outcome::draw},
    {{3, 4, 3, true}, Outcome::o_wins},
    {{4, 4, 3, true}, Outcome::o_wins},
    {{4, 4, 4, true}, Outcome::draw},
}};
// Boards of at most this many cells are proven within a second by both searches.
constexpr int kQuickCells = 20;

// Both proofs of a board whose value is known: a case fails when they differ, or when
// they agree on a value that is not the known one.
void agree(benchmark::State& state) {
  const Variant variant = variant_of(state);
  const auto known = std::find_if(kKnown.begin(), kKnown.end(), [&variant](const Known& each) {
    return each.variant == variant;
  });
  std::uint64_t positions = 0;
  for (auto _ : state) {
    const ttt::Proof proof = ttt::Solver(variant).solve({}, {});
    const Outcome yardstick = ttt::yardstick::solve(variant, &positions);
    if (proof.outcome != yardstick) {
      state.SkipWithError("values differ");
      break;
    }
    if (known == kKnown.end() || yardstick != known->value) {
      state.SkipWithError("not the known value");
      break;
    }
  }
  state.counters["positions"] = static_cast<double>(positions);
}

// The known boards of at most kQuickCells cells (`quick`), or the others.
template <bool kQuick>
void known_boards(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rows", "columns", "line", "misere"});
  for (const Known& known : kKnown) {
    const Variant& variant = known.variant;
    if ((variant.cells() <= kQuickCells) == kQuick) {
      bench->Args({variant.rows, variant.columns, variant.line, variant.misere ? 1 : 0});
    }
  }
  bench->Unit(benchmark::kMillisecond)->Iterations(1);
}
BENCHMARK(agree)->Name("agree")->Apply(known_boards<true>);
BENCHMARK(agree)->Name("proof/agree")->Apply(known_boards<false>);

}  // namespace
