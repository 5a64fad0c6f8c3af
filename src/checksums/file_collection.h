#pragma once
// The files a new checksum list covers: the files named, and with `recursive` every regular file
// under the folders named (those of each folder in the order of their path bytes). Folders reached
// through symbolic links are not entered; special files (FIFOs, sockets, devices) and dangling
// links are skipped and reported. Picks that overlap are merged, so that no folder entry is listed
// twice: the same folder twice, a folder and a folder or a file in it, the same file by two
// spellings ("a/./b" and "a/b", or through a link to its folder). Two names of one file (a hard
// link, a link to a file) are two entries and both listed, as `sha256sum *` lists them.

#include <cstddef>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "failures/failure.h"
#include "hasher/cancel_registry.h"
#include "hasher/job_outcome.h"
#include "hasher/monotonic_clock.h"
#include "platform/os.h"

namespace tarnwick::checksums {

struct SkippedPath {
  std::string path;
  // "Selected path is a directory, not a file", "Symbolic link to a folder, not followed", ...
  failures::Failure reason;
  bool named = false;  // one of the inputs itself (an error), not a path found in a folder (a notice)
  bool unread_folder = false;  // a folder found that could not be read (an error): its files are missing
};

struct FileCollection {
  std::vector<std::string> files;  // paths as given, with "/" and the names below them appended
  std::vector<SkippedPath> skipped;
};

// A missing or unreadable input, or a folder without `recursive`, is skipped with the file job's
// text ("Failed to open file: ...", "Selected path is a directory, not a file"); the walk goes on.
FileCollection collect_files(platform::Os& os, const std::vector<std::string>& inputs, bool recursive);

struct CollectEnvironment {
  hasher::MonotonicClock& clock;
  // The regular files found so far, at most every 50 ms while the folders are walked.
  std::function<void(std::size_t files_found)> progress;
};

// The same, looking at the token before each input and each folder: JobCancelled once it is set.
using CollectOutcome = std::variant<FileCollection, hasher::JobCancelled>;

CollectOutcome collect_files(platform::Os& os, const std::vector<std::string>& inputs, bool recursive,
                             const hasher::CancelToken& token, const CollectEnvironment& environment);

}  // namespace tarnwick::checksums
