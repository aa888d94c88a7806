// The --solve command: proves who wins the empty board of a variant with perfect play and
// says so, with the positions searched and the time taken.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "exit_status.hpp"
#include "solver.hpp"
#include "variant.hpp"

namespace ttt {

// The widest the progress line gets, so that it stays on one line of an 80-column terminal.
constexpr std::size_t kProgressColumns = 79;

// The progress line for a search that has got as far as `progress` in `seconds`:
// "Searched N positions, T s", and while the search answers a question, also
// "; X wins? proof P, disproof D". Numbers that would make it wider than kProgressColumns
// are shortened (12.3M), and whatever is still too wide is cut off.
std::string progress_line(const ProofProgress& progress, double seconds);

// The work of the earlier runs of a proof, as its proof file keeps it.
struct EarlierRuns {
  std::uint64_t positions = 0;
  double seconds = 0;
};

// progress_line for a proof taken up again after `earlier`: after this run's positions and
// seconds, " (all runs: N, T s)" with the earlier runs' added; where that is too wide even
// with its numbers shortened, all the runs' alone: "Searched N positions, T s in all runs".
std::string progress_line(const ProofProgress& progress, double seconds,
                          const EarlierRuns& earlier);

// How a solve keeps its proof from one run to the next: the proof file, taken up when it
// exists and saved whenever the solve ends, and how often it is saved in between, if at all.
struct ProofKeeping {
  std::string path;
  std::optional<std::chrono::steady_clock::duration> every;
};

// Searches the empty board of `variant` (never a stored answer) and writes the verdict to
// `out`: "X wins with perfect play.", "O wins with perfect play." or "Draw with perfect
// play.", then "Searched N positions in T seconds.". With `show_progress`, rewrites one
// line on `progress` about once a second with the positions searched and the time so far.
// Raising `stop` ends the search with "Stopped after searching N positions in T seconds."
// and the status kSolveInterrupted; `seconds`, when given, is all the time the search may
// take, after which it ends with "No proof within S seconds: searched N positions." and
// the status kSolveOutOfTime; otherwise 0. The proof search runs on `threads` threads.
// With `keeping`, the proof goes on from its file, when there is one (a proof that has ended
// there is told again at once), with the runs so far in the progress line and in a last
// line, "Over all runs: N positions in T seconds.", and is saved there however it ends,
// and every `keeping->every` while it searches, the threads stopped. The proof's table
// takes `table_megabytes` when given (proof_table_bits), else the board's own size; a proof
// file saved with another size is taken up into it.
// Throws WriteError when `out` cannot be written, ProofFileError when the proof file is
// refused (before anything is written) or cannot be saved (once `out` is written).
int solve_empty_board(const Variant& variant, std::ostream& out, std::ostream& progress,
                      bool show_progress, const std::atomic<bool>* stop,
                      std::optional<double> seconds = std::nullopt, int threads = 1,
                      const std::optional<ProofKeeping>& keeping = std::nullopt,
                      std::optional<int> table_megabytes = std::nullopt);

// solve_empty_board on standard output, with progress on standard error when it is a
// terminal, and Ctrl-C (SIGINT) raising the stop flag; with a proof file SIGTERM too, which
// ends with kSolveTerminated. A proof file refused or not saved is said on standard error
// with the status kWrongCommandLine or kCannotWrite, and so is a table larger than the
// machine's memory (kWrongCommandLine). Throws WriteError when standard output
// cannot be written, for the caller to report as every mode of the game does.
int run_solve(const Variant& variant, std::optional<double> seconds, int threads,
              const std::optional<ProofKeeping>& keeping = std::nullopt,
              std::optional<int> table_megabytes = std::nullopt);

// Why a table of `megabytes` cannot be made on a machine of `memory` bytes (none when the
// memory is not known): a line for standard error; none when it can.
std::optional<std::string> table_too_large(int megabytes, std::optional<std::uint64_t> memory);

}  // namespace ttt
