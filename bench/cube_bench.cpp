// --solve's proof of the cubes, beside the yardstick's plain alpha-beta and the solver on
// a flat board in the same run, so that the cubes' figures read against both: the wall
// time, the positions searched, and whether the proof came within its budget (Qubic's
// may not). Qubic takes its whole budget, so it is under proof/, which the quick runs skip:
//   build/bench/bench/tictactoe_bench --benchmark_filter='cube/|proof/cube'
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "solver.hpp"
#include "yardstick.hpp"

namespace {

using ttt::Variant;

// A proof gives up after this long: Qubic's may.
constexpr auto kBudget = std::chrono::seconds(120);

// The board a case names: layers, rows, columns, line, misère (1), threads.
Variant cube_of(const benchmark::State& state) {
  return {static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
          static_cast<int>(state.range(3)), state.range(4) != 0, static_cast<int>(state.range(0))};
}

// --solve's search of the empty board on the case's threads within `kBudget`; a fresh
// solver each time, its table empty.
void solve_cube(benchmark::State& state) {
  const Variant variant = cube_of(state);
  const int threads = static_cast<int>(state.range(5));
  std::uint64_t positions = 0;
  bool proved = false;
  for (auto _ : state) {
    ttt::Solver solver(variant, true, threads);
    ttt::Budget budget;
    budget.deadline = std::chrono::steady_clock::now() + kBudget;
    const ttt::Proof proof = solver.solve({}, budget);
    benchmark::DoNotOptimize(proof);
    positions = proof.positions;
    proved = proof.outcome.has_value();
  }
  state.counters["positions"] = static_cast<double>(positions);
  state.counters["proved"] = proved ? 1 : 0;
}

void cube_args(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"layers", "rows", "columns", "line", "misere", "threads"})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->UseRealTime();
}

BENCHMARK(solve_cube)
    ->Name("cube/solve")
    ->Apply(cube_args)
    ->Args({3, 3, 3, 3, 0, 1})
    ->Args({3, 3, 4, 3, 0, 1})
    ->Args({3, 4, 4, 3, 0, 1})
    ->Args({4, 4, 4, 3, 0, 1})
    ->Args({3, 3, 4, 4, 0, 1});
BENCHMARK(solve_cube)
    ->Name("proof/cube_solve")
    ->Apply(cube_args)
    ->Args({4, 4, 4, 4, 0, 1})
    ->Args({4, 4, 4, 4, 0, 8})
    ->Args({3, 3, 3, 3, 1, 8});

// The flat yardstick of the same run: its plain alpha-beta and the solver on 4 x 5 with
// four, a board both prove in well under a second.
void flat_yardstick(benchmark::State& state) {
  const Variant variant{4, 5, 4, false};
  std::uint64_t positions = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ttt::yardstick::solve(variant, &positions));
  }
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(flat_yardstick)
    ->Name("cube/flat_yardstick_4x5k4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void flat_solver(benchmark::State& state) {
  const Variant variant{4, 5, 4, false};
  std::uint64_t positions = 0;
  for (auto _ : state) {
    ttt::Solver solver(variant);
    const ttt::Proof proof = solver.solve({}, {});
    benchmark::DoNotOptimize(proof);
    positions = proof.positions;
  }
  state.counters["positions"] = static_cast<double>(positions);
}
BENCHMARK(flat_solver)
    ->Name("cube/flat_solver_4x5k4")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
