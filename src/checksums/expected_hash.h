#pragma once
// Finding the published hash of a file beside it: a sidecar ("NAME.sha256", "NAME.md5"...) or a
// list ("SHA256SUMS", "CHECKSUM"...) in the file's own folder, and only there, with an entry for
// the file. Reads little: at most max_candidates files of at most max_candidate_bytes each,
// regular files only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hasher/catalogue.h"
#include "platform/os.h"

namespace tarnwick::checksums {

inline constexpr std::size_t max_candidates = 8;
inline constexpr std::uint64_t max_candidate_bytes = std::uint64_t{1} << 20;

struct ExpectedHash {
  std::vector<hasher::Algorithm> algorithms;  // one, or several when only the length tells
  std::string hash;                           // lower-case hexadecimal
  std::string source;                         // the file name of the sidecar or list
};

// Sidecars first (in the order of their extensions below), then lists by name; the first entry
// naming the file wins. Unreadable or oversized candidates are passed over.
std::optional<ExpectedHash> find_expected_hash(platform::Os& os, const std::string& file_path);

// The names in a folder listing that may hold the hash of `file_name`, best first, at most
// max_candidates of them.
std::vector<std::string> expected_hash_candidates(const std::string& file_name,
                                                  const std::vector<platform::DirectoryEntry>& folder);

}  // namespace tarnwick::checksums
