#pragma once
// Reading checksum lists in every form people publish (see LineForm): GNU lines plain or
// escaped, BSD tag lines with hexadecimal or base64 digests, OpenSSL lines, SFV, sidecars holding
// a digest, all optionally inside a PGP clear-signed message, with "#" (and ";") comments, blank
// lines, CRLF line ends and a UTF-8 byte-order mark. Names are bytes and need not be UTF-8.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "checksums/checksum_list.h"
#include "failures/failure.h"
#include "hasher/cancel_registry.h"
#include "hasher/job_outcome.h"
#include "platform/os.h"

namespace tarnwick::checksums {

// Lists above this size are refused rather than read.
inline constexpr std::uint64_t max_list_bytes = std::uint64_t{64} << 20;

// Parses a whole list. `list_file_name` (the list's path or file name; empty for standard input)
// gives the algorithm of untagged lines when it names one, and the file name of a sidecar that
// holds only a digest ("foo.iso.sha256" -> "foo.iso"). A line that is none of the forms becomes
// a BadLine and never stops the others. Never throws for any content.
ChecksumList parse_checksum_list(std::string_view content, std::string_view list_file_name);

// The same, looking at the token before each line: nothing once it is set.
std::optional<ChecksumList> parse_checksum_list(std::string_view content, std::string_view list_file_name,
                                                const hasher::CancelToken& token);

// The first entry of the list for which `wanted` is true, as parse_checksum_list reads it; the
// lines after it are not read and no other entry is kept.
std::optional<ListEntry> find_list_entry(std::string_view content, std::string_view list_file_name,
                                         const std::function<bool(const ListEntry&)>& wanted);

// e.g. "Failed to open file: No such file or directory" (file_open_failed)
struct ListReadError : failures::Failure {};

struct ListReadLimits {
  std::uint64_t max_bytes = max_list_bytes;  // larger lists are refused ("... larger than N MB")
  // Refuse pipes, FIFOs, devices and sockets ("Selected path is not a regular file") instead of
  // waiting on them: for files nobody named, and for the page, whose reads must never wait for
  // a writer that may not come.
  bool regular_files_only = false;
};

// Reads a list file through the seam, refusing one larger than max_list_bytes (whatever its
// metadata claims) with "Checksum list is larger than 64 MB", never holding more than
// max_list_bytes + 1 bytes, and a directory with the file job's text. Pipes and FIFOs are read
// (a shell's "<(...)"), waiting for their writer. The path "-" reads standard input (fd 0). A
// detached signature, by its name and its content (signature_files.h), is refused with "This is
// a signature of SHA256SUMS; open the list itself".
std::variant<std::string, ListReadError> read_list_file(platform::Os& os, const std::string& path,
                                                        const ListReadLimits& limits = {});

// The same, looking at the token before each read: JobCancelled once it is set.
using ListRead = std::variant<std::string, ListReadError, hasher::JobCancelled>;
ListRead read_list_file(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                        const hasher::CancelToken& token);

// read_list_file and parse_checksum_list in one, looking at the token before each read and each
// line: JobCancelled once it is set.
using ListLoad = std::variant<ChecksumList, ListReadError, hasher::JobCancelled>;

ListLoad load_checksum_list(platform::Os& os, const std::string& path, const ListReadLimits& limits,
                            const hasher::CancelToken& token);

}  // namespace tarnwick::checksums
