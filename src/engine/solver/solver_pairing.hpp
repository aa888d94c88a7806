// Pairings: if every line that the attacker could still complete can be given two of its
// empty cells, the pairs apart from each other, the defender draws by answering each move
// in a pair with the other cell of the pair.
#pragma once

#include <array>

#include "variant.hpp"

namespace ttt::search {

// Whether each of the first `count` lines of `open` (the cells of each that the attacker
// has not marked; 0 for a line that needs no pair) can be given such a pair. The pairs are
// looked for by a short search that gives up after a few hundred pairs tried: a pairing
// missed only costs a search of the moves. `open` is scratch: its lines may be left cleared.
// On success `pairs` (if given) holds the cells of the pairs.
bool pairing_found(std::array<Cells, kMaxLines>& open, int count, Cells* pairs = nullptr);

}  // namespace ttt::search
