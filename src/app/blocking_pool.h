#pragma once
// A pool of threads for blocking jobs (hashing, dialogs, file writing). A job never waits for
// another: when no thread is idle, a new one starts, so a calculation that is still winding down
// after its cancellation cannot delay the next one. Idle threads end after a while.
//
// Thread-safety: submit() may be called from any thread. The destructor waits for every job.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick::app {

class BlockingPool {
 public:
  explicit BlockingPool(std::chrono::milliseconds idle_timeout = std::chrono::seconds(10));
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Runs the job on a pool thread. Throws std::system_error when no thread can be started.
  void submit(std::function<void()> job);

 private:
  void worker_loop();

  std::chrono::milliseconds idle_timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable all_done_;
  std::deque<std::function<void()>> queue_;
  std::size_t idle_ = 0;
  std::size_t running_ = 0;  // threads that have not yet left worker_loop
  bool stopping_ = false;
};

}  // namespace tarnwick::app
