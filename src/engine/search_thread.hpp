// A search run on a thread of its own, so that the keys, the signals and the network are
// looked after while it runs, and a stop flag that ends it early.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace ttt {

class SearchThread {
 public:
  // Starts `search` on a thread that takes no signal: they all go to the threads that
  // wait for them. `search` is handed the flag that asks it to stop.
  explicit SearchThread(std::function<void(const std::atomic<bool>& stop)> search);
  SearchThread(const SearchThread&) = delete;
  SearchThread& operator=(const SearchThread&) = delete;
  SearchThread(SearchThread&&) = delete;
  SearchThread& operator=(SearchThread&&) = delete;
  // Asks the search to stop, if it still runs, and waits for it.
  ~SearchThread();

  // Waits up to `time` for the search to end; true once it has.
  bool wait_for(std::chrono::milliseconds time);
  // Waits for the search to end, and throws what it threw.
  void join();

 private:
  std::function<void(const std::atomic<bool>&)> search_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace ttt
