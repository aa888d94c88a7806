#include "support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace ttt::test {

Board board_from(std::string_view text) {
  Board board{};
  int cell = 0;
  for (const char c : text) {
    if (c == ' ' || c == '/') {
      continue;
    }
    if (cell == kSize * kSize) {
      throw std::invalid_argument("more than nine cells in board text");
    }
    board[cell / kSize][cell % kSize] = c;
    ++cell;
  }
  if (cell != kSize * kSize) {
    throw std::invalid_argument("fewer than nine cells in board text");
  }
  return board;
}

std::string text_of(const Board& board) {
  std::string text;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      text += board[row][column];
      text += column < kSize - 1 ? " " : "";
    }
    text += row < kSize - 1 ? " / " : "";
  }
  return text;
}

std::string text_of(const Match& match) {
  std::string text;
  for (int row = 0; row < match.variant().rows; ++row) {
    for (int column = 0; column < match.variant().columns; ++column) {
      text += column == 0 ? (row == 0 ? "" : " / ") : " ";
      text += match.at(row, column);
    }
  }
  return text;
}

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::to_string(errno));
  }
}

}  // namespace

Run run_program(const std::vector<std::string>& argv, const std::string& input,
                std::chrono::milliseconds limit) {
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);

  // A child that stops reading early must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);

  std::array<int, 2> in{};
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  check(pipe2(in.data(), O_CLOEXEC) == 0 && pipe2(out.data(), O_CLOEXEC) == 0 &&
            pipe2(err.data(), O_CLOEXEC) == 0,
        "pipe2");

  // posix_spawn, not fork: the test process is large, and this runs thousands of times.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);  // the child gets the usual SIGPIPE back
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  errno = spawned;
  check(spawned == 0, "posix_spawnp");
  close(in[0]);
  close(out[1]);
  close(err[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  Run run;
  std::size_t written = 0;
  int to_child = in[1];
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<char, 65536> chunk{};
  int open_outputs = 2;
  while (open_outputs > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    std::vector<pollfd> fds{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {to_child, POLLOUT, 0}};
    if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) {
      check(errno == EINTR, "poll");
      continue;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      const ssize_t n = read(fds[i].fd, chunk.data(), chunk.size());
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(chunk.data(), static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        (i == 0 ? out[0] : err[0]) = -1;
        --open_outputs;
      }
    }
    if (to_child >= 0 && fds[2].revents != 0) {
      const ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  for (const int fd : {to_child, out[0], err[0]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  return run;
}

const char* game_path() { return TICTACTOE_BINARY; }

namespace {

// The words of the command that runs the game: TICTACTOE_TEST_GAME when it is set (another
// build of the game, such as "wine64 build/windows/tictactoe.exe"), else the game built
// alongside the tests.
std::vector<std::string> game_command() {
  const char* other = std::getenv("TICTACTOE_TEST_GAME");
  if (other == nullptr || *other == '\0') {
    return {game_path()};
  }
  std::vector<std::string> words;
  std::istringstream text(other);
  for (std::string word; text >> word;) {
    words.push_back(word);
  }
  return words;
}

// Text written by a game that ends its lines with CR LF, as Windows programs do, with
// every CR LF made a plain line break. A line break without its CR is marked, so that no
// transcript can match it.
std::string from_crlf(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    }
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      plain += "[line feed without a carriage return]";
    }
    plain += text[i];
  }
  return plain;
}

}  // namespace

Run run_game(const std::string& input, std::chrono::milliseconds limit) {
  return run_game({}, input, limit);
}

Run run_game(const std::vector<std::string>& args, const std::string& input,
             std::chrono::milliseconds limit) {
  std::vector<std::string> argv = game_command();
  argv.insert(argv.end(), args.begin(), args.end());
  Run run = run_program(argv, input, limit);
  const char* crlf = std::getenv("TICTACTOE_TEST_CRLF");
  if (crlf != nullptr && std::string(crlf) == "1") {
    run.out = from_crlf(run.out);
    run.err = from_crlf(run.err);
  }
  return run;
}

bool matches(const std::string& text, const std::string& pattern) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t at = 0;
  for (const char wanted : pattern) {
    if (wanted != '#') {
      if (at >= text.size() || text[at] != wanted) {
        return false;
      }
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && digit(text[at])) {
      ++at;
    }
    if (at == start) {
      return false;
    }
  }
  return at == text.size();
}

}  // namespace ttt::test
