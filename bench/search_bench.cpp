// Speed of the winner test and the search, against the first straightforward version.
#include <benchmark/benchmark.h>

#include "opponent.hpp"
#include "reference.hpp"

namespace {

using ttt::Board;

Board empty_board() {
  Board board{};
  ttt::initialize_board(board);
  return board;
}

// The board that the computer faces after the human's opening in cell `cell` (0 to 8,
// row by row).
Board after_opening(int cell) {
  Board board = empty_board();
  board[cell / ttt::kSize][cell % ttt::kSize] = ttt::kMarkX;
  return board;
}

using FindBestMove = int (*)(Board&, char, char);

template <FindBestMove find>
void first_reply(benchmark::State& state) {
  Board board = after_opening(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(board, ttt::kMarkO, ttt::kMarkX));
  }
}
BENCHMARK(first_reply<ttt::find_best_move>)
    ->Name("first_reply")
    ->DenseRange(0, 8)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(first_reply<ttt::reference::find_best_move>)
    ->Name("reference/first_reply")
    ->DenseRange(0, 8)
    ->Unit(benchmark::kMicrosecond);

template <FindBestMove find>
void nine_first_replies(benchmark::State& state) {
  for (auto _ : state) {
    for (int cell = 0; cell < ttt::kSize * ttt::kSize; ++cell) {
      Board board = after_opening(cell);
      benchmark::DoNotOptimize(find(board, ttt::kMarkO, ttt::kMarkX));
    }
  }
}
BENCHMARK(nine_first_replies<ttt::find_best_move>)
    ->Name("nine_first_replies")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(nine_first_replies<ttt::reference::find_best_move>)
    ->Name("reference/nine_first_replies")
    ->Unit(benchmark::kMicrosecond);

template <FindBestMove find>
void empty_board_move(benchmark::State& state) {
  Board board = empty_board();
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(board, ttt::kMarkO, ttt::kMarkX));
  }
}
BENCHMARK(empty_board_move<ttt::find_best_move>)
    ->Name("empty_board")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(empty_board_move<ttt::reference::find_best_move>)
    ->Name("reference/empty_board")
    ->Unit(benchmark::kMillisecond);

// Mid-game boards with 'O' to move: the computer's second and third turns.
const Board kMidGame[] = {
    {{{'X', '~', '~'}, {'~', 'O', '~'}, {'~', '~', 'X'}}},  // 6 empty cells
    {{{'X', 'X', '~'}, {'~', 'O', '~'}, {'~', '~', '~'}}},  // 6 empty, a block is forced
    {{{'X', 'X', 'O'}, {'X', '~', '~'}, {'O', '~', '~'}}},  // 4 empty, a win at hand
    {{{'X', 'O', 'X'}, {'~', 'O', '~'}, {'X', '~', '~'}}},  // 4 empty
};

// The game's negamax searched to the end, as the first version's is called.
int negamax_to_the_end(Board& board, char to_move, char other) {
  return ttt::negamax(board, to_move, other);
}

template <int (*search)(Board&, char, char)>
void mid_game(benchmark::State& state) {
  Board board = kMidGame[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(search(board, ttt::kMarkO, ttt::kMarkX));
  }
}
BENCHMARK(mid_game<negamax_to_the_end>)->Name("negamax")->DenseRange(0, 3);
BENCHMARK(mid_game<ttt::reference::negamax>)->Name("reference/negamax")->DenseRange(0, 3);

const Board kTypical[] = {
    {{{'~', '~', '~'}, {'~', '~', '~'}, {'~', '~', '~'}}},  // empty
    {{{'X', 'O', 'X'}, {'~', 'O', '~'}, {'~', '~', 'X'}}},  // mid-game, no line
    {{{'O', 'O', '~'}, {'~', '~', '~'}, {'X', 'X', 'X'}}},  // 'X' in the last line scanned
    {{{'X', 'X', '~'}, {'O', 'O', 'O'}, {'X', '~', '~'}}},  // 'O' found after 'X' has none
    {{{'X', 'O', 'X'}, {'X', 'O', 'O'}, {'O', 'X', 'X'}}},  // full, no line
};

template <char (*test)(const Board&)>
void winner_test(benchmark::State& state) {
  const Board board = kTypical[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(board);
    benchmark::DoNotOptimize(test(board));
  }
}
BENCHMARK(winner_test<ttt::check_win>)->Name("check_win")->DenseRange(0, 4);
BENCHMARK(winner_test<ttt::reference::check_win>)->Name("reference/check_win")->DenseRange(0, 4);

}  // namespace

BENCHMARK_MAIN();
