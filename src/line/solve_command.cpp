#include "solve_command.hpp"

#ifdef _WIN32
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "console.hpp"
#include "exit_status.hpp"
#include "proof_file.hpp"
#include "solver.hpp"

namespace ttt {

namespace {

using Clock = std::chrono::steady_clock;

// Raised by the signal handler (SIGINT, and SIGTERM with a proof file), which can reach
// nothing but globals; `interrupting` is the signal that raised it.
std::atomic<bool> interrupted{false};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)
std::atomic<int> interrupting{0};      // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void on_interrupt(int signal) {
  interrupting.store(signal);
  interrupted.store(true);
}

// Ctrl-C raises `interrupted` for as long as it lives, and so does SIGTERM when `terminate`
// is watched too; the handlers before are put back however the solve ends, a write error
// included.
class InterruptWatch {
 public:
  explicit InterruptWatch(bool terminate)
      : previous_(watch(SIGINT)), previous_terminate_(terminate ? watch(SIGTERM) : nullptr) {}
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  InterruptWatch(InterruptWatch&&) = delete;
  InterruptWatch& operator=(InterruptWatch&&) = delete;
  ~InterruptWatch() {
    if (previous_terminate_ != nullptr) {
      static_cast<void>(std::signal(SIGTERM, previous_terminate_));
    }
    static_cast<void>(std::signal(SIGINT, previous_));
  }

 private:
  using Handler = void (*)(int);

  // Lowers the flag, then lets `signal` raise it; the handler it replaces.
  static Handler watch(int signal) {
    interrupted.store(false);
    interrupting.store(0);
    return std::signal(signal, on_interrupt);
  }

  Handler previous_;
  Handler previous_terminate_;
};

bool error_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

// The machine's memory in bytes, where the system tells it.
std::optional<std::uint64_t> machine_memory() {
#ifdef _WIN32
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status) == 0) {
    return std::nullopt;
  }
  return status.ullTotalPhys;
#else
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_bytes = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_bytes <= 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_bytes);
#endif
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string fixed(double value, int decimals) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(decimals);
  text << value;
  return text.str();
}

using Count = std::string (*)(std::uint64_t);

std::string exact(std::uint64_t count) { return std::to_string(count); }

// `count` in at most six characters: exact below a million, beyond it three significant
// digits and a suffix (1234567 is 1.23M, 18446744073709551615 is 18.4E).
std::string shortened(std::uint64_t count) {
  constexpr std::uint64_t kMillion = 1'000'000;
  if (count < kMillion) {
    return exact(count);
  }
  constexpr std::array<char, 5> kSuffixes{'M', 'G', 'T', 'P', 'E'};
  constexpr double kStep = 1000.0;
  // The largest value that three digits still show without rounding up to kStep.
  constexpr double kLargestShown = 999.5;
  double value = static_cast<double>(count) / static_cast<double>(kMillion);
  std::size_t suffix = 0;
  while (value >= kLargestShown && suffix + 1 < kSuffixes.size()) {
    value /= kStep;
    ++suffix;
  }
  // Below these, two and one decimals still round to no more than three digits.
  constexpr double kTwoDecimalsBelow = 9.995;
  constexpr double kOneDecimalBelow = 99.95;
  const int decimals = value < kTwoDecimalsBelow ? 2 : value < kOneDecimalBelow ? 1 : 0;
  return fixed(value, decimals) + kSuffixes.at(suffix);
}

// `a + b`, or the most a count holds when that is more.
std::uint64_t sum(std::uint64_t a, std::uint64_t b) {
  return a + b < a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// How a progress line tells the runs of a proof taken up again: this run's and all the
// runs' numbers, or all the runs' alone.
enum class Runs { this_one, this_one_and_all, all };

// The progress line with its numbers written by `count`, for the runs `runs` after the
// runs before this one, `earlier`.
std::string progress_text(const ProofProgress& progress, double seconds, Count count, Runs runs,
                          const EarlierRuns& earlier) {
  const std::string all = count(sum(progress.positions, earlier.positions));
  const std::string all_seconds = fixed(seconds + earlier.seconds, 0);
  std::string text =
      runs == Runs::all
          ? "Searched " + all + " positions, " + all_seconds + " s in all runs"
          : "Searched " + count(progress.positions) + " positions, " + fixed(seconds, 0) + " s";
  if (runs == Runs::this_one_and_all) {
    text += " (all runs: " + all + ", " + all_seconds + " s)";
  }
  if (progress.question != nullptr) {
    text += std::string("; ") + progress.question + "? proof " + count(progress.proof) +
            ", disproof " + count(progress.disproof);
  }
  return text;
}

const char* verdict(Outcome outcome) {
  switch (outcome) {
    case Outcome::x_wins:
      return "X wins with perfect play.";
    case Outcome::o_wins:
      return "O wins with perfect play.";
    case Outcome::draw:
      break;
  }
  return "Draw with perfect play.";
}

// What the progress line needs from inside the search.
struct Progress {
  std::ostream* stream = nullptr;
  Clock::time_point start;
  std::size_t width = 0;     // of the line last written, to blank what a shorter one leaves
  std::uint64_t before = 0;  // positions of this run's searches before the one going on
  std::optional<EarlierRuns> earlier{};  // when the proof was taken up from a file
};

void show(const ProofProgress& now, void* context) {
  auto& progress = *static_cast<Progress*>(context);
  ProofProgress run = now;
  run.positions = sum(run.positions, progress.before);
  const double seconds = seconds_since(progress.start);
  const std::string line = progress.earlier ? progress_line(run, seconds, *progress.earlier)
                                            : progress_line(run, seconds);
  const std::size_t blank = progress.width > line.size() ? progress.width - line.size() : 0;
  *progress.stream << '\r' << line << std::string(blank, ' ') << std::flush;
  progress.width = line.size();
}

void clear(const Progress& progress) {
  if (progress.width > 0) {
    *progress.stream << '\r' << std::string(progress.width, ' ') << '\r' << std::flush;
  }
}

// Seconds as given: 3, 0.5, 12.25, without trailing zeros.
std::string shortest(double seconds) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << seconds;
  return text.str();
}

// The first of the progress line's forms that fits kProgressColumns: with exact numbers,
// then shortened ones; for a proof taken up again, this run's and all the runs' numbers,
// then all the runs' alone. Whatever is still too wide is cut off.
std::string line_of(const ProofProgress& progress, double seconds,
                    const std::optional<EarlierRuns>& earlier) {
  const Runs runs = earlier ? Runs::this_one_and_all : Runs::this_one;
  const EarlierRuns before = earlier.value_or(EarlierRuns{});
  std::string text = progress_text(progress, seconds, exact, runs, before);
  if (text.size() > kProgressColumns) {
    text = progress_text(progress, seconds, shortened, runs, before);
  }
  if (text.size() > kProgressColumns && earlier) {
    text = progress_text(progress, seconds, shortened, Runs::all, before);
  }
  if (text.size() > kProgressColumns) {
    text.resize(kProgressColumns);
  }
  return text;
}

// Where a solve keeps its proof, and what the file said when the solve began.
struct Keeper {
  const ProofKeeping* keeping = nullptr;
  ProofState state{};  // as saved last, the runs before this one in positions and milliseconds
  EarlierRuns earlier{};
};

// Saves the proof of `solver` as it stands after this run's `proof` in `seconds`.
void save(const Keeper& keeper, Solver& solver, const Proof& proof, double seconds) {
  ProofState state = keeper.state;
  state.question = solver.proof_question();
  state.outcome = proof.outcome;
  state.positions = sum(keeper.earlier.positions, proof.positions);
  constexpr double kMilliseconds = 1000;
  state.milliseconds =
      static_cast<std::uint64_t>((keeper.earlier.seconds + seconds) * kMilliseconds);
  save_proof(keeper.keeping->path, state, solver.proof_table());
}

// The proof of the empty board within `budget`, in stretches that each end at the next save
// when `keeper` saves so often, the proof saved after each and taken up where it stopped.
// Its positions are this run's.
Proof searched(Solver& solver, const Budget& budget, Progress& shown, bool show_progress,
               Keeper* keeper) {
  Proof proof;
  for (;;) {
    Budget stretch = budget;
    bool last = true;
    if (keeper != nullptr && keeper->keeping->every) {
      const Clock::time_point save_at = Clock::now() + *keeper->keeping->every;
      if (!budget.deadline || save_at < *budget.deadline) {
        stretch.deadline = save_at;
        last = false;
      }
    }
    const Proof part = solver.solve(Position{}, stretch, show_progress ? show : nullptr, &shown);
    proof = {part.outcome, sum(proof.positions, part.positions)};
    shown.before = proof.positions;
    if (proof.outcome || last || (budget.stop != nullptr && budget.stop->load())) {
      return proof;
    }
    try {
      save(*keeper, solver, proof, seconds_since(shown.start));
    } catch (const ProofFileError&) {
      clear(shown);
      throw;
    }
    solver.resume_question(solver.proof_question());
  }
}

}  // namespace

std::string progress_line(const ProofProgress& progress, double seconds) {
  return line_of(progress, seconds, std::nullopt);
}

std::string progress_line(const ProofProgress& progress, double seconds,
                          const EarlierRuns& earlier) {
  return line_of(progress, seconds, earlier);
}

int solve_empty_board(const Variant& variant, std::ostream& out, std::ostream& progress,
                      bool show_progress, const std::atomic<bool>* stop,
                      std::optional<double> seconds, int threads,
                      const std::optional<ProofKeeping>& keeping,
                      std::optional<int> table_megabytes) {
  Progress shown{&progress, Clock::now()};
  Solver solver(variant, true, threads);
  if (table_megabytes) {
    solver.size_proof_table(proof_table_bits(static_cast<std::uint64_t>(*table_megabytes)));
  }
  Keeper keeper{keeping ? &*keeping : nullptr, ProofState{variant, {}, 0, std::nullopt, 0, 0}};
  std::optional<ProofState> saved;
  if (keeping) {
    saved = load_proof(keeping->path, keeper.state, solver.proof_table());
  }
  if (saved) {
    keeper.state = *saved;
    constexpr double kMilliseconds = 1000;
    keeper.earlier = {saved->positions, static_cast<double>(saved->milliseconds) / kMilliseconds};
    shown.earlier = keeper.earlier;
    solver.resume_question(saved->question);
  }
  Budget budget;
  budget.stop = stop;
  if (seconds) {
    budget.deadline = shown.start + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(*seconds));
  }
  const bool ended_before = saved && saved->outcome;
  const Proof proof =
      ended_before ? Proof{saved->outcome, 0}
                   : searched(solver, budget, shown, show_progress, keeping ? &keeper : nullptr);
  clear(shown);
  const double took_seconds = seconds_since(shown.start);
  std::optional<std::string> unsaved;  // why the proof could not be saved
  if (keeping && !ended_before) {
    try {
      save(keeper, solver, proof, took_seconds);
    } catch (const ProofFileError& error) {
      unsaved = error.what();
    }
  }
  const std::string took =
      std::to_string(proof.positions) + " positions in " + fixed(took_seconds, 2) + " seconds.\n";
  // A failed write leaves its reason in errno; none left from the search must pass for it.
  errno = 0;
  const bool out_of_time = !proof.outcome && (stop == nullptr || !stop->load());
  if (proof.outcome) {
    out << verdict(*proof.outcome) << '\n' << "Searched " << took;
  } else if (out_of_time) {
    out << "No proof within " << shortest(*seconds) << " seconds: searched " << proof.positions
        << " positions.\n";
  } else {
    out << "Stopped after searching " << took;
  }
  if (saved) {
    out << "Over all runs: " << sum(keeper.earlier.positions, proof.positions) << " positions in "
        << fixed(keeper.earlier.seconds + (ended_before ? 0 : took_seconds), 2) << " seconds.\n";
  }
  flush_output(out);
  if (unsaved) {
    throw ProofFileError(ProofFileError::Kind::unwritable, *unsaved);
  }
  if (proof.outcome) {
    return kSolved;
  }
  return out_of_time ? kSolveOutOfTime : kSolveInterrupted;
}

std::optional<std::string> table_too_large(int megabytes, std::optional<std::uint64_t> memory) {
  constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;
  if (!memory || static_cast<std::uint64_t>(megabytes) * kMegabyte <= *memory) {
    return std::nullopt;
  }
  return "--table=" + std::to_string(megabytes) + " is more than this machine's memory (" +
         std::to_string(*memory / kMegabyte) + " megabytes)";
}

int run_solve(const Variant& variant, std::optional<double> seconds, int threads,
              const std::optional<ProofKeeping>& keeping, std::optional<int> table_megabytes) {
  if (table_megabytes) {
    if (const auto refused = table_too_large(*table_megabytes, machine_memory())) {
      std::cerr << "tictactoe: " << *refused << '\n' << std::flush;
      return kWrongCommandLine;
    }
  }
  const InterruptWatch watch(keeping.has_value());
  try {
    const int status = solve_empty_board(variant, std::cout, std::cerr, error_is_terminal(),
                                         &interrupted, seconds, threads, keeping, table_megabytes);
    return status == kSolveInterrupted && interrupting.load() == SIGTERM ? kSolveTerminated
                                                                         : status;
  } catch (const ProofFileError& error) {
    std::cerr << "tictactoe: " << error.what() << '\n' << std::flush;
    return error.kind() == ProofFileError::Kind::unreadable ? kWrongCommandLine : kCannotWrite;
  }
}

}  // namespace ttt
