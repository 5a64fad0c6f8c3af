#pragma once
// Writing an export file so that the target is never seen half-written: the content goes to a
// new temporary file beside the target, is flushed to the storage device, and the temporary file
// is renamed over the target. On failure the target is left as it was and the temporary file is
// deleted.
//
// Thread-safety: may be called from several threads at once; a process-wide atomic counter and
// the process id keep their temporary names apart, and exclusive creation settles the rest.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os.h"

namespace tarnwick::exporting {

// Writes `content` to `target`, replacing an existing file. Returns nothing on success, or the
// error text: "Failed to export file: " followed by the system's text, or "Failed to export
// file: could not create temporary file" when sixteen temporary names in a row were taken.
//
// The temporary file is ".<name>.tmp.<pid>.<n>" in the target's folder ("." when the target has
// none), where <name> is the target's file name ("export" when it has none or it is not valid
// UTF-8) and <n> the next value of the process-wide counter.
std::optional<std::string> write_file_safely(platform::Os& os, const std::filesystem::path& target,
                                             std::string_view content);

// The value the next temporary name will take. It starts at 0 and only ever grows.
std::uint64_t peek_temp_counter();

}  // namespace tarnwick::exporting
