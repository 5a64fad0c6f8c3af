#pragma once
// A pool of threads for blocking jobs (hashing, dialogs, file writing). By default a job never
// waits for another: when no thread is idle, a new one starts, so a calculation that is still
// winding down after its cancellation cannot delay the next one. A pool made with a thread limit
// queues the jobs beyond it instead: for jobs that only wait (on the main thread, say), where a
// thread each would let a burst of calls leave a thread and its stack per call behind. Idle
// threads end after a while.
//
// Thread-safety: submit() may be called from any thread. The destructor waits for every job, and
// for every thread to end: a thread's own storage (OpenSSL keeps some per thread) is freed after
// its last job, and a process that ended before that would have it counted as a leak.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnwick::app {

class BlockingPool {
 public:
  static constexpr std::size_t unlimited = static_cast<std::size_t>(-1);

  explicit BlockingPool(std::chrono::milliseconds idle_timeout = std::chrono::seconds(10),
                        std::size_t max_threads = unlimited);
  ~BlockingPool();
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Runs the job on a pool thread. Throws std::system_error when no thread can be started.
  void submit(std::function<void()> job);

 private:
  using Threads = std::list<std::thread>;

  void worker_loop(Threads::iterator self);
  // Joins the threads that have left worker_loop. Called with the lock held; they take it no more.
  void join_ended();

  std::chrono::milliseconds idle_timeout_;
  std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable all_done_;
  std::deque<std::function<void()>> queue_;
  std::size_t idle_ = 0;
  std::size_t running_ = 0;  // threads that have not yet left worker_loop
  Threads threads_;          // every thread not yet joined; those that have left it are in ended_
  Threads ended_;
  bool stopping_ = false;
};

}  // namespace tarnwick::app
