#pragma once
// Hashing many files with the engine's file job: workers on all processors take the files in
// turn, each file once, with the algorithms it asks for. Shared by list verification and list
// writing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"
#include "hasher/job_outcome.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"

namespace tarnwick::checksums {

struct BatchFile {
  std::string path;
  hasher::HashOptions algorithms;
  std::uint64_t size = 0;  // as first seen, for the progress total
  // Not hashed: handed on at once as this error (a file known to be missing).
  std::optional<hasher::JobError> skip_with;
};

// A file whose job is reading it at the moment of a progress report.
struct ActiveFile {
  std::size_t index = 0;         // into the batch's files
  std::uint64_t bytes_done = 0;  // read and hashed so far
  std::uint64_t bytes_total = 0;  // its size when its job opened it
};

struct BatchProgress {
  std::uint64_t bytes_done = 0;  // never above bytes_total
  std::uint64_t bytes_total = 0;
  std::size_t files_done = 0;
  std::size_t files_total = 0;
  // The files being read, by index, each from its job's first progress record to its end;
  // empty when none is.
  std::vector<ActiveFile> active;
};

struct BatchEnvironment {
  platform::Os& os;
  hasher::MonotonicClock& clock;  // read from several threads at once
  unsigned processors;
  // At most every 50 ms, and once at the end of a completed batch.
  std::function<void(const BatchProgress&)> progress;
};

// Called once per file that ended (never for one the token stopped), from whichever worker
// hashed it. It and `progress` are called under one lock, so neither needs its own.
using FileDone = std::function<void(std::size_t index, const hasher::FileJobOutcome&)>;

// Ends when every file is done (std::monostate), or as JobCancelled when the token stopped a
// file or kept one from starting, or as JobFailed when a worker failed (memory ran out, or a
// callback threw). Never throws.
using BatchOutcome = std::variant<std::monostate, hasher::JobCancelled, hasher::JobFailed>;

BatchOutcome hash_file_batch(const std::vector<BatchFile>& files, const hasher::CancelToken& token,
                             const BatchEnvironment& environment, const FileDone& file_done);

}  // namespace tarnwick::checksums
