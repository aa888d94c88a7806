/*
 * Runs a callable on its own thread from construction on, keeping any exception it throws for join
 * to rethrow, while wait_for watches a flag set at the end.
 */
#include "search_thread.hpp"

#include <utility>

#ifndef _WIN32
#include <csignal>
#endif

namespace ttt {

SearchThread::SearchThread(std::function<void(const std::atomic<bool>& stop)> search)
    : search_(std::move(search)) {
  const auto run = [this] {
    try {
      search_(stop_);
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Under the mutex, so that wait_for cannot see done_ false and then miss the notification
    // before it sleeps.
    const std::lock_guard lock(mutex_);
    done_ = true;
    ended_.notify_all();
  };
#ifdef _WIN32
  thread_ = std::thread(run);
#else
  // The new thread inherits the signal mask: every signal blocked while it is made.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread_ = std::thread(run);
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
}

SearchThread::~SearchThread() {
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

bool SearchThread::wait_for(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, time, [this] { return done_; });
}

void SearchThread::join() {
  if (thread_.joinable()) {
    thread_.join();
  }
  // The join above makes the thread's write visible without the lock; emptying failure_ keeps a
  // second call from throwing again.
  if (failure_) {
    std::rethrow_exception(std::exchange(failure_, nullptr));
  }
}

}  // namespace ttt
