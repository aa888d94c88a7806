// The proof of an empty board by a plain alpha-beta, kept fixed as the measure that the
// game's own proof search is timed against: negamax on the value alone (win, draw, loss)
// over bit boards, a table of positions shared by a board's mirror images and rotations,
// and only the rules one move deep: a line made at once wins, a single threat is blocked,
// two threats lose (in misère, a move that makes one's own line is played only when every
// move does). Nothing that the game's search may add later: no pairings, no threat search.
#pragma once

#include <cstdint>

#include "solver.hpp"
#include "variant.hpp"

namespace ttt::yardstick {

// The value of the empty board of `variant`, X to move; `positions`, when given, gets the
// number of positions searched.
Outcome solve(const Variant& variant, std::uint64_t* positions = nullptr);

}  // namespace ttt::yardstick
