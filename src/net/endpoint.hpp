// Where a network game listens or connects, as the command line gives it.
#pragma once

#include <cstdint>
#include <string>

namespace ttt {

// Where to listen or to connect: a host name or address (empty: every interface, when
// listening) and a port.
struct Endpoint {
  std::string address;
  std::uint16_t port = 0;
};

// The port that --host listens on and --connect connects to when none is given.
constexpr std::uint16_t kDefaultPort = 27183;

}  // namespace ttt
