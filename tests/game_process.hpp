// A game running beside a test as a process with pipes, its output read as it comes and
// its input typed as a person would type it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support.hpp"

extern char** environ;  // NOLINT(readability-redundant-declaration): for posix_spawn

namespace ttt::test {

using Clock = std::chrono::steady_clock;

// Long enough for a game under the sanitizers on a busy machine; only a failing test waits
// this long.
constexpr auto kPatience = std::chrono::seconds(30);

// Throws, naming `what` and errno, unless `ok`.
inline void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::to_string(errno));
  }
}

// The whole number written at `at` in `text`, as a port; 0 when there is none.
inline std::uint16_t number_at(const std::string& text, std::size_t at) {
  const auto end = text.find_first_not_of("0123456789", at);
  const std::string digits = text.substr(at, end == std::string::npos ? end : end - at);
  return digits.empty() || digits.size() > 5 ? 0 : static_cast<std::uint16_t>(std::stoi(digits));
}

// Which build of the game to run: the one under test (another build of the game, such as
// "wine64 build/windows/tictactoe.exe", when TICTACTOE_TEST_GAME names one), or the one
// built alongside the tests, as the opponent of another build.
enum class Build { tested, own };

inline std::vector<std::string> command_for(Build build) {
  const char* other = std::getenv("TICTACTOE_TEST_GAME");
  if (build == Build::own || other == nullptr || *other == '\0') {
    return {test::game_path()};
  }
  std::vector<std::string> words;
  std::istringstream text(other);
  for (std::string word; text >> word;) {
    words.push_back(word);
  }
  return words;
}

// `text` with each CR LF made a plain line break, when TICTACTOE_TEST_CRLF=1 says that the
// game under test ends its lines so.
inline std::string plain_lines(std::string text) {
  const char* crlf = std::getenv("TICTACTOE_TEST_CRLF");
  if (crlf != nullptr && std::string(crlf) == "1") {
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
      text.erase(at, 1);
    }
  }
  return text;
}

class Game {
 public:
  // Starts the game with `args`; `environment` adds NAME=VALUE entries.
  // A `shell` line starts it instead, as `exec "$0" "$@"` in that line, after what comes
  // before.
  explicit Game(const std::vector<std::string>& args,
                const std::vector<std::string>& environment = {}, Build build = Build::tested,
                const std::string& shell = "") {
    std::vector<std::string> argv = command_for(build);
    argv.insert(argv.end(), args.begin(), args.end());
    if (!shell.empty()) {
      argv.insert(argv.begin(), {"/bin/sh", "-c", shell});
    }
    std::vector<char*> arg_pointers;
    for (std::string& arg : argv) {
      arg_pointers.push_back(arg.data());
    }
    arg_pointers.push_back(nullptr);
    std::vector<std::string> env(environment);
    for (char** entry = environ; *entry != nullptr; ++entry) {
      env.emplace_back(*entry);
    }
    std::vector<char*> env_pointers;
    for (std::string& entry : env) {
      env_pointers.push_back(entry.data());
    }
    env_pointers.push_back(nullptr);

    signal(SIGPIPE, SIG_IGN);
    std::array<int, 2> in{};
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    check(pipe2(in.data(), O_CLOEXEC) == 0 && pipe2(out.data(), O_CLOEXEC) == 0 &&
              pipe2(err.data(), O_CLOEXEC) == 0,
          "pipe2");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int spawned = posix_spawnp(&pid_, arg_pointers[0], &actions, &attributes,
                                     arg_pointers.data(), env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    errno = spawned;
    check(spawned == 0, "posix_spawn");
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    outputs_ = {out[0], err[0]};
  }

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  ~Game() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (const int fd : {input_, outputs_[0], outputs_[1]}) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }

  // Waits until standard output holds `text` `times` times in all; false when the game
  // ends or the patience runs out first.
  bool wait_for(const std::string& text, int times = 1) {
    const auto deadline = Clock::now() + kPatience;
    while (count(text) < times) {
      if (!read_some(deadline)) {
        return count(text) >= times;
      }
    }
    return true;
  }

  // Waits until standard error holds `count` lines; false when the game ends or the
  // patience runs out first.
  bool wait_for_error_lines(long count) {
    const auto deadline = Clock::now() + kPatience;
    while (std::count(err_.begin(), err_.end(), '\n') < count) {
      if (!read_some(deadline)) {
        return std::count(err_.begin(), err_.end(), '\n') >= count;
      }
    }
    return true;
  }

  // Types `text`, as a person at the keyboard would.
  void type(const std::string& text) {
    ASSERT_EQ(write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // Ends the game's input, as Ctrl-D at a terminal would.
  void end_input() {
    close(input_);
    input_ = -1;
  }

  // Waits for the game to end (it is killed once the patience runs out) and returns its
  // output and exit status.
  test::Run finish() {
    const auto deadline = Clock::now() + kPatience;
    while (read_some(deadline)) {
    }
    test::Run run;
    if (outputs_[0] >= 0 || outputs_[1] >= 0) {
      run.timed_out = true;
      kill(pid_, SIGKILL);
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.out = out_;
    run.err = err_;
    return run;
  }

  [[nodiscard]] const std::string& out() const { return out_; }

  // The port that a game hosting with port 0 announced.
  std::uint16_t announced_port() {
    EXPECT_TRUE(wait_for("Waiting for an opponent on port ")) << out_ << err_;
    EXPECT_TRUE(wait_for(".\n", 2)) << out_;
    const std::string words = "on port ";
    const auto at = out_.find(words);
    return at == std::string::npos ? 0 : number_at(out_, at + words.size());
  }

  // Enters a move, each number once its prompt is on screen: the game's `turn`th move at
  // this keyboard, counted from 1 over the whole run.
  void move(int turn, int row, int column) {
    ASSERT_TRUE(wait_for("Enter row:   ", turn)) << out_ << err_;
    type(std::to_string(row) + "\n");
    ASSERT_TRUE(wait_for("Enter column:   ", turn)) << out_ << err_;
    type(std::to_string(column) + "\n");
  }

 private:
  [[nodiscard]] int count(const std::string& text) const {
    int found = 0;
    for (auto at = out_.find(text); at != std::string::npos; at = out_.find(text, at + 1)) {
      ++found;
    }
    return found;
  }

  // Reads what either output has; false once both are closed or the deadline passed.
  bool read_some(Clock::time_point deadline) {
    if (outputs_[0] < 0 && outputs_[1] < 0) {
      return false;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    std::array<pollfd, 2> fds{{{outputs_[0], POLLIN, 0}, {outputs_[1], POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) {
      return errno == EINTR;
    }
    std::array<char, 65536> chunk{};
    for (std::size_t i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      const ssize_t n = read(fds[i].fd, chunk.data(), chunk.size());
      if (n > 0) {
        std::string& raw = i == 0 ? raw_out_ : raw_err_;
        raw.append(chunk.data(), static_cast<std::size_t>(n));
        (i == 0 ? out_ : err_) = plain_lines(raw);
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        outputs_[i] = -1;
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1;
  std::array<int, 2> outputs_{-1, -1};
  std::string raw_out_;  // as the game wrote it
  std::string raw_err_;
  std::string out_;  // with plain line breaks
  std::string err_;
};

}  // namespace ttt::test
