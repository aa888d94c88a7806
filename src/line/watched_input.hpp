// Standard input for the line front end during a network match: read as a stream, with
// the opponent watched while each read waits.
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

#include "peer.hpp"

namespace ttt {

// Reads a file descriptor (standard input) for a stream, keeping `peer` watched while each
// read waits: a failure of the peer is thrown from the read as NetworkError, a failure of
// the input as ReadError.
class WatchedInput : public std::streambuf {
 public:
  WatchedInput(Peer& peer, int fd) : peer_(peer), fd_(fd) {}

  // Between games the opponent's next move is held for the game instead of being a fault.
  void hold_moves(bool holding) { holding_ = holding; }

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;
  Peer& peer_;
  int fd_;
  bool holding_ = false;
  bool ended_ = false;
  std::array<char, kBufferSize> buffer_{};
};

}  // namespace ttt
