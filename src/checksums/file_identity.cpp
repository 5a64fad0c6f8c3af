/*
 * Turns a file's status, or failing that its path text, into a key for comparing files.
 */
#include "checksums/file_identity.h"

#include <filesystem>
#include <system_error>

#include "platform/utf8_path.h"

namespace tarnwick::checksums {

std::string normal_path(const std::string& path) {
  std::error_code failed;
  const std::filesystem::path absolute = std::filesystem::absolute(platform::path_from_utf8(path), failed);
  if (failed) return path;
  // Works on the text alone: "a/./b" becomes "a/b", but symbolic links stay unresolved.
  return platform::generic_utf8_from_path(absolute.lexically_normal());
}

bool has_identity(const platform::FileStatus& status) { return status.device != 0 || status.inode != 0; }

bool same_file(const platform::FileStatus& a, const platform::FileStatus& b) {
  // Checking `a` is enough, since equal numbers give `b` an identity too.
  return has_identity(a) && a.device == b.device && a.inode == b.inode;
}

FileKey file_key(const std::string& path, const platform::FileStatus* status) {
  // The path stays empty so that two spellings of one file compare equal.
  if (status != nullptr && has_identity(*status)) return {status->device, status->inode, {}};
  return {0, 0, normal_path(path)};
}

}  // namespace tarnwick::checksums
