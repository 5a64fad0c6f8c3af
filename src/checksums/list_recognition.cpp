/*
 * Judges a file by its name first, and by its beginning where the name does not settle it.
 * is_checksum_list reads that beginning from disk and hands it to looks_like_checksum_list, which
 * parses it on trial. A signature's file name is settled only by content.
 */
#include "checksums/list_recognition.h"

#include <algorithm>
#include <string>

#include "checksums/list_algorithms.h"
#include "checksums/list_reader.h"
#include "checksums/signature_files.h"

namespace tarnwick::checksums {

bool looks_like_checksum_list(std::string_view path, std::string_view head, bool whole) {
  // "SHA256SUMS.asc" is a list by its name when it is clear-signed, and the list's signature when
  // it is not.
  if (signed_file_name(path) && is_detached_signature(head)) return false;
  if (algorithm_from_list_name(path).has_value()) return true;
  if (head.find('\0') != std::string_view::npos) return false;
  if (!whole) {
    const std::size_t last_end = head.rfind('\n');
    if (last_end == std::string_view::npos) return false;
    head = head.substr(0, last_end + 1);
  }
  const ChecksumList list = parse_checksum_list(head, path);
  // A tie is not enough: 3 entries and 3 bad lines give false.
  return !list.entries.empty() && list.entries.size() > list.bad_line_count;
}

bool is_checksum_list(platform::Os& os, const std::string& path) {
  if (algorithm_from_list_name(path).has_value() && !signed_file_name(path)) return true;
  // Only regular files: opening a FIFO would wait for its writer.
  platform::FileStatus status{};
  if (os.stat_path(path, status) != 0 || !status.is_regular) return false;
  int fd = -1;
  if (os.open_read_sequential(path, fd) != 0) return false;
  // The extra byte tells a longer file from one that just fits: 65536 bytes filled mean the whole
  // file was read, 65537 that it goes on.
  std::string head(list_recognition_bytes + 1, '\0');
  std::size_t filled = 0;
  bool readable = true;
  while (readable && filled < head.size()) {
    std::size_t got = 0;
    if (os.read(fd, head.data() + filled, head.size() - filled, got) != 0) readable = false;
    if (got == 0) break;
    filled += got;
  }
  os.close(fd);
  if (!readable) return false;
  const bool whole = filled <= list_recognition_bytes;
  head.resize(std::min(filled, list_recognition_bytes));
  return looks_like_checksum_list(path, head, whole);
}

}  // namespace tarnwick::checksums
