// Helpers shared by the tests: boards written as text, and running the built game.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "board.hpp"
#include "match.hpp"

namespace ttt::test {

// Names each case of a parameterised test after the case's `name`.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

// "X X O / ~ O ~ / O ~ X": rows from the top, cells from the left.
Board board_from(std::string_view text);
std::string text_of(const Board& board);
// The board of `match` as text, in the same form, on every shape.
std::string text_of(const Match& match);

struct Run {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  bool timed_out = false;
};

// Runs the command `argv` (found on PATH) with `input` on its standard input,
// collecting both output streams. A run that outlives `limit` is killed and reported
// as timed out.
Run run_program(const std::vector<std::string>& argv, const std::string& input,
                std::chrono::milliseconds limit = std::chrono::seconds(20));

// The path of the game as built alongside the tests.
const char* game_path();

// Runs the game with `input` on its standard input. TICTACTOE_TEST_GAME in the
// environment names another command to run as the game (words split at blanks), and
// TICTACTOE_TEST_CRLF=1 says that its lines end in CR LF: each is then read as a plain
// line break, and a line break without its CR spoils the transcript.
Run run_game(const std::string& input, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Runs the game with the command-line arguments `args` and `input` on its standard input.
Run run_game(const std::vector<std::string>& args, const std::string& input,
             std::chrono::milliseconds limit = std::chrono::seconds(20));

// True when `text` reads as `pattern`, in which each '#' stands for a whole number (one or
// more decimal digits) and every other character for itself.
bool matches(const std::string& text, const std::string& pattern);

}  // namespace ttt::test
