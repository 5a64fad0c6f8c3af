/*
 * Runs one input through the hasher's file, stream or text job and hands back a single outcome
 * type, so callers treat all inputs alike. File and stream jobs report to the caller's meter as
 * they read; a text has no meter. Callers should ask interrupted() before outcome_error_text(),
 * whose text is empty for a cancelled job as well as for a finished one.
 */
#include "cli/input_hashing.h"

#include <unistd.h>

#include "hasher/file_job.h"
#include "hasher/job_outcome.h"
#include "hasher/path_choice.h"
#include "hasher/text_job.h"
#include "platform/process.h"

namespace tarnwick::cli {

namespace {

// The file job's environment with its progress on the meter; `sized` when the total is known.
hasher::FileJobEnvironment meter_environment(ProgressMeter& meter, bool sized) {
  platform::Os& os = platform::interruptible_os();
  // The callback holds the meter by reference, so the meter must outlive the job.
  return {os, hasher::steady_clock_source(), hasher::logical_processor_count(os),
          [&meter, sized](const hasher::FileHashProgress& progress) {
            meter.update(progress.bytes_processed, sized ? progress.total_bytes : 0, sized);
          }};
}

}  // namespace

hasher::FileJobOutcome hash_path(const std::string& path, const hasher::HashOptions& algorithms,
                                 const hasher::CancelToken& token, ProgressMeter& meter) {
  return hasher::run_file_job(path, algorithms, token, meter_environment(meter, true));
}

hasher::FileJobOutcome hash_standard_input(const hasher::HashOptions& algorithms, const hasher::CancelToken& token,
                                           ProgressMeter& meter) {
  platform::Os& os = platform::interruptible_os();
  platform::FileStatus status;
  std::uint64_t offset = 0;
  // A failed call also falls back to the stream. With 6 bytes already consumed the offset is 6,
  // and opening by path could start again at byte 0 and hash them too.
  if (os.stat_fd(STDIN_FILENO, status) != 0 || !status.is_regular || os.read_offset(STDIN_FILENO, offset) != 0 ||
      offset != 0) {
    return hasher::run_stream_job(STDIN_FILENO, algorithms, token, meter_environment(meter, false));
  }
  return hash_path("/dev/stdin", algorithms, token, meter);
}

hasher::FileJobOutcome hash_text(const std::string& text, const hasher::HashOptions& algorithms,
                                 const hasher::CancelToken& token) {
  const unsigned processors = hasher::logical_processor_count(platform::interruptible_os());
  auto outcome = hasher::run_text_job(text, algorithms, token, processors);
  if (auto* done = std::get_if<hasher::TextHashes>(&outcome)) {
    return hasher::FileHashes{std::move(done->hashes), text.size(), 0.0};
  }
  // Whatever is neither hashes nor a failure counts as cancelled.
  if (auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return *failed;
  return hasher::JobCancelled{};
}

bool interrupted(const hasher::FileJobOutcome& outcome, const hasher::CancelToken& token) {
  if (std::holds_alternative<hasher::JobCancelled>(outcome)) return true;
  // Finished hashes stand even if the token was set meanwhile.
  return !std::holds_alternative<hasher::FileHashes>(outcome) && token.is_set();
}

std::string outcome_error_text(const hasher::FileJobOutcome& outcome) {
  if (const auto* error = std::get_if<hasher::JobError>(&outcome)) return error->message;
  if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return hasher::hash_task_failed(*failed);
  return {};
}

}  // namespace tarnwick::cli
