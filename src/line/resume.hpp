// Taking up a game where a record left it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "variant.hpp"

namespace ttt {

// Where the last game of a record left off: its board and rule, and the moves made so far
// (move codes, oldest first).
struct Resumed {
  Variant variant;
  std::vector<int> opening;
};

// The last game of the record `path`, to be played on; who sits in each seat stays the
// command line's. Nothing when the record cannot be read, or its last game is over and leaves
// nothing to play on; the reason is then said on standard error, in one line.
std::optional<Resumed> take_up_record(const std::string& path);

}  // namespace ttt
