/*
 * Builds the enabled hashers and feeds them the text slice by slice, either all on the calling
 * thread or in groups with one worker each. Both routes ask the cancel token before each slice and
 * again after the last, so hashes come back only if it was still clear then. Exceptions caught on
 * the calling thread become JobFailed.
 */
#include "hasher/text_job.h"

#include <cstdint>
#include <exception>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/group_work.h"
#include "hasher/path_choice.h"
#include "hasher/slices.h"

namespace tarnwick::hasher {
namespace {

using Bytes = std::span<const std::uint8_t>;

TextJobOutcome hash_sequentially(Bytes bytes, std::vector<AlgorithmHasher> hashers, const CancelToken& token) {
  const bool fed = feed_in_slices(bytes, [&] { return token.is_set(); }, [&](Bytes slice) {
    for (AlgorithmHasher& hasher : hashers) hasher.update(slice);
  });
  // The second check catches a cancel during the last slice, and is the only one here for an empty
  // text.
  if (!fed || token.is_set()) return JobCancelled{};
  TextHashes completed;
  completed.hashes.reserve(hashers.size());
  for (AlgorithmHasher& hasher : hashers) completed.hashes.push_back(std::move(hasher).finalise());
  return completed;
}

GroupOutcome hash_group(Bytes bytes, HasherGroup&& group, const CancelToken& token) {
  const auto stop = [&] { return token.is_set(); };
  if (!feed_in_slices(bytes, stop, [&](Bytes slice) { feed_group(group, slice); }) || stop()) return {};
  return finalise_group(std::move(group));
}

TextJobOutcome hash_in_parallel(Bytes bytes, std::vector<AlgorithmHasher> hashers, std::size_t group_count,
                                const CancelToken& token) {
  const std::size_t hasher_count = hashers.size();
  std::vector<HasherGroup> groups = partition_hashers(std::move(hashers), group_count);
  // Sized before the first worker starts and not resized while they run, because each worker
  // writes through a reference to its own element.
  std::vector<GroupOutcome> outcomes(groups.size());
  {
    // If a thread cannot be started, unwinding joins the workers already running.
    std::vector<std::jthread> workers;
    workers.reserve(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      workers.push_back(start_worker_thread([&outcome = outcomes[g], &token, bytes, group = std::move(groups[g])]() mutable {
        run_worker(outcome, [&] { return hash_group(bytes, std::move(group), token); });
      }));
    }
    // Workers write their outcomes without a lock, so the reads below must wait for every join.
    for (std::jthread& worker : workers) worker.join();
  }

  // Failure outranks cancellation: one failed group makes the job JobFailed even if another was
  // cancelled.
  for (const GroupOutcome& outcome : outcomes) {
    if (outcome.end == GroupOutcome::End::failed) return JobFailed{worker_failed_text};
  }
  for (const GroupOutcome& outcome : outcomes) {
    if (outcome.end != GroupOutcome::End::finished) return JobCancelled{};
  }
  if (token.is_set()) return JobCancelled{};
  return TextHashes{results_in_slots(std::move(outcomes), hasher_count)};
}

}  // namespace

TextJobOutcome run_text_job(std::string_view text, const HashOptions& options, const CancelToken& token,
                            unsigned processors) {
  try {
    if (token.is_set()) return JobCancelled{};
    std::vector<AlgorithmHasher> hashers = build_hashers(options);
    if (hashers.empty()) return TextHashes{};

    const Bytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // With 5,000,000 bytes and 2 processors, three hashers of total cost 3 pass the 4,194,303
    // threshold and get two groups; two of total cost 2 stay sequential.
    const PathChoice path = choose_text_path(bytes.size(), hashers.size(), total_cost(hashers), processors);
    if (path.parallel) return hash_in_parallel(bytes, std::move(hashers), path.groups, token);
    return hash_sequentially(bytes, std::move(hashers), token);
  } catch (const std::exception& error) {
    return JobFailed{error.what()};
  }
}

}  // namespace tarnwick::hasher
