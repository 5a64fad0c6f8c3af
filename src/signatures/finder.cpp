/*
 * Builds the names a signature may have beside a signed file and keeps those that stat shows to be
 * regular files within the size limit; the order of the extension tables carries through to the
 * result.
 */
#include "signatures/finder.h"

#include <array>

#include "signatures/data_reading.h"

namespace tarnwick::signatures {
namespace {

constexpr std::array<std::string_view, 5> list_extensions{".gpg", ".asc", ".sig", ".sign", ".minisig"};
constexpr std::array<std::string_view, 4> file_extensions{".sig", ".asc", ".gpg", ".minisig"};

}  // namespace

std::vector<std::string> signature_candidates(std::string_view path, SignedKind kind) {
  std::vector<std::string> candidates;
  const auto add = [&](const auto& extensions) {
    for (const std::string_view extension : extensions) candidates.push_back(std::string(path) + std::string(extension));
  };
  if (kind == SignedKind::list) {
    add(list_extensions);
  } else {
    add(file_extensions);
  }
  return candidates;
}

std::vector<std::string> find_signature_files(platform::Os& os, std::string_view path, SignedKind kind) {
  std::vector<std::string> found;
  // A string_view may hold a zero byte, at which a system call would end the path, so such a path
  // is refused before any lookup.
  if (path.empty() || path.find('\0') != std::string_view::npos) return found;
  for (std::string& candidate : signature_candidates(path, kind)) {
    platform::FileStatus status;
    if (os.stat_path(candidate, status) != 0) continue;
    if (status.is_regular && status.size <= max_signature_file_bytes) found.push_back(std::move(candidate));
  }
  return found;
}

}  // namespace tarnwick::signatures
