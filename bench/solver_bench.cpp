// Speed of the search for every board size: the proof of an empty board (what --solve
// does), with the table of positions and without it, and the perfect level's replies on
// the board where they take longest. Each case reports the positions searched, the
// search's signature.
#include <benchmark/benchmark.h>

#include "solver.hpp"

namespace {

using ttt::Variant;

// --solve's search of the empty board of a rows x columns board with `line` in a row
// (misère when the fourth argument is 1); a fresh solver each time, its table empty.
template <bool kTable>
void solve(benchmark::State& state) {
  const Variant variant{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        static_cast<int>(state.range(2)), state.range(3) != 0};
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

}  // namespace
