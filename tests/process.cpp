/*
 * Starts a child program with pipes on its standard input, output and error, feeds it text and
 * gathers what it prints until it ends or a deadline passes. Text waits in `pending_` and goes out
 * as the pipe has room, both when it is typed and from the poll loop that reads the output. That
 * loop serves both directions, so neither side can stall the other on a full pipe. `finish` drives
 * it to the end and then reaps the child.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;  // NOLINT(readability-redundant-declaration): for posix_spawn

namespace ttt::test {

namespace {

// Throws, naming `what` and errno, unless `ok`.
void check(bool ok, const char* what) {
  if (!ok) {
    throw std::runtime_error(std::string(what) + ": " + std::to_string(errno));
  }
}

// Pointers to the words of `words`, ended by a null pointer, as exec takes them.
std::vector<char*> pointers_to(std::vector<std::string>& words) {
  // The pointers refer into the strings themselves, so `words` must outlive the result and must
  // not be changed meanwhile.
  std::vector<char*> pointers;
  for (std::string& word : words) {
    pointers.push_back(word.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

Process::Process(const std::vector<std::string>& argv,
                 const std::vector<std::string>& environment) {
  std::vector<std::string> args(argv);
  std::vector<std::string> env(environment);
  // Inherited entries go after the caller's, so a lookup that takes the first match finds the
  // caller's value.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    env.emplace_back(*entry);
  }
  const std::vector<char*> arg_pointers = pointers_to(args);
  const std::vector<char*> env_pointers = pointers_to(env);

  // A program that stops reading early must not take the test down with it.
  signal(SIGPIPE, SIG_IGN);
  std::array<int, 2> in{};
  std::array<int, 2> out{};
  std::array<int, 2> err{};
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 lack the
  // flag and survive. A child holding the write end of its own input would never see it end.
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
  sigaddset(&defaults, SIGPIPE);  // the program gets the usual SIGPIPE back
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const int spawned = posix_spawnp(&pid_, arg_pointers[0], &actions, &attributes,
                                   arg_pointers.data(), env_pointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The child's ends must be closed here, or reads from `out` and `err` would never report end of
  // file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  input_ = in[1];
  outputs_ = {out[0], err[0]};
  if (spawned != 0) {
    pid_ = -1;
    // posix_spawnp returns its error instead of setting errno, which is where `check` looks.
    errno = spawned;
    check(false, "posix_spawnp");
  }
  // A full pipe now gives EAGAIN instead of blocking `write_pending`.
  fcntl(input_, F_SETFL, O_NONBLOCK);
}

Process::~Process() {
  // `finish` sets `pid_` to -1 after reaping, so a finished child is not signalled or waited for
  // again.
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

bool Process::type(const std::string& text) {
  if (input_ < 0) {
    return false;
  }
  pending_ += text;
  write_pending();
  // True means the input is still open, not that all the text was delivered; some may remain in
  // `pending_`.
  return input_ >= 0;
}

void Process::end_input() {
  // With text still queued, closing is left to `write_pending`, once the queue is empty.
  ending_input_ = true;
  if (pending_.empty()) {
    close_input();
  }
}

void Process::write_pending() {
  while (input_ >= 0 && !pending_.empty()) {
    const ssize_t n = write(input_, pending_.data(), pending_.size());
    if (n > 0) {
      pending_.erase(0, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      // Any other failure, such as EPIPE when the reader has gone, drops the unsent text and
      // closes the input.
      pending_.clear();
      close_input();
      return;
    }
  }
  if (ending_input_) {
    close_input();
  }
}

void Process::close_input() {
  if (input_ >= 0) {
    close(input_);
    input_ = -1;
  }
}

// Does one round of polling. True means "call again", even if no bytes came; false means both
// outputs have closed or time is up.
bool Process::read_some(Clock::time_point deadline) {
  if (outputs_[0] < 0 && outputs_[1] < 0) {
    return false;
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // The cast truncates, so 0.9 ms left counts as 0 and ends the reading.
  if (left.count() <= 0) {
    return false;
  }
  // poll skips negative descriptors. Watching an idle input would wake it at once whenever the
  // pipe had room, making the loop spin.
  const int to_write = pending_.empty() ? -1 : input_;
  std::array<pollfd, 3> fds{
      {{outputs_[0], POLLIN, 0}, {outputs_[1], POLLIN, 0}, {to_write, POLLOUT, 0}}};
  if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0) {
    check(errno == EINTR, "poll");
    return true;
  }
  std::array<char, 65536> chunk{};
  for (std::size_t i = 0; i < 2; ++i) {
    // Testing for any event, not just POLLIN, lets a hang-up reach `read`, whose 0 then closes
    // that output.
    if (fds[i].fd < 0 || fds[i].revents == 0) {
      continue;
    }
    const ssize_t n = read(fds[i].fd, chunk.data(), chunk.size());
    if (n > 0) {
      (i == 0 ? out_ : err_).append(chunk.data(), static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(fds[i].fd);
      outputs_[i] = -1;
    }
  }
  if (fds[2].fd >= 0 && fds[2].revents != 0) {
    write_pending();
  }
  return true;
}

Run Process::finish(Clock::time_point deadline) {
  while (read_some(deadline)) {
  }
  Run run;
  // An output still open here means the loop stopped at the deadline.
  if (outputs_[0] >= 0 || outputs_[1] >= 0) {
    run.timed_out = true;
    kill(pid_, SIGKILL);
  }
  close_input();
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) {
    run.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  run.out = out_;
  run.err = err_;
  return run;
}

}  // namespace ttt::test
