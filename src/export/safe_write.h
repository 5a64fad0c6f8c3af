#pragma once
// Writing an export file so that the target is never seen half-written: the content goes to a
// new temporary file beside the target, is flushed to the storage device, and the temporary file
// is renamed over the target, after which the folder is flushed too. On failure the target is
// left as it was and the temporary file is deleted.
//
// Thread-safety: may be called from several threads at once; a process-wide atomic counter and
// the process id keep their temporary names apart, and exclusive creation settles the rest.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "failures/failure.h"
#include "platform/os.h"

namespace tarnwick::exporting {

// Writes `content` to `target`, replacing an existing file. Returns nothing on success, or the
// error: "Failed to export file: " followed by the system's text (export_failed), or "Failed to
// export file: could not create temporary file" when sixteen temporary names in a row were taken
// (export_no_temporary_name).
//
// A file that is replaced keeps its permission bits (read, write and execute for owner, group
// and others; not set-user-ID, set-group-ID or sticky), and the temporary file never allows more
// than they do; a new file gets 0666 less the umask. Owner and group are the writer's.
//
// The temporary file is ".tarnwick-<pid>-<n>.tmp" in the target's folder ("." when the target
// has none), where <n> is the next value of the process-wide counter: at most 54 bytes however
// long the target's name is, well within the 255 that Linux file systems take.
//
// Once the rename has succeeded the export has succeeded: a failure to flush the folder
// afterwards is not reported (the new file is in place; only its surviving a crash in the next
// moments is less certain).
std::optional<failures::Failure> write_file_safely(platform::Os& os, const std::filesystem::path& target,
                                                   std::string_view content);

// The value the next temporary name will take. It starts at 0 and only ever grows.
std::uint64_t peek_temp_counter();

}  // namespace tarnwick::exporting
