#pragma once
// Hashing a stream that cannot be examined or read twice, such as a pipe on standard input.

#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"
#include "hasher/job_outcome.h"
#include "platform/os.h"

#include <functional>

namespace tarnwick::cli {

// Reads `fd` to its end in 2 MiB reads, feeding every chunk to every enabled algorithm in
// 64 KiB slices on the calling thread, and calls `progress(bytes_so_far)` after each read.
// Errors: "Failed to read file: " + the system's text.
hasher::FileJobOutcome hash_stream(platform::Os& os, int fd, const hasher::HashOptions& options,
                                   const hasher::CancelToken& token,
                                   const std::function<void(std::uint64_t)>& progress);

}  // namespace tarnwick::cli
