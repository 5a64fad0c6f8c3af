#pragma once
// Writing checksum lists that the coreutils tools, b3sum and rhash accept: one line per file,
// in GNU form ("HEX  NAME") or BSD tag form ("TAG (NAME) = HEX"), names escaped as coreutils
// escapes them.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "checksums/file_batch.h"
#include "failures/failure.h"
#include "hasher/catalogue.h"

namespace tarnwick::checksums {

enum class ListStyle { gnu, bsd_tag };

// One line with its "\n": byte for byte what `sha256sum` (gnu) or `sha256sum --tag` (bsd_tag)
// writes for SHA-256, and the matching tools for the other algorithms. A name holding "\", a
// line feed or a carriage return is escaped and the line starts with "\".
std::string format_list_line(ListStyle style, hasher::Algorithm algorithm, std::string_view name,
                             std::string_view digest);

// The name a list in `list_folder` uses for `path`: relative to that folder, with "/" between
// components ("" for the working directory). Both are taken as they stand, made absolute
// against the working directory, without following links.
std::string name_relative_to(const std::string& list_folder, const std::string& path);

struct ListedFile {
  std::string path;    // as collected
  std::string digest;  // lower-case hexadecimal; empty when `error` says why there is none
  // For a file that could not be hashed: the file job's error, or the text of a job that failed
  failures::Failure error;
};

// Hashes every file with one algorithm (in parallel, like verification), in the order given.
using ListHashOutcome = std::variant<std::vector<ListedFile>, hasher::JobCancelled, hasher::JobFailed>;
ListHashOutcome hash_files_for_list(const std::vector<std::string>& paths, hasher::Algorithm algorithm,
                                    const hasher::CancelToken& token, const BatchEnvironment& environment);

// The text of a list file in `list_folder` for the files that were hashed, in their order, with
// names relative to that folder; files with an error are left out (the caller reports them).
// Written with exporting::write_file_safely, the list is never seen half-written.
std::string render_list(const std::vector<ListedFile>& files, ListStyle style, hasher::Algorithm algorithm,
                        const std::string& list_folder);

}  // namespace tarnwick::checksums
