#include "checksums/expected_hash.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "checksums/list_reader.h"
#include "checksums/list_verifier.h"
#include "platform/path_syntax.h"

namespace tarnwick::checksums {
namespace {

// Sidecar extensions, strongest algorithm first.
constexpr std::array<std::string_view, 12> sidecar_extensions{
    ".sha512", ".sha384", ".sha256", ".sha224", ".sha1", ".md5", ".b3", ".b2", ".sha3-256", ".sha3-512", ".sfv", ".crc32"};

// Names of lists that cover a whole folder, in the order they are tried.
constexpr std::array<std::string_view, 16> list_names{
    "SHA512SUMS",    "SHA384SUMS",     "SHA256SUMS", "SHA224SUMS", "SHA1SUMS",       "MD5SUMS",
    "B3SUMS",        "B2SUMS",         "CHECKSUM",   "CHECKSUMS",  "sha512sum.txt",  "sha256sum.txt",
    "sha1sum.txt",   "md5sum.txt",     "SHA256SUMS.txt", "checksums.txt"};

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// In a list, "./a.iso" and "a.iso" name the file, "sub/a.iso" does not. A sidecar is about its
// file whatever folder it was written from ("sha256sum build/a.iso > a.iso.sha256").
bool names_file(std::string_view entry_name, std::string_view file_name, bool sidecar) {
  if (sidecar) {
    const std::size_t slash = entry_name.rfind('/');
    if (slash != std::string_view::npos) entry_name.remove_prefix(slash + 1);
  }
  if (entry_name.starts_with("./")) entry_name.remove_prefix(2);
  return entry_name == file_name;
}

}  // namespace

std::vector<std::string> expected_hash_candidates(const std::string& file_name,
                                                  const std::vector<platform::DirectoryEntry>& folder) {
  std::vector<std::string> regular;
  for (const platform::DirectoryEntry& entry : folder) {
    if (entry.kind == platform::EntryKind::regular && entry.name != file_name) regular.push_back(entry.name);
  }
  const auto present = [&](std::string_view name) {
    return std::find(regular.begin(), regular.end(), name) != regular.end();
  };

  std::vector<std::string> found;
  const auto add = [&](const std::string& name) {
    if (std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
  };
  for (std::string_view extension : sidecar_extensions) {
    const std::string sidecar = file_name + std::string(extension);
    if (present(sidecar)) add(sidecar);
  }
  for (std::string_view list : list_names) {
    if (present(list)) add(std::string(list));
  }
  // Fedora names its lists after the release: "Fedora-Workstation-40-1.14-x86_64-CHECKSUM".
  std::vector<std::string> release_lists;
  for (const std::string& name : regular) {
    if (ends_with(name, "-CHECKSUM")) release_lists.push_back(name);
  }
  std::sort(release_lists.begin(), release_lists.end());
  for (const std::string& name : release_lists) add(name);
  return found;
}

std::optional<ExpectedHash> find_expected_hash(platform::Os& os, const std::string& file_path) {
  const std::string folder = list_folder(file_path);
  const std::string file_name(platform::file_name_of(file_path));
  if (file_name.empty()) return std::nullopt;
  std::vector<platform::DirectoryEntry> entries;
  if (os.list_directory(folder.empty() ? "." : folder, entries) != 0) return std::nullopt;

  std::size_t reads_left = max_candidates_read;
  std::uint64_t bytes_left = max_lookup_bytes;
  for (const std::string& candidate : expected_hash_candidates(file_name, entries)) {
    if (reads_left == 0) break;
    const std::string path = resolve_entry_path(folder, candidate);
    const std::uint64_t limit = std::min(max_list_bytes, bytes_left);
    // Looked at first, so that a candidate too large for what is left is passed over unread.
    platform::FileStatus status;
    if (os.stat_path(path, status) != 0 || !status.is_regular || status.size > limit) continue;
    --reads_left;
    auto content = read_list_file(os, path, {limit, true});
    const auto* text = std::get_if<std::string>(&content);
    // A read that failed may have read up to its limit (a file that grew meanwhile).
    bytes_left -= text != nullptr ? text->size() : limit;
    if (text == nullptr) continue;
    const bool sidecar = candidate.starts_with(file_name + ".");
    const std::optional<ListEntry> entry = find_list_entry(
        *text, candidate, [&](const ListEntry& listed) { return names_file(listed.name, file_name, sidecar); });
    if (entry) return ExpectedHash{entry->candidates, entry->expected, candidate};
  }
  return std::nullopt;
}

}  // namespace tarnwick::checksums
