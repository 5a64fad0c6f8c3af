#pragma once
// Finding the published hash of a file beside it: a sidecar ("NAME.sha256", "NAME.md5"...) or a
// list ("SHA256SUMS", "CHECKSUM"...) in the file's own folder, and only there, with an entry for
// the file. Every candidate by name is tried in turn, each read up to the lists' own limit
// (max_list_bytes), regular files only; candidates without an entry for the file are passed
// over. The work is bounded as a whole, as it runs for every file chosen and nothing stops it:
// at most max_candidates_read files read, max_lookup_bytes bytes in all.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hasher/catalogue.h"
#include "platform/os.h"

namespace tarnwick::checksums {

// Every name a folder can hold for one file (12 sidecars and 16 list names) and a few dozen
// release lists.
inline constexpr std::size_t max_candidates_read = 64;
// Two lists at the reader's limit: one large list of other files ahead of the right one still
// leaves room for it. Read and parsed from the page cache in well under a second.
inline constexpr std::uint64_t max_lookup_bytes = std::uint64_t{128} << 20;

struct ExpectedHash {
  std::vector<hasher::Algorithm> algorithms;  // one, or several when only the length tells
  std::string hash;                           // lower-case hexadecimal
  std::string source;                         // the file name of the sidecar or list
};

// Sidecars first (in the order of their extensions below), then lists by name; the first entry
// naming the file wins. Unreadable candidates, and those larger than the lists' limit or than
// what is left of max_lookup_bytes, are passed over unread.
std::optional<ExpectedHash> find_expected_hash(platform::Os& os, const std::string& file_path);

// The names in a folder listing that may hold the hash of `file_name`, best first.
std::vector<std::string> expected_hash_candidates(const std::string& file_name,
                                                  const std::vector<platform::DirectoryEntry>& folder);

}  // namespace tarnwick::checksums
