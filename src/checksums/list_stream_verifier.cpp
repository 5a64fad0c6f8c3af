#include "checksums/list_stream_verifier.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "checksums/file_batch.h"
#include "checksums/file_identity.h"
#include "hasher/file_job.h"

namespace tarnwick::checksums {
namespace {

// A window that has filled up takes new lines again once it is this much below its bounds, so
// that lines are read, and their entries planned together, a thousand at a time.
constexpr std::size_t refill_lines = stream_window_lines / 4;
constexpr std::size_t refill_bytes = stream_window_bytes / 4;

// The most jobs a worker takes at a time, when many are queued.
constexpr std::size_t max_jobs_taken = 16;

// What a line holds in the window, roughly: its strings and, for an entry, its result's path.
std::size_t weight(const ListLine& line) {
  constexpr std::size_t fixed = 256;
  if (const auto* entry = std::get_if<ListEntry>(&line)) return fixed + 2 * entry->name.size() + entry->expected.size();
  if (const auto* bad = std::get_if<BadLine>(&line)) return fixed + bad->text.size() + bad->reason.size();
  return fixed;
}

class StreamVerification {
 public:
  StreamVerification(ListLineSource& list, const std::string& base_folder, const hasher::CancelToken& token,
                     const StreamEnvironment& environment)
      : list_(list),
        base_folder_(base_folder),
        token_(token),
        environment_(environment),
        slot_bytes_(std::max(1u, environment.processors) + 1),
        slot_jobs_(slot_bytes_.size()) {
    last_report_ = environment_.clock.now();
  }

  StreamOutcome run() {
    std::vector<std::jthread> workers;
    try {
      for (std::size_t slot = 0; slot + 1 < slot_bytes_.size(); ++slot) {
        try {
          workers.emplace_back([this, slot] { work(slot, true); });
        } catch (const std::system_error&) {
          break;  // the threads that did start share the work; none: the reader does it
        }
      }
      {
        std::lock_guard lock(mutex_);
        workers_ = workers.size();
      }
      read_and_plan();
    } catch (const std::exception& error) {
      fail(error.what());
    }
    {
      std::lock_guard lock(mutex_);
      reading_done_ = true;
    }
    work_ready_.notify_all();
    if (workers_ == 0) work(slot_bytes_.size() - 1, false);
    workers.clear();  // joins them
    hand_on(true);

    std::lock_guard lock(mutex_);
    if (failure_) return hasher::JobFailed{*failure_};
    if (cancelled_) return hasher::JobCancelled{};
    if (read_error_) return std::move(*read_error_);
    return std::monostate{};
  }

 private:
  // A line read and not yet handed on.
  struct Line {
    ListLine line;
    std::optional<EntryResult> result;  // an entry's, once known
    bool known = false;
  };

  // One distinct file of the lines planned together, and the lines of its entries.
  struct Job {
    BatchFile file;
    std::vector<std::uint64_t> lines;  // sequence numbers, in list order
  };

  // The calling thread: reads the list, plans each read's entries, and hands them to the
  // workers; waits while the window is full.
  void read_and_plan() {
    for (;;) {
      while (std::optional<ListLine> line = list_.next_line()) {
        add(std::move(*line));
        if (next_sequence_ % 1024 == 0 && token_.is_set()) return cancel();
        if (lines_in_window() >= stream_window_lines || held_bytes() >= stream_window_bytes) {
          publish();
          if (!wait_for_room()) return;
        }
      }
      publish();
      if (list_.ended() || stopping()) return;
      auto read = list_.read_more(token_);
      if (std::holds_alternative<hasher::JobCancelled>(read)) return cancel();
      if (auto* error = std::get_if<ListReadError>(&read)) {
        std::lock_guard lock(mutex_);
        read_error_ = std::move(*error);
        return;
      }
    }
  }

  std::size_t lines_in_window() const { return static_cast<std::size_t>(next_sequence_ - first_seen_); }
  std::size_t held_bytes() const { return held_seen_ + pending_bytes_; }

  // Into the lines of the next publication; an entry joins the job of its file there, or
  // starts one after a look at the file (its identity, its size, whether it is there).
  void add(ListLine&& line) {
    const std::uint64_t sequence = next_sequence_++;
    pending_bytes_ += weight(line);
    auto* entry = std::get_if<ListEntry>(&line);
    if (entry == nullptr) {
      pending_.push_back(Line{std::move(line), std::nullopt, true});
      return;
    }
    std::string path = resolve_entry_path(base_folder_, entry->name);
    auto spelled = by_path_.find(path);
    if (spelled == by_path_.end()) {
      platform::FileStatus status;
      const platform::SystemError error = environment_.os.stat_path(path, status);
      const auto [file, fresh] = by_file_.try_emplace(file_key(path, error == 0 ? &status : nullptr), nullptr);
      if (fresh) {
        auto job = std::make_unique<Job>();
        job->file.path = path;
        if (error == ENOENT) job->file.skip_with = hasher::open_error(error);
        if (error == 0 && status.is_regular) job->file.size = status.size;
        file->second = job.get();
        pending_jobs_.push_back(std::move(job));
      }
      spelled = by_path_.emplace(std::move(path), file->second).first;
    }
    Job& job = *spelled->second;
    for (hasher::Algorithm algorithm : entry->candidates) job.file.algorithms.set(algorithm);
    job.lines.push_back(sequence);
    pending_.push_back(Line{std::move(line), std::nullopt, false});
  }

  // Puts the planned lines into the window and their jobs before the workers; the entries of
  // a file found missing are known at once.
  void publish() {
    if (pending_.empty()) return;
    std::size_t queued = 0;
    {
      std::lock_guard lock(mutex_);
      for (Line& line : pending_) window_.push_back(std::move(line));
      published_end_ = next_sequence_;
      held_bytes_ += pending_bytes_;
      for (std::unique_ptr<Job>& job : pending_jobs_) {
        bytes_total_ += job->file.size;
        if (job->file.skip_with) {
          record(*job, *job->file.skip_with);
        } else {
          queue_.push_back(std::move(job));
          ++queued;
        }
      }
      first_seen_ = first_ - in_hand_;
      held_seen_ = held_bytes_;
    }
    pending_.clear();
    pending_jobs_.clear();
    pending_bytes_ = 0;
    by_path_.clear();
    by_file_.clear();
    if (queued == 1) {
      work_ready_.notify_one();
    } else if (queued > 1) {
      work_ready_.notify_all();
    }
    if (workers_ == 0) work(slot_bytes_.size() - 1, false);
    hand_on(false);
  }

  // False when the verification stops.
  bool wait_for_room() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return stopping_ || has_room(); });
    first_seen_ = first_ - in_hand_;
    held_seen_ = held_bytes_;
    return !stopping_;
  }

  // Called with the mutex held.
  bool has_room() const {
    const std::uint64_t held = published_end_ - first_ + in_hand_;
    return held + refill_lines <= stream_window_lines && held_bytes_ + refill_bytes <= stream_window_bytes;
  }

  // Takes jobs until none is left and the list is read (or, with `wait` false, until none is
  // queued), or the verification stops. The jobs are taken a few at a time, and their lines
  // recorded together, so that the workers meet at the lock once for several small files.
  void work(std::size_t slot, bool wait) noexcept {
    try {
      std::vector<std::unique_ptr<Job>> taken;
      std::vector<hasher::FileJobOutcome> outcomes;
      std::unique_lock lock(mutex_);
      for (;;) {
        if (wait) work_ready_.wait(lock, [&] { return stopping_ || !queue_.empty() || reading_done_; });
        if (stopping_ || queue_.empty()) return;
        const std::size_t count = std::clamp<std::size_t>(queue_.size() / (2 * std::max<std::size_t>(workers_, 1)), 1,
                                                          max_jobs_taken);
        for (std::size_t i = 0; i < count; ++i) {
          taken.push_back(std::move(queue_.front()));
          queue_.pop_front();
        }
        // Alone, a file may use every processor; beside others, each keeps to one.
        const unsigned processors = queue_.empty() && running_ == 0 && count == 1 ? environment_.processors : 1;
        running_ += count;
        lock.unlock();

        for (const std::unique_ptr<Job>& job : taken) {
          slot_bytes_[slot].store(0, std::memory_order_relaxed);
          slot_jobs_[slot].store(job.get(), std::memory_order_release);
          outcomes.push_back(hash(*job, slot, processors));
          // Cleared before the lock is taken again: under it, a job a slot names is alive.
          slot_jobs_[slot].store(nullptr, std::memory_order_release);
          if (std::holds_alternative<hasher::JobCancelled>(outcomes.back())) return cancel();
        }

        lock.lock();
        running_ -= count;
        slot_bytes_[slot].store(0, std::memory_order_relaxed);
        for (std::size_t i = 0; i < count; ++i) {
          bytes_finished_ += taken[i]->file.size;
          record(*taken[i], outcomes[i]);
        }
        taken.clear();
        outcomes.clear();
        hand_on(lock, false);
      }
    } catch (const std::exception& error) {
      fail(error.what());
    } catch (...) {
      fail("unknown error");
    }
  }

  hasher::FileJobOutcome hash(const Job& job, std::size_t slot, unsigned processors) {
    const hasher::FileJobEnvironment job_environment{
        environment_.os, environment_.clock, processors, [this, slot](const hasher::FileHashProgress& progress) {
          slot_bytes_[slot].store(progress.bytes_processed, std::memory_order_relaxed);
          // Only a file that takes a while reports between its first and last records.
          if (progress.bytes_processed != 0 && progress.bytes_processed < progress.total_bytes) hand_on(false);
        }};
    return hasher::run_file_job(job.file.path, job.file.algorithms, token_, job_environment);
  }

  // Called with the mutex held.
  void record(const Job& job, const hasher::FileJobOutcome& outcome) {
    for (const std::uint64_t sequence : job.lines) {
      Line& line = window_[static_cast<std::size_t>(sequence - first_)];
      line.result = judge_entry(std::get<ListEntry>(line.line), job.file.path, outcome);
      line.known = true;
    }
  }

  void hand_on(bool last) noexcept {
    std::unique_lock lock(mutex_);
    hand_on(lock, last);
  }

  // Hands on the lines that are known from the front of the window, and the progress when it
  // is due (`last`: the final report), from whichever thread gets here first; the others leave
  // their lines to it. Called with `lock` held, which it releases while it calls out and holds
  // again when it returns.
  void hand_on(std::unique_lock<std::mutex>& lock, bool last) noexcept {
    if (handing_on_) {
      // The thread handing on reports for this one once it is back from its callbacks: a file read
      // while they run would otherwise be in no report.
      report_wanted_ = true;
      return;
    }
    handing_on_ = true;
    std::vector<Line>& ready = ready_;
    bool reported = false;
    try {
      for (;;) {
        if (stopping_) break;
        std::size_t ready_bytes = 0;
        while (!window_.empty() && window_.front().known) {
          ready_bytes += weight(window_.front().line);
          ready.push_back(std::move(window_.front()));
          window_.pop_front();
          ++first_;
        }
        // One report a call at most, and one more each time another thread asked for one: a
        // clock that runs fast must not keep the loop reporting.
        std::optional<StreamProgress> report;
        if (!reported || report_wanted_) {
          report_wanted_ = false;
          report = due_progress(last && window_.empty() && reading_done_);
        }
        if (ready.empty() && !report) break;
        reported = reported || report.has_value();
        // The lines being handed on are still held: the window takes new ones once they are gone.
        in_hand_ = ready.size();
        lock.unlock();
        for (const Line& line : ready) {
          if (environment_.line_done) environment_.line_done(line.line, line.result ? &*line.result : nullptr);
        }
        if (report) environment_.progress(*report);
        ready.clear();
        last = false;
        lock.lock();
        in_hand_ = 0;
        held_bytes_ -= ready_bytes;
        if (has_room()) room_.notify_one();
      }
    } catch (const std::exception& error) {
      if (!lock.owns_lock()) lock.lock();
      stop_with(error.what());
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      stop_with("unknown error");
    }
    ready.clear();
    handing_on_ = false;
  }

  // Called with the mutex held: the progress to report now, if any.
  std::optional<StreamProgress> due_progress(bool always) {
    if (!environment_.progress) return std::nullopt;
    const auto now = environment_.clock.now();
    if (!always && now - last_report_ < hasher::progress_interval) return std::nullopt;
    last_report_ = now;
    StreamProgress progress{0, bytes_total_, reading_done_ && !read_error_, {}};
    std::uint64_t bytes = bytes_finished_;
    for (std::size_t slot = 0; slot < slot_jobs_.size(); ++slot) {
      // Each slot's bytes read once, after its job: the workers go on reading meanwhile, and
      // what a report says of a file must be within the bytes it counts.
      const Job* job = slot_jobs_[slot].load(std::memory_order_acquire);
      const std::uint64_t read = slot_bytes_[slot].load(std::memory_order_relaxed);
      bytes += read;
      if (job == nullptr) continue;
      const std::uint64_t done = std::min(read, job->file.size);
      for (const std::uint64_t sequence : job->lines) progress.active.push_back({sequence, done, job->file.size});
    }
    // Files that grew since they were first seen must not push the count past the total.
    progress.bytes_done = std::min(bytes, bytes_total_);
    std::sort(progress.active.begin(), progress.active.end(),
              [](const ActiveLine& a, const ActiveLine& b) { return a.sequence < b.sequence; });
    return progress;
  }

  bool stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  void cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
      stopping_ = true;
    }
    wake_everyone();
  }

  void fail(const std::string& description) {
    {
      std::lock_guard lock(mutex_);
      stop_with(description);
    }
    wake_everyone();
  }

  // Called with the mutex held.
  void stop_with(const std::string& description) {
    if (!failure_) failure_ = description;
    stopping_ = true;
    room_.notify_all();
    work_ready_.notify_all();
  }

  void wake_everyone() {
    room_.notify_all();
    work_ready_.notify_all();
  }

  ListLineSource& list_;
  const std::string& base_folder_;
  const hasher::CancelToken& token_;
  const StreamEnvironment& environment_;

  // The reader's own: the lines planned since the last publication.
  std::vector<Line> pending_;
  std::vector<std::unique_ptr<Job>> pending_jobs_;
  std::unordered_map<std::string, Job*> by_path_;
  std::map<FileKey, Job*> by_file_;
  std::size_t pending_bytes_ = 0;
  std::uint64_t next_sequence_ = 0;  // of the next line read
  std::uint64_t first_seen_ = 0;     // the first line held, and held_bytes_, when the reader last looked
  std::size_t held_seen_ = 0;

  // What a worker's job has read of its file so far; the last slot is the reader's, for when
  // no worker thread could start.
  std::vector<std::atomic<std::uint64_t>> slot_bytes_;
  // The job each slot's worker is hashing; null between jobs.
  std::vector<std::atomic<const Job*>> slot_jobs_;

  std::mutex mutex_;  // guards everything below (workers_ is the reader's to read without it)
  std::size_t workers_ = 0;  // the threads that started
  std::condition_variable work_ready_;  // jobs were queued, the list was read, or the verification stops
  std::condition_variable room_;  // the window has room again, or the verification stops
  std::deque<Line> window_;  // in list order, from the line numbered first_
  std::uint64_t first_ = 0;
  std::uint64_t published_end_ = 0;  // the number of the line after the window's last
  std::size_t in_hand_ = 0;  // lines out of the window, being handed on
  std::size_t held_bytes_ = 0;  // the weight of the lines in the window and in hand
  std::deque<std::unique_ptr<Job>> queue_;
  std::size_t running_ = 0;
  bool reading_done_ = false;  // no job will come any more
  bool handing_on_ = false;
  bool report_wanted_ = false;  // by a thread that found another handing on
  // The lines being handed on, by the one thread that hands them on: kept, so that the threads
  // take turns with one buffer rather than each growing its own.
  std::vector<Line> ready_;
  bool stopping_ = false;
  bool cancelled_ = false;
  std::optional<std::string> failure_;
  std::optional<ListReadError> read_error_;
  std::uint64_t bytes_total_ = 0;
  std::uint64_t bytes_finished_ = 0;
  hasher::MonotonicClock::time_point last_report_;
};

}  // namespace

StreamOutcome verify_list_stream(ListLineSource& list, const std::string& base_folder, const hasher::CancelToken& token,
                                 const StreamEnvironment& environment) {
  try {
    StreamVerification verification(list, base_folder, token, environment);
    return verification.run();
  } catch (const std::exception& error) {
    return hasher::JobFailed{error.what()};
  }
}

}  // namespace tarnwick::checksums
