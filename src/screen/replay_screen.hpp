// Going over the games of a record on the whole terminal, move by move.
#pragma once

#include <string>

namespace ttt {

// Shows each game of the record `path` on the whole terminal: the arrow keys step back and forth,
// Home and End jump, q leaves.
int replay_full_screen(const std::string& path);

}  // namespace ttt
