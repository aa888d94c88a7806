#include "watched_input.hpp"

#ifdef _WIN32
#include <io.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "console.hpp"

namespace ttt {

namespace {

#ifdef _WIN32

// Reads a file descriptor on a thread of its own, one read at a time and only when asked.
// Windows cannot wait on a console or a pipe beside a socket, so the socket is waited on in
// short steps and this reader looked at between them.
class AheadReader {
 public:
  explicit AheadReader(int fd) : fd_(fd) {
    std::thread([this] { run(); }).detach();
  }

  // True once the read under way has returned; starts one when none is.
  bool ready() {
    const std::lock_guard lock(mutex_);
    ask();
    return done_;
  }

  // Waits for the read to return and gives its result as _read does: the count of bytes
  // put in `buffer`, 0 at the end of the input, -1 on an error (with errno set).
  int take(char* buffer, std::size_t size) {
    std::unique_lock lock(mutex_);
    ask();
    finished_.wait(lock, [this] { return done_; });
    const std::size_t count = std::min(size, chunk_.size());
    std::copy_n(chunk_.data(), count, buffer);
    done_ = false;
    asked_ = false;
    errno = error_;
    return result_ > 0 ? static_cast<int>(count) : result_;
  }

 private:
  static constexpr std::size_t kChunk = 4096;

  void ask() {
    if (!asked_) {
      asked_ = true;
      wanted_.notify_one();
    }
  }

  void run() {
    std::array<char, kChunk> chunk{};
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        wanted_.wait(lock, [this] { return asked_ && !done_; });
      }
      const int result = _read(fd_, chunk.data(), static_cast<unsigned>(chunk.size()));
      const int error = errno;
      {
        const std::lock_guard lock(mutex_);
        chunk_.assign(chunk.data(), result > 0 ? static_cast<std::size_t>(result) : 0);
        result_ = result;
        error_ = error;
        done_ = true;
      }
      finished_.notify_one();
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable wanted_;
  std::condition_variable finished_;
  bool asked_ = false;
  bool done_ = false;
  std::string chunk_;
  int result_ = 0;
  int error_ = 0;
};

// The reader of `fd` (standard input: there is only ever one). It lives as long as the
// program, since its thread may still wait in a read when the program ends.
AheadReader& ahead_reader(int fd) {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-avoid-non-const-global-variables)
  static auto* reader = new AheadReader(fd);
  return *reader;
}

#endif

// `fd` when it is a terminal whose end can be waited on beside the sockets, else -1: a
// Windows console cannot be.
int watchable_terminal([[maybe_unused]] int fd) {
#ifdef _WIN32
  return -1;
#else
  return fd >= 0 && isatty(fd) == 1 ? fd : -1;
#endif
}

}  // namespace

TerminalEnd::TerminalEnd(int fd) : fd_(watchable_terminal(fd)) {}

#ifdef _WIN32

int StandardInput::descriptor() const { return -1; }

bool StandardInput::ready() const { return ahead_reader(fd_).ready(); }

long StandardInput::read(char* buffer, std::size_t size) const {
  return ahead_reader(fd_).take(buffer, size);
}

bool TerminalEnd::ended(bool /*hung_up*/) { return true; }  // never watched

#else

int StandardInput::descriptor() const { return fd_; }

bool StandardInput::ready() const {
  pollfd input{fd_, POLLIN, 0};
  return poll(&input, 1, 0) > 0;
}

long StandardInput::read(char* buffer, std::size_t size) const {
  ssize_t count = 0;
  do {
    count = ::read(fd_, buffer, size);
  } while (count < 0 && errno == EINTR);
  return count;
}

bool TerminalEnd::ended(bool hung_up) {
  if (hung_up) {
    return true;
  }
  int waiting = 0;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): ioctl's interface is variadic
  if (ioctl(fd_, FIONREAD, &waiting) != 0 || waiting == 0) {
    char ignored = 0;
    while (::read(fd_, &ignored, 1) < 0 && errno == EINTR) {
    }
    return true;
  }
  return false;
}

#endif

// cppcheck-suppress unusedFunction ; the stream calls it
WatchedInput::int_type WatchedInput::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  // The end stays the end: a terminal would wait for more after its Ctrl-D was read.
  if (ended_) {
    return traits_type::eof();
  }
  if (holding_) {
    peer_.wait_between_games(input_);
  } else {
    peer_.wait_for_input(&input_);
  }
  const long count = input_.read(buffer_.data(), buffer_.size());
  if (count < 0) {
    throw ReadError(errno != 0 ? errno : EIO);
  }
  if (count == 0) {
    ended_ = true;
    return traits_type::eof();
  }
  setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace ttt
