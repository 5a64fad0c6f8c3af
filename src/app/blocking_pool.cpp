#include "app/blocking_pool.h"

namespace tarnwick::app {

BlockingPool::BlockingPool(std::chrono::milliseconds idle_timeout, std::size_t max_threads)
    : idle_timeout_(idle_timeout), max_threads_(max_threads == 0 ? 1 : max_threads) {}

BlockingPool::~BlockingPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  all_done_.wait(lock, [this] { return running_ == 0; });
  join_ended();
}

void BlockingPool::join_ended() {
  for (std::thread& thread : ended_) thread.join();
  ended_.clear();
}

void BlockingPool::submit(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(job));
  if (idle_ >= queue_.size()) {
    wake_.notify_one();
    return;
  }
  // At the limit, a thread that finishes its job takes the next one.
  if (running_ >= max_threads_) {
    wake_.notify_one();
    return;
  }
  // An idle thread ends on its own; it is joined at the next submit or by the destructor.
  join_ended();
  const Threads::iterator slot = threads_.emplace(threads_.end());
  try {
    *slot = std::thread(&BlockingPool::worker_loop, this, slot);
  } catch (...) {
    threads_.erase(slot);
    queue_.pop_back();
    throw;
  }
  ++running_;
}

void BlockingPool::worker_loop(Threads::iterator self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool has_work = wake_.wait_for(lock, idle_timeout_, [this] { return !queue_.empty() || stopping_; });
    --idle_;
    if (queue_.empty()) {
      if (stopping_ || !has_work) break;
      continue;
    }
    auto job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    job();  // jobs catch their own exceptions: each answers its call
    lock.lock();
  }
  ended_.splice(ended_.end(), threads_, self);
  if (--running_ == 0) all_done_.notify_all();
}

}  // namespace tarnwick::app
