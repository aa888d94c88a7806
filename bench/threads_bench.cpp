// The proof of an empty board on one thread and on every processor, back to back: the
// wall time of each, and the positions searched by all the threads, the search's
// signature. Minutes on one thread, so under proof/, which the quick runs skip:
//   build/bench/bench/tictactoe_bench --benchmark_filter=proof/threads
#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "solver.hpp"

namespace {

constexpr int kEveryProcessor = 0;  // the threads argument for one a processor

// --solve's search of the board that the arguments name (rows, columns, line) on the
// threads the fourth names; a fresh solver each time, its table empty.
void solve_on_threads(benchmark::State& state) {
  const ttt::Variant variant{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                             static_cast<int>(state.range(2)), false};
  const int threads = state.range(3) == kEveryProcessor
                          ? std::max(1, static_cast<int>(std::thread::hardware_concurrency()))
                          : static_cast<int>(state.range(3));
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
    ->Iterations(1);

}  // namespace
