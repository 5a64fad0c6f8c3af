/*
 * GoogleTest calls these overloads to describe a value in a failed expectation. It finds them by
 * argument-dependent lookup, so they must stay in the namespace of the records they print.
 */
#pragma once
// How test failures show the engine's records.

#include <ostream>

#include "hasher/file_progress.h"
#include "hasher/hash_result.h"
#include "hasher/job_outcome.h"

namespace tarnwick::hasher {

inline void PrintTo(const HashResult& result, std::ostream* out) { *out << result.type << ' ' << result.hash; }
// A record of 10, 100 and 10.0 prints as "10 of 100 bytes, 10%".
inline void PrintTo(const FileHashProgress& p, std::ostream* out) {
  *out << p.bytes_processed << " of " << p.total_bytes << " bytes, " << p.percentage << "%";
}
inline void PrintTo(const JobCancelled&, std::ostream* out) { *out << "cancelled"; }
inline void PrintTo(const JobError& error, std::ostream* out) { *out << "error \"" << error.message << '"'; }
inline void PrintTo(const JobFailed& failed, std::ostream* out) { *out << "failed \"" << failed.description << '"'; }
// Only the number of hashes appears, so two outcomes differing in one hash print alike.
inline void PrintTo(const TextHashes& completed, std::ostream* out) {
  *out << "completed with " << completed.hashes.size() << " hashes";
}
inline void PrintTo(const FileHashes& completed, std::ostream* out) {
  *out << "completed with " << completed.hashes.size() << " hashes, " << completed.total_bytes << " bytes, "
       << completed.elapsed_ms << " ms";
}

}  // namespace tarnwick::hasher
