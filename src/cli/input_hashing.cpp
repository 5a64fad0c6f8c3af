#include "cli/input_hashing.h"

#include <unistd.h>

#include "cli/stream_hash.h"
#include "hasher/file_job.h"
#include "hasher/job_outcome.h"
#include "hasher/path_choice.h"
#include "hasher/text_job.h"

namespace tarnwick::cli {

hasher::FileJobOutcome hash_path(const std::string& path, const hasher::HashOptions& algorithms,
                                 const hasher::CancelToken& token, ProgressMeter& meter) {
  platform::Os& os = platform::system_os();
  const hasher::FileJobEnvironment environment{
      os, hasher::steady_clock_source(), hasher::logical_processor_count(os),
      [&](const hasher::FileHashProgress& progress) { meter.update(progress.bytes_processed, progress.total_bytes, true); }};
  return hasher::run_file_job(path, algorithms, token, environment);
}

hasher::FileJobOutcome hash_standard_input(const hasher::HashOptions& algorithms, const hasher::CancelToken& token,
                                           ProgressMeter& meter) {
  platform::Os& os = platform::system_os();
  platform::FileStatus status;
  std::uint64_t offset = 0;
  if (os.stat_fd(STDIN_FILENO, status) != 0 || !status.is_regular || os.read_offset(STDIN_FILENO, offset) != 0 ||
      offset != 0) {
    return hash_stream(os, STDIN_FILENO, algorithms, token, [&](std::uint64_t done) { meter.update(done, 0, false); });
  }
  return hash_path("/dev/stdin", algorithms, token, meter);
}

hasher::FileJobOutcome hash_text(const std::string& text, const hasher::HashOptions& algorithms,
                                 const hasher::CancelToken& token) {
  const unsigned processors = hasher::logical_processor_count(platform::system_os());
  auto outcome = hasher::run_text_job(text, algorithms, token, processors);
  if (auto* done = std::get_if<hasher::TextHashes>(&outcome)) {
    return hasher::FileHashes{std::move(done->hashes), text.size(), 0.0};
  }
  if (auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return *failed;
  return hasher::JobCancelled{};
}

std::string outcome_error_text(const hasher::FileJobOutcome& outcome) {
  if (const auto* error = std::get_if<hasher::JobError>(&outcome)) return error->message;
  if (const auto* failed = std::get_if<hasher::JobFailed>(&outcome)) return hasher::hash_task_failed(*failed);
  return {};
}

}  // namespace tarnwick::cli
