// The parallel path of the file job: the job's thread reads the file into 2 MiB buffers and
// hands each to every worker group; each group's worker feeds its own hashers. A buffer goes
// back to the reader through the buffer pool once every group has hashed it.

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "hasher/bounded_channel.h"
#include "hasher/file_paths.h"
#include "hasher/file_reading.h"
#include "hasher/group_work.h"
#include "hasher/read_buffer.h"
#include "hasher/slices.h"

namespace tarnwick::hasher {
namespace {

constexpr std::size_t parallel_buffer_size = 2'097'152;
// A group channel holds two buffers, so the reader waits when the slowest group is two behind;
// with the pool of four this bounds the buffers alive at any time.
constexpr std::size_t group_channel_capacity = 2;
constexpr std::size_t buffer_pool_capacity = 4;

struct SharedBuffer {
  ReadBuffer memory{parallel_buffer_size};  // zero-filled, page-aligned
  // Groups that have not hashed the current contents yet. The worker that brings it to zero
  // owns the buffer again: its acquire-release decrement orders every group's reads before the
  // buffer goes back to the reader, which writes into it only then.
  std::atomic<std::size_t> groups_left{0};
};
using BufferPtr = std::shared_ptr<SharedBuffer>;

// A filled buffer on its way to one group; shared read-only once sent.
struct Chunk {
  BufferPtr buffer;
  std::size_t length = 0;
};

// Shared by the reader and all workers for one run.
struct RunFlags {
  const CancelToken& token;
  std::atomic<bool> abort{false};        // set by the reader when it gives up (read error)
  std::atomic<std::uint64_t> hashed{0};  // bytes of buffers every group has finished

  bool should_stop() const { return token.is_set() || abort.load(std::memory_order_acquire); }
};

// Takes its channel ends by value: they close as soon as the worker returns, so a reader
// waiting for room in a stopped worker's channel wakes up.
GroupOutcome hash_group(HasherGroup group, Receiver<Chunk> chunks, Sender<BufferPtr> pool, RunFlags& flags) {
  const auto stop = [&] { return flags.should_stop(); };
  while (std::optional<Chunk> chunk = chunks.receive()) {
    const std::span<const std::uint8_t> bytes(chunk->buffer->memory.data(), chunk->length);
    if (!feed_in_slices(bytes, stop, [&](std::span<const std::uint8_t> slice) { feed_group(group, slice); })) {
      return {};
    }
    if (chunk->buffer->groups_left.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      flags.hashed.fetch_add(chunk->length, std::memory_order_release);
      // A buffer the pool does not take (full, or the reader gone) is freed with its last owner.
      pool.try_send(chunk->buffer);
    }
  }
  if (stop()) return {};
  return finalise_group(std::move(group));
}

// The worker threads of one run, one per group, each with its own channel.
class WorkerCrew {
 public:
  WorkerCrew(std::vector<HasherGroup>&& groups, const Sender<BufferPtr>& pool, RunFlags& flags)
      : outcomes_(groups.size()), flags_(flags) {
    threads_.reserve(groups.size());
    channels_.reserve(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      auto [sender, receiver] = make_channel<Chunk>(group_channel_capacity);
      channels_.push_back(std::move(sender));
      // If this throws, the members already built unwind in reverse: the channels close first,
      // so the workers already started finish, and then their threads are joined.
      threads_.push_back(start_worker_thread([this, g, group = std::move(groups[g]), receiver = std::move(receiver),
                                              pool_end = Sender<BufferPtr>(pool)]() mutable {
        run_worker(outcomes_[g],
                   [&] { return hash_group(std::move(group), std::move(receiver), std::move(pool_end), flags_); });
      }));
    }
  }
  WorkerCrew(const WorkerCrew&) = delete;
  WorkerCrew& operator=(const WorkerCrew&) = delete;

  // Leaving early (an exception in the reader): stop the workers rather than let them finish.
  ~WorkerCrew() {
    flags_.abort.store(true, std::memory_order_release);
    channels_.clear();
  }

  // Hands the buffer to every group in group order, waiting while a channel is full. False
  // when a group's worker has stopped and no longer accepts.
  bool deliver(const BufferPtr& buffer, std::size_t length) {
    buffer->groups_left.store(channels_.size(), std::memory_order_relaxed);
    for (Sender<Chunk>& channel : channels_) {
      if (!channel.send(Chunk{buffer, length})) return false;
    }
    return true;
  }

  // The workers finish what is queued and then end.
  void close_channels() { channels_.clear(); }

  // Closes the channels, waits for every worker in group order, and hands over their outcomes.
  std::vector<GroupOutcome> finish() {
    close_channels();
    for (std::jthread& thread : threads_) thread.join();
    return std::move(outcomes_);
  }

 private:
  // Declared in this order so that destruction closes the channels before joining the threads,
  // and keeps the outcomes alive until the threads have ended.
  std::vector<GroupOutcome> outcomes_;
  RunFlags& flags_;
  std::vector<std::jthread> threads_;
  std::vector<Sender<Chunk>> channels_;
};

}  // namespace

PathOutcome hash_file_in_parallel(const FileRun& run, std::vector<AlgorithmHasher> hashers, std::size_t group_count) {
  const std::size_t hasher_count = hashers.size();
  RunFlags flags{run.token};
  auto [pool_end, pool] = make_channel<BufferPtr>(buffer_pool_capacity);
  WorkerCrew crew(partition_hashers(std::move(hashers), group_count), pool_end, flags);
  // The reader keeps no sending end, so the pool reports when every worker has ended.
  pool_end.disconnect();

  std::uint64_t read = 0;
  std::uint64_t reported = 0;  // the hashed count of the last progress message
  MonotonicClock::time_point last_progress = run.clock.now();
  bool stopped = run.token.is_set();
  std::optional<JobError> failed_read;

  // A progress message when the hashed count has grown (and, unless `any_time`, 50 ms have
  // passed since the last one). bytesProcessed lags behind the bytes read.
  const auto report_growth = [&](bool any_time) {
    const MonotonicClock::time_point now = run.clock.now();
    const std::uint64_t hashed = flags.hashed.load(std::memory_order_acquire);
    if (hashed <= reported || (!any_time && now - last_progress < progress_interval)) return;
    // Also right when the file has grown since its metadata was read.
    const std::uint64_t total = std::max({run.expected_size, read, hashed});
    run.send({hashed, total, percentage_while_hashing(hashed, total)});
    reported = hashed;
    last_progress = now;
  };

  bool end_of_file = false;
  while (!stopped && !end_of_file) {
    BufferPtr buffer = pool.try_receive().value_or(nullptr);
    if (!buffer) buffer = std::make_shared<SharedBuffer>();

    const FillResult fill = fill_buffer(run.os, run.fd, buffer->memory.bytes());
    if (fill.error != 0) {
      flags.abort.store(true, std::memory_order_release);
      failed_read = read_error(fill.error);
      break;
    }
    if (fill.filled == 0) {
      end_of_file = true;
      break;
    }
    if (!crew.deliver(buffer, fill.filled)) {
      stopped = true;
      break;
    }
    read = add_saturating(read, fill.filled);
    report_growth(false);
    stopped = run.token.is_set();
  }

  if (end_of_file) {
    crew.close_channels();
    // Report progress while the workers drain their queues; the pool ends once they all have.
    stopped = run.token.is_set();
    while (!stopped) {
      Delivery<BufferPtr> returned = pool.receive_for(progress_interval);
      if (returned.status == ReceiveStatus::disconnected) break;
      returned.item.reset();  // nothing more to read into it
      report_growth(returned.status == ReceiveStatus::timed_out);
      stopped = run.token.is_set();
    }
  }

  std::vector<GroupOutcome> outcomes = crew.finish();
  for (const GroupOutcome& outcome : outcomes) {
    if (outcome.end == GroupOutcome::End::failed) return JobError{worker_failed_text};
  }
  if (failed_read) return std::move(*failed_read);
  const bool all_finished = std::all_of(outcomes.begin(), outcomes.end(), [](const GroupOutcome& outcome) {
    return outcome.end == GroupOutcome::End::finished;
  });
  if (stopped || !all_finished || run.token.is_set()) return JobCancelled{};

  run.send({read, read, 100.0});
  return PathCompleted{results_in_slots(std::move(outcomes), hasher_count), read};
}

}  // namespace tarnwick::hasher
