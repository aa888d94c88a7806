// Misère's proofs of the empty board: the proof-number search that --solve runs beside
// the alpha-beta that proved misère before it, in one run, each capped in time (the cap
// counts from the start of each question). A case
// reports the positions searched, whether it proved the value within its cap, and the
// value (0: X wins, 1: a draw, 2: O wins; -1: none). The larger boards (proof/) take
// minutes and are run by hand, as is the speed-up of the threads on three of them:
//   build/bench/bench/tictactoe_bench --benchmark_filter=proof/misere
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <optional>

#include "solver.hpp"
#include "solver_misere.hpp"
#include "solver_search.hpp"

namespace {

using ttt::Outcome;
using ttt::Variant;

constexpr auto kCap = std::chrono::minutes(3);  // for each search of each board

// The misère board a case names by its arguments: rows, columns, line.
Variant variant_of(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
          static_cast<int>(state.range(2)), true};
}

ttt::Budget capped() {
  ttt::Budget budget;
  budget.deadline = std::chrono::steady_clock::now() + kCap;
  return budget;
}

void count(benchmark::State& state, std::uint64_t positions, std::optional<Outcome> value) {
  state.counters["positions"] = static_cast<double>(positions);
  state.counters["proved"] = value ? 1 : 0;
  state.counters["value"] = value ? static_cast<int>(*value) : -1;
}

// The proof search that --solve runs on most misère boards above 16 cells (proof numbers,
// alpha-beta in a window of one point below them), on every board: whether O is forced to
// complete a line, then whether X is; on `threads` threads.
void prove_both(benchmark::State& state, int threads) {
  const Variant variant = variant_of(state);
  std::uint64_t positions = 0;
  std::optional<Outcome> value;
  for (auto _ : state) {
    ttt::search::Search search(variant, true);
    ttt::search::MisereProver prover(search, ttt::search::kMisereProofPlies, threads);
    search.set({});
    search.begin({capped()});
    const std::optional<bool> o_loses = prover.prove(1, "O loses");
    positions = search.positions();
    value = o_loses ? std::optional{Outcome::x_wins} : std::nullopt;
    if (o_loses == false) {
      search.begin({capped()});
      const std::optional<bool> x_loses = prover.prove(0, "X loses");
      positions += search.positions();
      value = !x_loses   ? std::nullopt
              : *x_loses ? std::optional{Outcome::o_wins}
                         : std::optional{Outcome::draw};
    }
    benchmark::DoNotOptimize(value);
  }
  count(state, positions, value);
}

void proof_numbers(benchmark::State& state) { prove_both(state, 1); }

// The same on as many threads as the case's fourth argument names, over one table.
void proof_threads(benchmark::State& state) { prove_both(state, static_cast<int>(state.range(3))); }

// Alpha-beta over the value of the whole game, with the table of positions: how misère
// was proved before.
void alpha_beta(benchmark::State& state) {
  const Variant variant = variant_of(state);
  std::uint64_t positions = 0;
  std::optional<Outcome> value;
  for (auto _ : state) {
    ttt::search::Search search(variant, true);
    search.set({});
    search.begin({capped()});
    const int score =
        search.position_score(ttt::search::Scoring::value, -1, 1, ttt::search::kToTheEnd);
    positions = search.positions();
    value = search.stopped() ? std::nullopt
            : score == 0     ? std::optional{Outcome::draw}
            : score > 0      ? std::optional{Outcome::x_wins}
                             : std::optional{Outcome::o_wins};
    benchmark::DoNotOptimize(value);
  }
  count(state, positions, value);
}

// Boards proved within a few seconds by both.
void quick_boards(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rows", "columns", "line"})
      ->Args({4, 5, 3})
      ->Args({4, 5, 4})
      ->Args({3, 6, 4})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}
BENCHMARK(proof_numbers)->Name("misere/proof_numbers")->Apply(quick_boards);
BENCHMARK(alpha_beta)->Name("misere/alpha_beta")->Apply(quick_boards);

// Boards that take minutes, where either may run out of its cap.
void large_boards(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rows", "columns", "line"})
      ->Args({4, 6, 3})
      ->Args({4, 6, 4})
      ->Args({5, 5, 5})
      ->Args({5, 5, 4})
      ->Args({4, 7, 4})
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
}
BENCHMARK(proof_numbers)->Name("proof/misere_proof_numbers")->Apply(large_boards);

// The boards of 20 to 55 seconds on one thread, on one and then on fifteen, each in wall
// time: the speed-up the threads give, measured side by side in one run.
void threaded_boards(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rows", "columns", "line", "threads"});
  for (const auto& [rows, columns, line] : {std::array{4, 6, 4}, {4, 6, 3}, {3, 8, 4}}) {
    for (const int threads : {1, 15}) {
      bench->Args({rows, columns, line, threads});
    }
  }
  bench->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}
BENCHMARK(proof_threads)->Name("proof/misere_threads")->Apply(threaded_boards);
BENCHMARK(alpha_beta)->Name("proof/misere_alpha_beta")->Apply(large_boards);

}  // namespace
