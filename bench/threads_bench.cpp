// The proof of an empty board on one thread and on every processor, back to back, with
// the disproofs' zones cutting the attacker's moves and without: the wall time and the
// processor time of each, and the positions searched by all the threads, the search's
// signature. The processor time is every thread's: against the wall time, how many
// processors the threads had, which a busy machine cuts. Minutes on one thread, so under
// proof/, which the quick runs skip:
//   build/bench/bench/tictactoe_bench --benchmark_filter='proof/(threads|zones)'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

#include "solver.hpp"
#include "solver_proof.hpp"
#include "solver_search.hpp"

namespace {

constexpr int kEveryProcessor = 0;  // the threads argument for one a processor

// The threads a case's fourth argument names.
int threads_of(const benchmark::State& state) {
  return state.range(3) == kEveryProcessor
             ? std::max(1, static_cast<int>(std::thread::hardware_concurrency()))
             : static_cast<int>(state.range(3));
}

// --solve's search of the board that the arguments name (rows, columns, line) on the
// threads the fourth names; a fresh solver each time, its table empty.
void solve_on_threads(benchmark::State& state) {
  const ttt::Variant variant{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)), false};
  const int threads = threads_of(state);
  std::uint64_t positions = 0;
  for (auto _ : state) {
    ttt::Solver solver(variant, true, threads);
    const ttt::Proof proof = solver.solve({}, {});
    benchmark::DoNotOptimize(proof);
    positions = proof.positions;
  }
  state.counters["positions"] = static_cast<double>(positions);
  state.counters["threads"] = threads;
}
BENCHMARK(solve_on_threads)
    ->Name("proof/threads")
    ->ArgNames({"rows", "columns", "line", "threads"})
    ->Args({7, 7, 5, 1})
    ->Args({7, 7, 5, kEveryProcessor})
    ->Args({6, 8, 5, 1})
    ->Args({6, 8, 5, kEveryProcessor})
    ->Args({4, 8, 4, 1})
    ->Args({4, 8, 4, kEveryProcessor})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

// Whether X wins the empty board of the arguments (rows, columns, line, threads), proved
// with the disproofs' zones (the fifth argument 1) or without (0); the processor time is
// every thread's, x_wins the value, the same either way.
void prove_with_zones(benchmark::State& state) {
  const ttt::Variant variant{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)), false};
  const int threads = threads_of(state);
  std::uint64_t positions = 0;
  std::optional<bool> wins;
  for (auto _ : state) {
    ttt::search::Search search(variant, false);
    search.set({});
    search.begin({});
    ttt::search::Prover prover(search, threads);
    prover.use_zones(state.range(4) != 0);
    wins = prover.prove(0, "X wins?");
    positions = search.positions();
  }
  if (!wins) {
    state.SkipWithError("no value");
  }
  state.counters["positions"] = static_cast<double>(positions);
  state.counters["threads"] = threads;
  state.counters["x_wins"] = wins.value_or(false) ? 1 : 0;
}
// Each board on one thread and on every processor, with zones and without side by side,
// so that the machine's load drifts the least between the two.
BENCHMARK(prove_with_zones)
    ->Name("proof/zones")
    ->ArgNames({"rows", "columns", "line", "threads", "zones"})
    ->Apply([](benchmark::internal::Benchmark* bench) {
      for (const auto& board : {std::array<int, 3>{7, 7, 5}, {6, 8, 5}, {4, 8, 4}}) {
        for (const int threads : {1, kEveryProcessor}) {
          for (const int zones : {1, 0}) {
            bench->Args({board[0], board[1], board[2], threads, zones});
          }
        }
      }
    })
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace
