// A limit on one search, whichever engine runs it, and a time in seconds as text.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

namespace ttt {

// A deadline, and a flag that a signal handler or another thread may raise to stop the
// search at once.
struct Budget {
  std::optional<std::chrono::steady_clock::time_point> deadline;  // none: no time limit
  const std::atomic<bool>* stop = nullptr;
};

// A time in seconds as the command line gives it, whatever the locale: "2", "0.5".
std::string seconds_text(double seconds);

}  // namespace ttt
