#include "checksums/file_batch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "hasher/file_job.h"

namespace tarnwick::checksums {
namespace {

class Batch {
 public:
  Batch(const std::vector<BatchFile>& files, const hasher::CancelToken& token, const BatchEnvironment& environment,
        const FileDone& file_done, std::size_t workers)
      : files_(files), token_(token), environment_(environment), file_done_(file_done), in_flight_(workers) {
    for (const BatchFile& file : files_) progress_.bytes_total += file.size;
    progress_.files_total = files_.size();
    last_report_ = environment_.clock.now();
  }

  // Takes files until none is left or the token is set. `slot` is this worker's own place for
  // the file it is hashing and its bytes so far.
  void work(std::size_t slot) {
    for (;;) {
      if (token_.is_set() || failed()) return;
      const std::size_t index = next_.fetch_add(1, std::memory_order_relaxed);
      if (index >= files_.size()) return;
      const BatchFile& file = files_[index];
      if (file.skip_with) {
        finish(index, *file.skip_with, slot);
        continue;
      }
      // Alone, a file may use every processor; beside others, each keeps to one.
      const unsigned processors = files_.size() == 1 ? environment_.processors : 1;
      const hasher::FileJobEnvironment job_environment{
          environment_.os, environment_.clock, processors,
          [this, slot, index](const hasher::FileHashProgress& progress) { note_bytes(slot, index, progress); }};
      const hasher::FileJobOutcome outcome = hasher::run_file_job(file.path, file.algorithms, token_, job_environment);
      if (std::holds_alternative<hasher::JobCancelled>(outcome)) {
        stopped_.store(true, std::memory_order_relaxed);
        return;
      }
      finish(index, outcome, slot);
    }
  }

  void fail(const std::string& description) {
    std::lock_guard lock(mutex_);
    if (!failure_) failure_ = description;
    failed_.store(true, std::memory_order_relaxed);
  }

  BatchOutcome outcome() {
    std::lock_guard lock(mutex_);
    if (failure_) return hasher::JobFailed{*failure_};
    if (done_ < files_.size() || stopped_.load(std::memory_order_relaxed)) return hasher::JobCancelled{};
    report(true);
    return std::monostate{};
  }

 private:
  bool failed() const { return failed_.load(std::memory_order_relaxed); }

  void finish(std::size_t index, const hasher::FileJobOutcome& outcome, std::size_t slot) {
    std::lock_guard lock(mutex_);
    in_flight_[slot] = {};
    finished_bytes_ += files_[index].size;
    ++done_;
    file_done_(index, outcome);
    report(false);
  }

  void note_bytes(std::size_t slot, std::size_t index, const hasher::FileHashProgress& progress) {
    std::lock_guard lock(mutex_);
    in_flight_[slot] = {true, ActiveFile{index, progress.bytes_processed, progress.total_bytes}};
    report(false);
  }

  // Called with the mutex held.
  void report(bool always) {
    if (!environment_.progress) return;
    const auto now = environment_.clock.now();
    if (!always && now - last_report_ < hasher::progress_interval) return;
    std::uint64_t bytes = finished_bytes_;
    progress_.active.clear();
    for (const InFlight& part : in_flight_) {
      if (!part.reading) continue;
      bytes += part.file.bytes_done;
      progress_.active.push_back(part.file);
    }
    std::sort(progress_.active.begin(), progress_.active.end(),
              [](const ActiveFile& a, const ActiveFile& b) { return a.index < b.index; });
    // Files that grew since they were first seen must not push the count past the total.
    progress_.bytes_done = std::min(bytes, progress_.bytes_total);
    progress_.files_done = done_;
    environment_.progress(progress_);
    last_report_ = now;
  }

  const std::vector<BatchFile>& files_;
  const hasher::CancelToken& token_;
  const BatchEnvironment& environment_;
  const FileDone& file_done_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> failed_{false};

  // What one worker's job has read of its file so far.
  struct InFlight {
    bool reading = false;
    ActiveFile file;
  };

  std::mutex mutex_;  // guards everything below
  std::size_t done_ = 0;
  std::vector<InFlight> in_flight_;  // one per worker
  std::uint64_t finished_bytes_ = 0;
  BatchProgress progress_;
  hasher::MonotonicClock::time_point last_report_;
  std::optional<std::string> failure_;
};

// An exception must not escape a worker thread; it fails the batch instead.
void run_worker(Batch& batch, std::size_t slot) noexcept {
  try {
    batch.work(slot);
  } catch (const std::exception& error) {
    batch.fail(error.what());
  } catch (...) {
    batch.fail("unknown error");
  }
}

}  // namespace

BatchOutcome hash_file_batch(const std::vector<BatchFile>& files, const hasher::CancelToken& token,
                             const BatchEnvironment& environment, const FileDone& file_done) {
  try {
    const std::size_t workers = std::clamp<std::size_t>(environment.processors, 1, std::max<std::size_t>(1, files.size()));
    Batch batch(files, token, environment, file_done, workers);
    {
      // The calling thread is the first worker; a thread that cannot be started leaves its
      // share to the others.
      std::vector<std::jthread> helpers;
      for (std::size_t slot = 1; slot < workers; ++slot) {
        try {
          helpers.emplace_back([&batch, slot] { run_worker(batch, slot); });
        } catch (const std::system_error&) {
          break;
        }
      }
      run_worker(batch, 0);
    }
    return batch.outcome();
  } catch (const std::exception& error) {
    return hasher::JobFailed{error.what()};
  }
}

}  // namespace tarnwick::checksums
