// A game running beside a test as a process with pipes, its output read as it comes and
// its input typed as a person would type it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "process.hpp"
#include "support.hpp"

namespace ttt::test {

// The whole number written at `at` in `text`, as a port; 0 when there is none.
std::uint16_t number_at(const std::string& text, std::size_t at);

class Game {
 public:
  // Starts the game with `args`; `environment` adds NAME=VALUE entries.
  // A `shell` line starts it instead, as `exec "$0" "$@"` in that line, after what comes
  // before.
  explicit Game(const std::vector<std::string>& args,
                const std::vector<std::string>& environment = {}, Build build = Build::tested,
                const std::string& shell = "");

  // Waits until standard output holds `text` `times` times in all; fails, saying what was
  // awaited and what the game wrote, when the game ends or the patience runs out first.
  [[nodiscard]] testing::AssertionResult wait_for(const std::string& text, int times = 1);

  // Waits until standard error holds `count` lines; fails as wait_for does.
  [[nodiscard]] testing::AssertionResult wait_for_error_lines(long count);

  // Types `text`, as a person at the keyboard would.
  void type(const std::string& text);

  // Ends the game's input, as Ctrl-D at a terminal would.
  void end_input() { process_.end_input(); }

  // Waits for the game to end (it is killed once the patience runs out) and returns its
  // output and exit status.
  Run finish();

  // Standard output so far, with plain line breaks.
  [[nodiscard]] const std::string& out();

  // The port that a game hosting with port 0 announced; 0, the failure recorded, when it
  // announced none.
  std::uint16_t announced_port();

  // Enters a move, each number once its prompt is on screen: the game's `turn`th move at
  // this keyboard, counted from 1 over the whole run.
  void move(int turn, int row, int column);

 private:
  // Waits until `ready` holds; the failure names `what`.
  testing::AssertionResult wait_until(const std::string& what, const std::function<bool()>& ready);

  // What the game wrote, read as plain_lines reads the build under test; the game built
  // beside the tests, playing against it, writes plain line breaks.
  [[nodiscard]] std::string plain(const std::string& text) const;

  Process process_;
  Build build_;
  std::string out_;           // standard output with plain line breaks
  std::size_t plain_of_ = 0;  // the length of the raw output that out_ was made from
};

}  // namespace ttt::test
