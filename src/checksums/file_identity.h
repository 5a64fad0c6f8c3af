#pragma once
// Telling files apart whatever path reached them: by device and inode where the system tells
// them, else by the absolute path with "." and ".." taken out.

#include <cstdint>
#include <string>
#include <tuple>

#include "platform/os.h"

namespace tarnwick::checksums {

// The absolute path with "." and ".." taken out, or the path as given when it cannot be made
// absolute.
std::string normal_path(const std::string& path);

// Whether the status tells which file it is (device and inode not both 0).
bool has_identity(const platform::FileStatus& status);

// The same file: both statuses tell their identity, and it is the same.
bool same_file(const platform::FileStatus& a, const platform::FileStatus& b);

// Equal for two paths of one file: its device and inode when its status tells them, else its
// normal path (also for a path without a status: one that is not there).
struct FileKey {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string path;  // the normal path, when the identity is not known

  friend bool operator<(const FileKey& a, const FileKey& b) {
    return std::tie(a.device, a.inode, a.path) < std::tie(b.device, b.inode, b.path);
  }
  friend bool operator==(const FileKey& a, const FileKey& b) {
    return a.device == b.device && a.inode == b.inode && a.path == b.path;
  }
};

// `status` is that of `path`, or null when it has none.
FileKey file_key(const std::string& path, const platform::FileStatus* status);

}  // namespace tarnwick::checksums
