// What a front end is given to play: the match, the seed of its random choices, and where a
// network match meets its opponent. The command line's side fills it.
#pragma once

#include <cstdint>
#include <optional>

#include "endpoint.hpp"
#include "match.hpp"

namespace ttt {

struct MatchPlan {
  MatchSetup setup;
  std::uint64_t seed = 0;  // feeds the easier levels' choices, and the perfect one's with --vary
  // Over a network: where the host waits for its guest, or the host that the guest joins.
  std::optional<Endpoint> meeting;
};

}  // namespace ttt
