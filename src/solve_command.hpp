// The --solve command: proves who wins the empty board of a variant with perfect play and
// says so, with the positions searched and the time taken.
#pragma once

#include <atomic>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "solver.hpp"
#include "variant.hpp"

namespace ttt {

constexpr int kSolveInterrupted = 130;  // stopped by Ctrl-C, as a shell reports SIGINT
constexpr int kSolveOutOfTime = 1;      // the time given ran out before the proof

// The widest the progress line gets, so that it stays on one line of an 80-column terminal.
constexpr std::size_t kProgressColumns = 79;

// The progress line for a search that has got as far as `progress` in `seconds`:
// "Searched N positions, T s", and while the search answers a question, also
// "; X wins? proof P, disproof D". Numbers that would make it wider than kProgressColumns
// are shortened (12.3M), and whatever is still too wide is cut off.
std::string progress_line(const ProofProgress& progress, double seconds);

// Searches the empty board of `variant` (never a stored answer) and writes the verdict to
// `out`: "X wins with perfect play.", "O wins with perfect play." or "Draw with perfect
// play.", then "Searched N positions in T seconds.". With `show_progress`, rewrites one
// line on `progress` about once a second with the positions searched and the time so far.
// Raising `stop` ends the search with "Stopped after searching N positions in T seconds."
// and the status kSolveInterrupted; `seconds`, when given, is all the time the search may
// take, after which it ends with "No proof within S seconds: searched N positions." and
// the status kSolveOutOfTime; otherwise 0. The proof search runs on `threads` threads.
// Throws WriteError when `out` cannot be written.
int solve_empty_board(const Variant& variant, std::ostream& out, std::ostream& progress,
                      bool show_progress, const std::atomic<bool>* stop,
                      std::optional<double> seconds = std::nullopt, int threads = 1);

// solve_empty_board on standard output, with progress on standard error when it is a
// terminal, and Ctrl-C (SIGINT) raising the stop flag. Throws WriteError when standard
// output cannot be written, for the caller to report as every mode of the game does.
int run_solve(const Variant& variant, std::optional<double> seconds, int threads);

}  // namespace ttt
