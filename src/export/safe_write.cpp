#include "export/safe_write.h"

#include <atomic>
#include <cerrno>

#include "export/utf8.h"

namespace tarnwick::exporting {
namespace {

std::atomic<std::uint64_t> temp_counter{0};

constexpr int max_attempts = 16;

std::string failure(int error) { return "Failed to export file: " + platform::error_text(error); }

std::filesystem::path directory_of(const std::filesystem::path& target) {
  std::filesystem::path directory = target.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

std::string base_name_of(const std::filesystem::path& target) {
  std::string name = target.filename().string();
  return !name.empty() && is_valid_utf8(name) ? name : "export";
}

// Returns 0 or an errno value.
int write_all(platform::Os& os, int fd, std::string_view content) {
  while (!content.empty()) {
    std::size_t written = 0;
    const int error = os.write(fd, content.data(), content.size(), written);
    if (error == EINTR) continue;
    if (error != 0) return error;
    // write(2) accepts nothing from a non-empty buffer only when it cannot store anything;
    // retrying would spin, so it counts as the I/O error it is.
    if (written == 0) return EIO;
    content.remove_prefix(written);
  }
  return 0;
}

// Fills the freshly created temporary file, flushes and closes it, and renames it over the
// target. Returns 0 or the errno value of the first step that failed; the descriptor is closed
// either way.
int fill_and_replace(platform::Os& os, int fd, const std::string& temp_path, const std::string& target,
                     std::string_view content) {
  platform::FileHandle file(os, fd);
  int error = write_all(os, file.fd(), content);
  if (error == 0) error = os.sync(file.fd());
  // A failed close can be the first report of a failed write-back (NFS), so it counts; after a
  // failure earlier on, its result says nothing new.
  const int close_error = file.reset();
  if (error == 0) error = close_error;
  if (error == 0) error = os.rename(temp_path, target);
  return error;
}

}  // namespace

std::optional<std::string> write_file_safely(platform::Os& os, const std::filesystem::path& target,
                                             std::string_view content) {
  const std::filesystem::path directory = directory_of(target);
  const std::string temp_prefix = "." + base_name_of(target) + ".tmp." + std::to_string(os.process_id()) + ".";

  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    const std::uint64_t n = temp_counter.fetch_add(1, std::memory_order_relaxed);
    const std::string temp_path = (directory / (temp_prefix + std::to_string(n))).string();

    int fd = -1;
    const int create_error = os.create_exclusive(temp_path, fd);
    if (create_error == EEXIST) continue;
    if (create_error != 0) return failure(create_error);

    if (const int error = fill_and_replace(os, fd, temp_path, target.string(), content); error != 0) {
      // Leaving the temporary file behind would be untidy but harmless; the error that matters
      // is the one already in hand.
      (void)os.remove(temp_path);
      return failure(error);
    }
    return std::nullopt;
  }
  return "Failed to export file: could not create temporary file";
}

std::uint64_t peek_temp_counter() { return temp_counter.load(std::memory_order_relaxed); }

}  // namespace tarnwick::exporting
