#pragma once
// The file calculation's progress record. The commands turn it into their channel message
// (wire/answers.h); the command-line tool draws it on the terminal.

#include <cstdint>

namespace tarnwick::hasher {

struct FileHashProgress {
  std::uint64_t bytes_processed = 0;
  std::uint64_t total_bytes = 0;
  double percentage = 0.0;

  friend bool operator==(const FileHashProgress&, const FileHashProgress&) = default;
};

// The percentage of a message sent while hashing: 100 * done / total, never above 99.9 (only
// the last message of a completed calculation says 100.0).
double percentage_while_hashing(std::uint64_t done, std::uint64_t total);

}  // namespace tarnwick::hasher
