#include "checksums/file_collection.h"

#include <algorithm>

#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

using platform::EntryKind;

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || platform::is_separator(folder.back())) return folder + name;
  return folder + platform::separator_after(folder) + name;
}

// Depth first; only real folders are entered, which also keeps the walk out of cycles. The
// caller sorts what it finds.
void walk(platform::Os& os, const std::string& folder, FileCollection& out) {
  std::vector<platform::DirectoryEntry> entries;
  if (const platform::SystemError error = os.list_directory(folder, entries)) {
    out.skipped.push_back({folder, "Failed to read folder: " + platform::error_text(error), false});
    return;
  }
  for (const platform::DirectoryEntry& entry : entries) {
    const std::string path = joined(folder, entry.name);
    switch (entry.kind) {
      case EntryKind::regular:
        out.files.push_back(path);
        break;
      case EntryKind::directory:
        walk(os, path, out);
        break;
      case EntryKind::linked_directory:
        out.skipped.push_back({path, "Symbolic link to a folder, not followed", false});
        break;
      case EntryKind::other:
        out.skipped.push_back({path, "Selected path is not a regular file", false});
        break;
    }
  }
}

}  // namespace

FileCollection collect_files(platform::Os& os, const std::vector<std::string>& inputs, bool recursive) {
  FileCollection out;
  for (const std::string& input : inputs) {
    platform::FileStatus status;
    if (const platform::SystemError error = os.stat_path(input, status)) {
      out.skipped.push_back({input, "Failed to open file: " + platform::error_text(error), true});
    } else if (status.is_directory) {
      if (recursive) {
        // By path bytes, as `sort` in the C locale would: "a-c" before "a/b".
        const std::size_t first = out.files.size();
        walk(os, input, out);
        std::sort(out.files.begin() + static_cast<std::ptrdiff_t>(first), out.files.end());
      } else {
        out.skipped.push_back({input, "Selected path is a directory, not a file", true});
      }
    } else if (status.is_regular) {
      out.files.push_back(input);
    } else {
      out.skipped.push_back({input, "Selected path is not a regular file", true});
    }
  }
  return out;
}

}  // namespace tarnwick::checksums
