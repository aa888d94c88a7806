// Helpers shared by the tests: boards written as text, and running the built game.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "board.hpp"

namespace ttt::test {

// "X X O / ~ O ~ / O ~ X": rows from the top, cells from the left.
Board board_from(std::string_view text);
std::string text_of(const Board& board);

struct Run {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  bool timed_out = false;
};

// Runs `program` with `input` on its standard input, collecting both output streams.
// A run that outlives `limit` is killed and reported as timed out.
Run run_program(const std::string& program, const std::string& input,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// The game as built alongside the tests.
Run run_game(const std::string& input);

}  // namespace ttt::test
