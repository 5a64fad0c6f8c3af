#pragma once
// The file job: checks the path, opens the file, reads it once and feeds every chunk to every
// enabled algorithm, on the calling thread for small files or as a reader in front of scoped
// worker threads for large ones, sending progress messages at most every 50 ms.

#include <functional>
#include <string>

#include "hasher/cancel_registry.h"
#include "hasher/file_progress.h"
#include "hasher/hash_options.h"
#include "hasher/job_outcome.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"

namespace tarnwick::hasher {

// Receives each progress record, in order, on the job's thread. Required. Must not throw: a message the channel cannot deliver is the
// sink's to drop, and the calculation goes on.
using ProgressSink = std::function<void(const FileHashProgress&)>;

struct FileJobEnvironment {
  platform::Os& os;       // every file operation of the job goes through it
  MonotonicClock& clock;  // elapsed time and progress spacing; read on the job's thread only
  unsigned processors;    // logical processor count (see logical_processor_count)
  ProgressSink progress;
};

// Blocks until the job and all its workers have ended; the file is closed on every outcome.
// Errors (JobError, each with its code of failures/failure.h but the last): "Failed to open
// file: ...", "Selected path is a directory, not a file", "Selected path is not a regular file",
// "Failed to read file metadata: ...", "Failed to read file: ...", "Hash worker thread
// panicked". Never throws: a failure of the job itself (a worker thread that cannot be started,
// memory running out) comes back as JobFailed.
FileJobOutcome run_file_job(const std::string& path, const HashOptions& options, const CancelToken& token,
                            const FileJobEnvironment& environment);

// The job's error for a file it cannot open: "Failed to open file: " and the system's text, with
// the error as its cause. Also for callers that find a file missing before any job starts.
JobError open_error(platform::SystemError error);

// Hashes what an open descriptor gives until its end, on the calling thread, for a stream that
// cannot be examined or read twice (a pipe on standard input): the sequential path of the file
// job without its checks. Progress records count the bytes read, with the total as read so far.
// Error text: "Failed to read file: ...". The descriptor stays open. Never throws.
FileJobOutcome run_stream_job(int fd, const HashOptions& options, const CancelToken& token,
                              const FileJobEnvironment& environment);

}  // namespace tarnwick::hasher
