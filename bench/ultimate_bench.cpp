// The ultimate board's tree search beside a yardstick: a plain UCT search on the same bit
// boards, with uniformly random playouts, no proofs and no tactics. The quick cases count
// playouts a second on one core, the engine's tactical ones and the yardstick's random
// ones, and a search of a fixed number of iterations whose tree size is its signature:
//   build/bench/bench/tictactoe_bench --benchmark_filter=ultimate/
// The timed ones stand under proof/ with the other long runs: the engine against the
// yardstick at 100 ms a move (200 games, each side X in half; 10 games at 20 ms for a
// quick look), counting the engine's wins, draws and losses and every game it lost after
// proving it won; whole games against a random player at 0.1 s; the first reply of a match
// at the default think time:
//   build/bench/bench/tictactoe_bench --benchmark_filter=proof/ultimate
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "match.hpp"
#include "playout.hpp"
#include "tree_search.hpp"
#include "ultimate.hpp"
#include "ultimate_engine.hpp"

namespace {

using ttt::UltimateBoard;
using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kSeed = 20'261'220;
constexpr double kYardstickExplore = 0.7;  // the engine's own weight
constexpr std::size_t kYardstickNodes = std::size_t{1} << 22;

// The yardstick's playout: uniformly random moves to the end; the winner.
char random_playout(UltimateBoard board, ttt::PlayoutRandom& random) {
  while (!board.over()) {
    board.play(ttt::random_ultimate_move(board, random));
  }
  return board.winner();
}

// Plain UCT: a fresh tree each move, every legal move a child, random playouts, the most
// visited move played; it proves nothing.
class Yardstick {
 public:
  explicit Yardstick(std::uint64_t seed) : random_(seed) { nodes_.reserve(kYardstickNodes); }

  int best_move(const UltimateBoard& root, Clock::time_point deadline) {
    nodes_.assign(1, Node{});
    for (std::uint64_t done = 0; done % 16 != 0 || Clock::now() < deadline; ++done) {
      iterate(root);
    }
    const Node& top = nodes_[0];
    const auto* begin = nodes_.data() + top.first;
    const auto* best = std::max_element(
        begin, begin + top.count, [](const Node& a, const Node& b) { return a.visits < b.visits; });
    return best->cell;
  }

 private:
  struct Node {
    std::uint32_t first = 0;
    std::uint32_t visits = 0;
    float reward = 0;  // for the side that made the node's move
    std::uint8_t cell = 0;
    std::uint8_t count = 0;
  };

  void iterate(const UltimateBoard& root) {
    UltimateBoard board = root;
    path_.assign(1, 0);
    std::uint32_t node = 0;
    while (!board.over()) {
      if (nodes_[node].first == 0) {
        if ((node != 0 && nodes_[node].visits == 0) || !expand(node, board)) {
          break;
        }
      }
      node = select(node);
      board.play(nodes_[node].cell);
      path_.push_back(node);
    }
    const char winner = random_playout(board, random_);
    for (std::size_t depth = path_.size(); depth-- > 0;) {
      Node& each = nodes_[path_[depth]];
      const char made = (root.moves + static_cast<int>(depth)) % 2 == 1 ? ttt::kMarkX : ttt::kMarkO;
      ++each.visits;
      each.reward += winner == made ? 1.0F : (winner == ttt::kNoMark ? 0.5F : 0.0F);
    }
  }

  bool expand(std::uint32_t node, const UltimateBoard& board) {
    ttt::UltimateCells cells{};
    const int count = ttt::fill_ultimate_moves(board, cells);
    const std::size_t first = nodes_.size();
    if (first + static_cast<std::size_t>(count) > kYardstickNodes) {
      return false;
    }
    nodes_.resize(first + static_cast<std::size_t>(count));
    for (int move = 0; move < count; ++move) {
      nodes_[first + static_cast<std::size_t>(move)].cell = cells[static_cast<std::size_t>(move)];
    }
    nodes_[node].first = static_cast<std::uint32_t>(first);
    nodes_[node].count = static_cast<std::uint8_t>(count);
    return true;
  }

  [[nodiscard]] std::uint32_t select(std::uint32_t node) const {
    const Node& parent = nodes_[node];
    const double log_visits = std::log(static_cast<double>(parent.visits) + 1.0);
    std::uint32_t best = parent.first;
    double best_score = -1;
    for (std::uint32_t index = parent.first; index < parent.first + parent.count; ++index) {
      const Node& child = nodes_[index];
      if (child.visits == 0) {
        return index;
      }
      const double visits = child.visits;
      const double score = static_cast<double>(child.reward) / visits +
                           kYardstickExplore * std::sqrt(log_visits / visits);
      if (score > best_score) {
        best_score = score;
        best = index;
      }
    }
    return best;
  }

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> path_;
  ttt::PlayoutRandom random_;
};

// Playouts from the empty board, a fixed number each time: the engine's tactical ones
// (kTactical) or the yardstick's random ones.
template <bool kTactical>
void playouts(benchmark::State& state) {
  constexpr int kPlayouts = 10'000;
  ttt::PlayoutRandom random(kSeed);
  int x_won = 0;
  for (auto _ : state) {
    for (int playout = 0; playout < kPlayouts; ++playout) {
      const char winner =
          kTactical ? ttt::tactical_playout({}, random) : random_playout({}, random);
      x_won += winner == ttt::kMarkX ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(x_won);
  state.counters["playouts"] =
      benchmark::Counter(static_cast<double>(kPlayouts) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(playouts<true>)->Name("ultimate/playouts/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(playouts<false>)->Name("ultimate/playouts/yardstick")->Unit(benchmark::kMillisecond);

// The engine's search of the empty board for a fixed number of iterations with a fixed
// seed: the nodes of its tree are the search's signature.
void search(benchmark::State& state) {
  const auto iterations = static_cast<std::uint64_t>(state.range(0));
  std::size_t nodes = 0;
  for (auto _ : state) {
    ttt::TreeSearch tree(ttt::kDefaultNodes, kSeed);
    const ttt::SearchResult result = tree.search({}, {}, iterations);
    benchmark::DoNotOptimize(result);
    nodes = tree.nodes();
  }
  state.counters["positions"] = static_cast<double>(nodes);
  state.counters["iterations"] =
      benchmark::Counter(static_cast<double>(iterations) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(search)->Name("ultimate/search")->Arg(20'000)->Unit(benchmark::kMillisecond);

// One game of the engine against the yardstick at `think` a move, the engine X when
// `engine_x`: the winner, and whether the engine proved a win it then did not get.
struct Played {
  char winner = ttt::kNoMark;
  bool proof_broken = false;
  double longest = 0;  // the engine's longest reply, seconds
};

Played yardstick_game(bool engine_x, Clock::duration think, std::uint64_t seed) {
  const auto engine = ttt::make_ultimate_engine();
  Yardstick yardstick(seed);
  std::vector<int> played;
  UltimateBoard board;
  const char engine_mark = engine_x ? ttt::kMarkX : ttt::kMarkO;
  Played result;
  bool proved_win = false;
  while (!board.over()) {
    const auto start = Clock::now();
    int cell = 0;
    if (board.to_move() == engine_mark) {
      const ttt::UltimatePick pick = engine->best_move(played, {start + think, nullptr});
      result.longest =
          std::max(result.longest, std::chrono::duration<double>(Clock::now() - start).count());
      proved_win = proved_win || (pick.value && *pick.value > 0);
      cell = pick.cell;
    } else {
      cell = yardstick.best_move(board, start + think);
    }
    board.play(cell);
    played.push_back(cell);
  }
  result.winner = board.winner();
  result.proof_broken = proved_win && result.winner != engine_mark;
  return result;
}

void against_yardstick(benchmark::State& state) {
  const auto games = static_cast<int>(state.range(0));
  const auto think = std::chrono::milliseconds(state.range(1));
  int wins = 0;
  int losses = 0;
  int broken = 0;
  double longest = 0;
  for (auto _ : state) {
    for (int game = 0; game < games; ++game) {
      const bool engine_x = game % 2 == 0;
      const Played played =
          yardstick_game(engine_x, think, kSeed + static_cast<std::uint64_t>(game));
      const char engine_mark = engine_x ? ttt::kMarkX : ttt::kMarkO;
      wins += played.winner == engine_mark ? 1 : 0;
      losses += played.winner != engine_mark && played.winner != ttt::kNoMark ? 1 : 0;
      broken += played.proof_broken ? 1 : 0;
      longest = std::max(longest, played.longest);
    }
  }
  state.counters["games"] = games;
  state.counters["wins"] = wins;
  state.counters["draws"] = games - wins - losses;
  state.counters["losses"] = losses;
  state.counters["proved_wins_lost"] = broken;
  state.counters["longest_reply_ms"] = longest * 1000;
}
BENCHMARK(against_yardstick)
    ->Name("proof/ultimate_match")
    ->ArgNames({"games", "ms"})
    ->Args({10, 20})
    ->Args({200, 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

ttt::MatchSetup ultimate_setup(ttt::First first, double think) {
  ttt::MatchSetup setup;
  setup.variant = ttt::kUltimateVariant;
  setup.first = first;
  setup.think_seconds = think;
  return setup;
}

// Whole games of the computer at 0.1 s against a player that moves at random, the computer
// X in half of them: the games it won.
void against_random(benchmark::State& state) {
  const auto games = static_cast<int>(state.range(0));
  int wins = 0;
  for (auto _ : state) {
    wins = 0;
    for (int game = 0; game < games; ++game) {
      const bool computer_x = game % 2 == 0;
      const auto seed = kSeed + static_cast<std::uint64_t>(game);
      ttt::Match match(ultimate_setup(computer_x ? ttt::First::computer : ttt::First::human, 0.1),
                       seed);
      ttt::PlayoutRandom random(seed);
      while (!match.game_over()) {
        if (match.to_move() == (computer_x ? ttt::kMarkX : ttt::kMarkO)) {
          static_cast<void>(match.computer_move());
        } else {
          static_cast<void>(
              match.place_cell(ttt::random_ultimate_move(match.ultimate_board(), random)));
        }
      }
      wins += match.winner() == (computer_x ? ttt::kMarkX : ttt::kMarkO) ? 1 : 0;
    }
  }
  state.counters["games"] = games;
  state.counters["wins"] = wins;
}
BENCHMARK(against_random)
    ->Name("proof/ultimate_random")
    ->Arg(50)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The computer's first move of a match at the default think time, the engine made fresh:
// the time of the move alone (the match's making and unmaking aside), and the longest.
void first_reply(benchmark::State& state) {
  double longest = 0;
  for (auto _ : state) {
    ttt::Match match(ultimate_setup(ttt::First::computer, ttt::MatchSetup{}.think_seconds), kSeed);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(match.computer_move());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    longest = std::max(longest, seconds);
  }
  state.counters["longest_reply_ms"] = longest * 1000;
}
BENCHMARK(first_reply)
    ->Name("proof/ultimate_first_reply")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
