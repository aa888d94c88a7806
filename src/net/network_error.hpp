// The one failure that network play throws to the front ends, apart from the rest of the
// network layer, so that a front end that only tells it need not see the wire.
#pragma once

#include <stdexcept>

namespace ttt {

// The network or the opponent failed: what() says what happened, in plain words, and
// never repeats what the opponent sent.
class NetworkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ttt
