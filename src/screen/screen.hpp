// The full-screen front end: the board on the whole terminal, played with the keys or
// the mouse.
#pragma once

#include "match_plan.hpp"
#include "recorder.hpp"

namespace ttt {

// Plays the match that `plan` sets on the whole terminal, then leaves a summary on
// standard output. Returns the exit status; when standard input and output are not a
// terminal that can move the cursor, says so on standard error and returns
// kWrongCommandLine. Each game played is recorded to `recorder` once it is left.
int play_full_screen(const MatchPlan& plan, Recorder& recorder);

}  // namespace ttt
