// A program running beside a test with pipes on its three standard streams: its output read
// as it comes, its input written as it is taken, and its end waited for.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace ttt::test {

using Clock = std::chrono::steady_clock;

// How long a test waits for anything it expects of a program or a terminal: long enough for
// a game under the sanitizers on a busy machine. Only a failing test waits this long.
constexpr auto kPatience = std::chrono::seconds(30);

// What a finished program left.
struct Run {
  std::string out;
  std::string err;
  int exit_code = -1;  // -1 when the process did not exit normally
  int signal = 0;      // the signal that ended it, if one did
  bool timed_out = false;
};

class Process {
 public:
  // Starts `argv` (its first word found on PATH); `environment` adds NAME=VALUE entries
  // that win over the test's own. Throws when the program cannot be started.
  explicit Process(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment = {});
  // Kills the program if it is still running.
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  Process(Process&&) = delete;
  Process& operator=(Process&&) = delete;

  // Writes `text` to the program's input: what the pipe takes now, the rest while reading.
  // False once the program no longer reads its input.
  bool type(const std::string& text);
  // Closes the program's input once all that was typed is written, as Ctrl-D would.
  void end_input();

  // Waits for output or room for input until `deadline`; false once both outputs are closed
  // or the deadline has passed.
  bool read_some(Clock::time_point deadline);

  // Waits until the program closes its outputs (it is killed at `deadline`), then for its
  // exit, and returns what it wrote, unconverted, and how it ended.
  Run finish(Clock::time_point deadline);

  [[nodiscard]] const std::string& out() const { return out_; }
  [[nodiscard]] const std::string& err() const { return err_; }

 private:
  void write_pending();
  void close_input();

  pid_t pid_ = -1;
  int input_ = -1;
  std::array<int, 2> outputs_{-1, -1};
  std::string pending_;  // typed, not yet taken by the pipe
  bool ending_input_ = false;
  std::string out_;
  std::string err_;
};

}  // namespace ttt::test
