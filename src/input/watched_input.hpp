// Standard input during network play, as the front ends watch it beside the connection:
// the line front end's input read as a stream with the opponent watched while each read
// waits, and the end of a terminal's input while a host waits for a guest.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

#include "input_watch.hpp"
#include "peer.hpp"

namespace ttt {

// A file descriptor (standard input), watched beside the connection and read once a wait
// said it can be. On Windows it is looked at between the wait's short steps, and read ahead
// on a thread of its own, so that its reads must come through here.
class StandardInput : public InputWatch {
 public:
  explicit StandardInput(int fd) : fd_(fd) {}

  [[nodiscard]] int descriptor() const override;
  [[nodiscard]] bool ready() const override;

  // Reads up to `size` bytes as read() does: the count read, 0 at its end, -1 on an error
  // with errno set.
  [[nodiscard]] long read(char* buffer, std::size_t size) const;

 private:
  int fd_;
};

// Reads a file descriptor (standard input) for a stream, keeping `peer` watched while each
// read waits: a failure of the peer is thrown from the read as NetworkError, a failure of
// the input as ReadError.
class WatchedInput : public std::streambuf {
 public:
  WatchedInput(Peer& peer, int fd) : peer_(peer), input_(fd) {}

  // Between games the opponent's next move is held for the game instead of being a fault.
  void hold_moves(bool holding) { holding_ = holding; }

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;
  Peer& peer_;
  StandardInput input_;
  bool holding_ = false;
  bool ended_ = false;
  std::array<char, kBufferSize> buffer_{};
};

// The end of a terminal's input (a file descriptor), watched while a host waits for a
// guest. Input that is not a terminal is not watched, nor is a Windows console, which
// cannot be waited on beside the sockets.
class TerminalEnd : public InputEnd {
 public:
  explicit TerminalEnd(int fd);

  [[nodiscard]] int descriptor() const override { return fd_; }
  // Ended when hung up, or ready with nothing to read. A terminal's end of input is read
  // here, once: else it would end the next program to read the terminal, the shell that
  // started the game.
  [[nodiscard]] bool ended(bool hung_up) override;

 private:
  int fd_;  // -1 when not watched
};

}  // namespace ttt
