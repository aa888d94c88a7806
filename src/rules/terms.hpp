// The terms of a match that both sides of a network game agree on: the host sets them,
// the guest learns them from the host's greeting.
#pragma once

#include "variant.hpp"

namespace ttt {

// The most games in one match, asked for on the command line or offered by a host.
constexpr int kMaxGames = 1000;

struct Terms {
  Variant variant;  // the board, the line length, misère
  int games = 1;
};

}  // namespace ttt
