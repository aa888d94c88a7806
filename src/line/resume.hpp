// Taking up a game where a record left it.
#pragma once

#include "options.hpp"

namespace ttt {

// Sets `settings` to play on the last game of the record that settings.resume names: its
// board, its rule and the moves made so far. Who sits in each seat stays the command line's.
// False when the record cannot be read, or its last game is over and leaves nothing to play
// on; the reason is then said on standard error, in one line.
bool take_up_record(Settings& settings);

}  // namespace ttt
