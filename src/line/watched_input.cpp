#include "watched_input.hpp"

#include <cerrno>

#include "console.hpp"

namespace ttt {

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
    peer_.wait_between_games(fd_);
  } else {
    peer_.wait_for_input(fd_);
  }
  const long count = Peer::read_input(fd_, buffer_.data(), buffer_.size());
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
