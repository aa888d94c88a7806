// How long the computer takes to answer, by the whole path the game takes: the match's
// reply with and without --vary, the coach's verdict on the human's last move and the
// hint, on boards from 4x4 to 8x8 at a short think time. Each case answers a fixed sample
// of positions a few random moves into a game, each on a fresh match (the search's table
// empty, as at the start of a game), and reports the median answer and the largest
// overrun beyond the think time:
//   build/bench/bench/tictactoe_bench --benchmark_filter=^reply/
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "match.hpp"
#include "opponent.hpp"

namespace {

using ttt::Variant;

constexpr double kThink = 0.2;          // seconds: short, so that the whole runs in a minute
constexpr int kPositions = 6;           // positions a case answers
constexpr int kMostOpeningMoves = 4;    // a position is 1 to this many random moves in
constexpr std::uint64_t kSeed = 20240;  // the positions' and --vary's draws

struct Board {
  const char* name;
  Variant variant;
};

const std::array<Board, 8> kBoards{{
    {"4x4", {4, 4, 4, false}},
    {"4x8k4", {4, 8, 4, false}},
    {"5x5", {5, 5, 4, false}},
    {"6x6", {6, 6, 5, false}},
    {"6x8k5", {6, 8, 5, false}},
    {"7x7k5", {7, 7, 5, false}},
    {"8x8k5", {8, 8, 5, false}},
    {"misere5x5k4", {5, 5, 4, true}},
}};

// What the game asks for.
enum class Ask { move, varied, verdict, hint };
constexpr std::array<const char*, 4> kAskNames{"move", "varied", "verdict", "hint"};

// The sample of openings on `variant`: 1 to kMostOpeningMoves random moves, as move codes.
std::vector<std::vector<int>> openings(const Variant& variant) {
  std::mt19937_64 random(kSeed);
  std::vector<std::vector<int>> found;
  for (int index = 0; index < kPositions; ++index) {
    std::vector<int> moves;
    ttt::Cells taken = 0;
    while (static_cast<int>(moves.size()) < 1 + index % kMostOpeningMoves) {
      const auto cell =
          static_cast<int>(ttt::draw_below(random, static_cast<std::uint64_t>(variant.cells())));
      if ((taken >> cell & 1U) == 0) {
        taken |= ttt::Cells{1} << cell;
        moves.push_back(ttt::move_of(variant, cell));
      }
    }
    found.push_back(moves);
  }
  return found;
}

// The match after `opening`, the computer to move and the human's move the last.
ttt::Match match_after(const Variant& variant, const std::vector<int>& opening, Ask ask) {
  ttt::MatchSetup setup;
  setup.variant = variant;
  setup.first = opening.size() % 2 == 0 ? ttt::First::computer : ttt::First::human;
  setup.vary = ask == Ask::varied;
  setup.coach = ask == Ask::verdict;
  setup.think_seconds = kThink;
  setup.opening = opening;
  return {setup, kSeed};
}

// One answer as the game asks it.
void answer(ttt::Match& match, Ask ask) {
  switch (ask) {
    case Ask::move:
    case Ask::varied:
      benchmark::DoNotOptimize(match.choose_move());
      break;
    case Ask::verdict:
      benchmark::DoNotOptimize(match.judgement());
      break;
    case Ask::hint:
      benchmark::DoNotOptimize(match.hint());
      break;
  }
}

void reply(benchmark::State& state, const Board& board, Ask ask) {
  const std::vector<std::vector<int>> sample = openings(board.variant);
  std::vector<double> times;
  for (auto _ : state) {
    double total = 0;
    for (const std::vector<int>& opening : sample) {
      ttt::Match match = match_after(board.variant, opening, ask);
      const auto start = std::chrono::steady_clock::now();
      answer(match, ask);
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      times.push_back(took.count());
      total += took.count();
    }
    state.SetIterationTime(total);
  }
  std::ranges::sort(times);
  state.counters["median_s"] = times[times.size() / 2];
  state.counters["max_over_s"] = std::max(0.0, times.back() - kThink);
}

const bool kRegistered = [] {
  for (const Board& board : kBoards) {
    for (std::size_t ask = 0; ask < kAskNames.size(); ++ask) {
      const std::string name = std::string("reply/") + board.name + "/" + kAskNames[ask];
      benchmark::RegisterBenchmark(name.c_str(), reply, board, static_cast<Ask>(ask))
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
    }
  }
  return true;
}();

}  // namespace
