#pragma once
// The files a new checksum list covers: the files named, and with `recursive` every regular file
// under the folders named (those of each folder in the order of their path bytes). Folders reached through symbolic
// links are not entered; special files (FIFOs, sockets, devices) and dangling links are skipped
// and reported.

#include <string>
#include <vector>

#include "platform/os.h"

namespace tarnwick::checksums {

struct SkippedPath {
  std::string path;
  std::string reason;  // "Selected path is a directory, not a file", "Symbolic link to a folder, not followed", ...
  bool named = false;  // one of the inputs itself (an error), not a path found in a folder (a notice)
};

struct FileCollection {
  std::vector<std::string> files;  // paths as given, with "/" and the names below them appended
  std::vector<SkippedPath> skipped;
};

// A missing or unreadable input, or a folder without `recursive`, is skipped with the file job's
// text ("Failed to open file: ...", "Selected path is a directory, not a file"); the walk goes on.
FileCollection collect_files(platform::Os& os, const std::vector<std::string>& inputs, bool recursive);

}  // namespace tarnwick::checksums
