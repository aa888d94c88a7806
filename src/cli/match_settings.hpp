// The match that the command line asks for: its settings read as the terms of a match, the
// seed of its random choices and where it meets its opponent over a network.
#pragma once

#include <cstdint>

#include "match.hpp"
#include "match_plan.hpp"
#include "options.hpp"

namespace ttt {

// The seed that a match for `settings` starts from: --seed when given; otherwise a fresh
// one for the easier levels and for --vary, and 0 where nothing random is drawn.
std::uint64_t match_seed(const Settings& settings);

// Who sits where, how many games, the board, the computer's level and the coach, as
// `settings` say; over a network, which end this keyboard is. No moves are made yet.
MatchSetup match_setup(const Settings& settings);

// The match, its seed and its meeting place, as `settings` ask.
MatchPlan match_plan(const Settings& settings);

}  // namespace ttt
