#pragma once
// How a text or file job ends. The commands turn these into their answers (see wire/answers.h).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "failures/failure.h"
#include "hasher/hash_result.h"
#include "platform/system_error.h"

namespace tarnwick::hasher {

// The token was set at one of the job's checks (or the id was refused before the job began).
struct JobCancelled {};

// The job ended with an error that the command answers unchanged, e.g. "Failed to read file:
// Input/output error" (file_read_failed), and the system's error behind it when there was one
// (ENOENT: the file is not there).
struct JobError : failures::Failure {
  platform::SystemError cause{};
};

// The job itself failed (a worker thread could not be started, memory ran out...). The command
// answers "Hash task failed: " followed by the description (hash_task_failed).
struct JobFailed {
  std::string description;
};

inline constexpr const char* hash_task_failed_prefix = "Hash task failed: ";

inline std::string hash_task_failed(const JobFailed& failed) { return hash_task_failed_prefix + failed.description; }

struct TextHashes {
  std::vector<HashResult> hashes;  // result order
};

struct FileHashes {
  std::vector<HashResult> hashes;  // result order
  std::uint64_t total_bytes = 0;   // bytes read and hashed; the metadata size when nothing is enabled
  double elapsed_ms = 0.0;         // 0.0 when nothing is enabled
};

using TextJobOutcome = std::variant<TextHashes, JobCancelled, JobFailed>;
using FileJobOutcome = std::variant<FileHashes, JobCancelled, JobError, JobFailed>;

// What a parallel worker that failed makes of its job.
inline constexpr const char* worker_failed_text = "Hash worker thread panicked";

}  // namespace tarnwick::hasher
