#pragma once
// Telling a checksum list from any other file handed to the program (by the desktop, or on its
// command line), without reading more than its beginning.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os.h"

namespace tarnwick::checksums {

// How much of a file's beginning its content is judged by.
inline constexpr std::size_t list_recognition_bytes = 64 * 1024;

// A list by its name ("SHA256SUMS", "foo.iso.sha256", "x.md5.txt", "x.sfv"), or by what it holds:
// no NUL byte, and more lines that are checksum lines than lines that are not (comments, blank
// lines and a PGP wrapper aside). Never a detached signature ("SHA256SUMS.asc" holding only a
// signature, see signature_files.h), whatever its name says. `head` is the file's beginning; `whole` says whether it is all
// of the file (if not, its last, perhaps cut, line is left out).
bool looks_like_checksum_list(std::string_view path, std::string_view head, bool whole);

// The same for a file on disk, reading at most list_recognition_bytes of it; false for a file
// that cannot be read or is not a regular file.
bool is_checksum_list(platform::Os& os, const std::string& path);

}  // namespace tarnwick::checksums
