/*
 * Turns a path or an open descriptor into a FileJobOutcome. A path goes through hash_file: checks
 * on the token, the name and the metadata, the open, a second metadata check on the descriptor,
 * then the parallel or the sequential routine. A descriptor goes straight to the sequential one.
 * What either routine returns passes through as_file_outcome, which adds the elapsed time, and
 * both entry points turn a std::exception into JobFailed.
 */
#include "hasher/file_job.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <optional>
#include <utility>

#include "failures/file_errors.h"
#include "hasher/file_paths.h"
#include "hasher/path_choice.h"

namespace tarnwick::hasher {
namespace {

// Check K: only regular files are hashed.
std::optional<JobError> kind_error(const platform::FileStatus& status) {
  if (auto refusal = failures::not_a_regular_file(status)) return JobError{std::move(*refusal)};
  return std::nullopt;
}

// The elapsed time runs from just before the first progress message to the end of the path.
FileJobOutcome as_file_outcome(PathOutcome&& outcome, MonotonicClock& clock, MonotonicClock::time_point start) {
  if (auto* completed = std::get_if<PathCompleted>(&outcome)) {
    const std::chrono::duration<double, std::milli> elapsed = clock.now() - start;
    return FileHashes{std::move(completed->hashes), completed->total_bytes, elapsed.count()};
  }
  if (auto* error = std::get_if<JobError>(&outcome)) return std::move(*error);
  // PathOutcome has three alternatives: neither completed nor an error means cancelled.
  return JobCancelled{};
}

FileJobOutcome hash_file(const std::string& path, const HashOptions& options, const CancelToken& token,
                         const FileJobEnvironment& environment) {
  platform::Os& os = environment.os;
  if (token.is_set()) return JobCancelled{};

  // The system calls take a C string: a name with a NUL in it would silently name another file.
  if (path.find('\0') != std::string::npos) return open_error(EINVAL);

  platform::FileStatus status;
  if (const platform::SystemError error = os.stat_path(path, status)) return open_error(error);
  if (auto error = kind_error(status)) return std::move(*error);

  int fd = -1;
  if (const platform::SystemError error = os.open_read_sequential(path, fd)) return open_error(error);
  // Owns fd from here, so a later return or an exception closes the file.
  platform::FileHandle file(os, fd);

  // The path may have been replaced between the two looks: what counts is the open file.
  if (const platform::SystemError error = os.stat_fd(fd, status)) {
    return JobError{failures::file_metadata_failed(error), error};
  }
  if (auto error = kind_error(status)) return std::move(*error);
  // Taken from the second look, so the path choice and the progress total describe the file that
  // was opened.
  const std::uint64_t size = status.size;

  std::vector<AlgorithmHasher> hashers = build_hashers(options);
  // With nothing enabled the checks and the open have still run, so a bad path fails here too; no
  // byte is read and no progress sent.
  if (hashers.empty()) return FileHashes{{}, size, 0.0};
  if (token.is_set()) return JobCancelled{};

  const MonotonicClock::time_point start = environment.clock.now();
  const FileRun run{os, fd, size, token, environment.clock, environment.progress};
  // An empty file starts at 100.0, since 0 of 0 has no percentage; 10 bytes start at 0.0.
  run.send({0, size, size == 0 ? 100.0 : 0.0});

  // Decided first, because either call below takes the hashers away.
  const PathChoice choice = choose_file_path(size, hashers, environment.processors);
  PathOutcome outcome = choice.parallel ? hash_file_in_parallel(run, std::move(hashers), choice.groups)
                                        : hash_file_sequentially(run, std::move(hashers));
  return as_file_outcome(std::move(outcome), environment.clock, start);
}

}  // namespace

JobError open_error(platform::SystemError error) { return JobError{failures::file_open_failed(error), error}; }

JobError read_error(platform::SystemError error) { return JobError{failures::file_read_failed(error), error}; }

FileJobOutcome run_file_job(const std::string& path, const HashOptions& options, const CancelToken& token,
                            const FileJobEnvironment& environment) {
  try {
    return hash_file(path, options, token, environment);
  } catch (const std::exception& error) {
    return JobFailed{error.what()};
  }
}

FileJobOutcome run_stream_job(int fd, const HashOptions& options, const CancelToken& token,
                              const FileJobEnvironment& environment) {
  try {
    const MonotonicClock::time_point start = environment.clock.now();
    // With an expected size of 0 the read buffer gets its smallest size, 65,536 bytes, and max(0,
    // read) makes the total equal the bytes read.
    const FileRun run{environment.os, fd, 0, token, environment.clock, environment.progress};
    return as_file_outcome(hash_file_sequentially(run, build_hashers(options)), environment.clock, start);
  } catch (const std::exception& error) {
    return JobFailed{error.what()};
  }
}

}  // namespace tarnwick::hasher
