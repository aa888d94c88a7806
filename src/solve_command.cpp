#include "solve_command.hpp"

#ifdef _WIN32
#include <io.h>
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
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "console.hpp"
#include "solver.hpp"

namespace ttt {

namespace {

using Clock = std::chrono::steady_clock;

// Raised by the SIGINT handler, which can reach nothing but a global.
std::atomic<bool> interrupted{false};  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

extern "C" void on_interrupt(int /*signal*/) { interrupted.store(true); }

// Ctrl-C raises `interrupted` for as long as it lives; the handler before is put back
// however the solve ends, a write error included.
class InterruptWatch {
 public:
  InterruptWatch() : previous_(watch()) {}
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;
  InterruptWatch(InterruptWatch&&) = delete;
  InterruptWatch& operator=(InterruptWatch&&) = delete;
  ~InterruptWatch() { static_cast<void>(std::signal(SIGINT, previous_)); }

 private:
  using Handler = void (*)(int);

  // Lowers the flag, then lets Ctrl-C raise it; the handler it replaces.
  static Handler watch() {
    interrupted.store(false);
    return std::signal(SIGINT, on_interrupt);
  }

  Handler previous_;
};

bool error_is_terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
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

// The progress line with its numbers written by `count`.
std::string progress_text(const ProofProgress& progress, double seconds, Count count) {
  std::string text =
      "Searched " + count(progress.positions) + " positions, " + fixed(seconds, 0) + " s";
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
  std::size_t width = 0;  // of the line last written, to blank what a shorter one leaves
};

void show(const ProofProgress& now, void* context) {
  auto& progress = *static_cast<Progress*>(context);
  const std::string line = progress_line(now, seconds_since(progress.start));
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

}  // namespace

std::string progress_line(const ProofProgress& progress, double seconds) {
  std::string text = progress_text(progress, seconds, exact);
  if (text.size() > kProgressColumns) {
    text = progress_text(progress, seconds, shortened);
  }
  if (text.size() > kProgressColumns) {
    text.resize(kProgressColumns);
  }
  return text;
}

int solve_empty_board(const Variant& variant, std::ostream& out, std::ostream& progress,
                      bool show_progress, const std::atomic<bool>* stop,
                      std::optional<double> seconds, int threads) {
  Progress shown{&progress, Clock::now()};
  Solver solver(variant, true, threads);
  Budget budget;
  budget.stop = stop;
  if (seconds) {
    budget.deadline = shown.start + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(*seconds));
  }
  const Proof proof = solver.solve(Position{}, budget, show_progress ? show : nullptr, &shown);
  clear(shown);
  const std::string took = std::to_string(proof.positions) + " positions in " +
                           fixed(seconds_since(shown.start), 2) + " seconds.\n";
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
  flush_output(out);
  if (proof.outcome) {
    return 0;
  }
  return out_of_time ? kSolveOutOfTime : kSolveInterrupted;
}

int run_solve(const Variant& variant, std::optional<double> seconds, int threads) {
  const InterruptWatch watch;
  return solve_empty_board(variant, std::cout, std::cerr, error_is_terminal(), &interrupted,
                           seconds, threads);
}

}  // namespace ttt
