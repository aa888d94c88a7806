// The line front end: the games at the console as a transcript of lines and prompts, in
// every mode. The rules come from the match; this reads the moves and writes the text.
#pragma once

#include "match_plan.hpp"
#include "recorder.hpp"

namespace ttt {

// Plays the match that `plan` sets, reading the moves from standard input and
// writing to standard output; over a network, the opponent's moves come from the
// connection. Returns kPlayedToTheEnd or kInputEnded; throws WriteError when standard
// output cannot be written, ReadError when standard input cannot be read, and
// NetworkError when the network or the opponent fails. Each game is recorded to `recorder`
// once it is left, also when a signal ends the game.
int play(const MatchPlan& plan, Recorder& recorder);

}  // namespace ttt
