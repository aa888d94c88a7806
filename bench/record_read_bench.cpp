// Speed of the record reader on records of three kinds, each made here at a few sizes: the
// game's own (two-player games on 8x8, five in a row), a crafted node of distinct properties,
// and a crafted property of many values. The time a byte stays the same from 64 KiB to
// 16 MiB: reading is linear in the text's length, whatever the text holds.
//   build/bench/bench/tictactoe_bench --benchmark_filter=record_read/
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "record.hpp"
#include "record_read.hpp"
#include "scores.hpp"
#include "variant.hpp"

namespace {

constexpr std::uint64_t kSeed = 20261215;  // the same records every run
constexpr int kGamesInAMatch = 5;

// The result of a game that ended after move `made` (counted from 0), by a line or not.
ttt::GameResult result_of(bool line, std::size_t made) {
  if (!line) {
    return ttt::GameResult::draw;
  }
  return made % 2 == 0 ? ttt::GameResult::black : ttt::GameResult::white;
}

// One two-player game on 8x8, five in a row, played at random to its end, as the game
// records it.
ttt::GameRecord random_game(std::mt19937_64& random, int number) {
  ttt::GameRecord game;
  game.variant = ttt::Variant{8, 8, 5, false};
  game.black = "Player X";
  game.white = "Player O";
  game.date = "2026-12-15";
  game.name = "Game " + std::to_string(number % kGamesInAMatch + 1) + " of " +
              std::to_string(kGamesInAMatch);
  std::vector<int> cells(static_cast<std::size_t>(game.variant.cells()));
  for (std::size_t index = 0; index < cells.size(); ++index) {
    cells[index] = static_cast<int>(index);
  }
  ttt::Position position;
  bool line = false;
  std::size_t made = 0;
  for (; made < cells.size() && !line; ++made) {
    std::swap(cells[made], cells[made + random() % (cells.size() - made)]);
    const int row = cells[made] / game.variant.columns;
    const int column = cells[made] % game.variant.columns;
    ttt::Cells& marks = made % 2 == 0 ? position.x : position.o;
    marks |= ttt::cell_of(game.variant, row, column);
    game.moves.push_back(ttt::move_code(row, column));
    line = ttt::lines_filled(game.variant, marks) != 0;
  }
  game.result = result_of(line, made - 1);
  return game;
}

// A record of the game's own games, `bytes` long or a game more.
std::string own_games(std::size_t bytes) {
  std::mt19937_64 random(kSeed);
  std::string text;
  for (int number = 0; text.size() < bytes; ++number) {
    text += ttt::sgf_game(random_game(random, number));
  }
  return text;
}

// One game whose first node holds properties of distinct names, about `bytes` of them.
std::string distinct_properties(std::size_t bytes) {
  std::string text = "(;GM[4]SZ[3]";
  for (std::size_t each = 0; text.size() < bytes; ++each) {
    std::string name = "Q";
    for (std::size_t rest = each; rest > 0 || name.size() == 1; rest /= 26) {
      name += static_cast<char>('A' + rest % 26);
    }
    text += name + "[]";
  }
  return text + ";B[bb])";
}

// One game whose first node holds a property of many values, about `bytes` of them.
std::string many_values(std::size_t bytes) {
  std::string text = "(;GM[4]SZ[3]XY";
  while (text.size() < bytes) {
    text += "[v]";
  }
  return text + ";B[bb])";
}

// Reads the record that `make` makes of the case's size, in KiB.
template <std::string (*kMake)(std::size_t)>
void read(benchmark::State& state) {
  const std::string text = kMake(static_cast<std::size_t>(state.range(0)) << 10U);
  std::size_t games = 0;
  for (auto _ : state) {
    const ttt::RecordReading reading = ttt::read_records(text);
    if (reading.fault) {
      state.SkipWithError(reading.fault->what.c_str());
      break;
    }
    games = reading.games.size();
    benchmark::DoNotOptimize(games);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
  state.counters["games"] = static_cast<double>(games);
}

// The sizes each kind is read at, in KiB.
void sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgName("KiB")->Arg(64)->Arg(1024)->Arg(16 * 1024)->Unit(benchmark::kMillisecond);
}
BENCHMARK(read<own_games>)->Name("record_read/own_games")->Apply(sizes);
BENCHMARK(read<distinct_properties>)->Name("record_read/distinct_properties")->Apply(sizes);
BENCHMARK(read<many_values>)->Name("record_read/many_values")->Apply(sizes);

}  // namespace
