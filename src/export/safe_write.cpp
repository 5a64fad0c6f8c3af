#include "export/safe_write.h"

#include <atomic>
#include <cerrno>

#include "platform/utf8_path.h"

namespace tarnwick::exporting {
namespace {

std::atomic<std::uint64_t> temp_counter{0};

constexpr int max_attempts = 16;

// What a new export file is created with; the umask then applies, as for any new file.
constexpr std::uint32_t new_file_permissions = 0666;
// The bits carried over from the file being replaced: read, write and execute for owner, group
// and others. Set-user-ID, set-group-ID and sticky are left behind: on a file now owned by
// whoever exported, they would hand that user's rights to anyone who runs it.
constexpr std::uint32_t kept_permission_bits = 0777;

failures::Failure failure(platform::SystemError error) {
  return failures::system_failure(failures::Code::export_failed, error);
}

std::filesystem::path directory_of(const std::filesystem::path& target) {
  std::filesystem::path directory = target.parent_path();
  return directory.empty() ? std::filesystem::path(".") : directory;
}

// The permission bits of the regular file the export replaces, or nothing when there is none
// (no file yet, or something the rename will refuse, such as a folder). Returns 0 or an errno
// value: when the target cannot be examined there is no telling what would be replaced.
platform::SystemError permissions_to_keep(platform::Os& os, const std::string& target,
                                          std::optional<std::uint32_t>& kept) {
  platform::FileStatus status;
  const platform::SystemError error = os.stat_path(target, status);
  if (error == ENOENT) return 0;
  if (error != 0) return error;
  if (status.is_regular) kept = status.permissions & kept_permission_bits;
  return 0;
}

// Returns 0 or an errno value.
platform::SystemError write_all(platform::Os& os, int fd, std::string_view content) {
  while (!content.empty()) {
    std::size_t written = 0;
    const platform::SystemError error = os.write(fd, content.data(), content.size(), written);
    if (error == EINTR) continue;
    if (error != 0) return error;
    // write(2) accepts nothing from a non-empty buffer only when it cannot store anything;
    // retrying would spin, so it counts as the I/O error it is.
    if (written == 0) return EIO;
    content.remove_prefix(written);
  }
  return 0;
}

// The temporary file was created with the kept permissions less the umask, so it never allowed
// more than the file it replaces; this puts back the bits the umask took away.
platform::SystemError restore_permissions(platform::Os& os, int fd, std::uint32_t kept) {
  platform::FileStatus status;
  if (const platform::SystemError error = os.stat_fd(fd, status)) return error;
  // Left alone when already right, so that file systems which cannot change modes at all (but
  // give every file the same one) still take exports.
  return status.permissions == kept ? 0 : os.set_permissions(fd, kept);
}

// Gives the freshly created temporary file its permissions, fills, flushes and closes it, and
// renames it over the target. Returns 0 or the errno value of the first step that failed; the
// descriptor is closed either way.
platform::SystemError fill_and_replace(platform::Os& os, int fd, std::optional<std::uint32_t> kept,
                                       const std::string& temp_path, const std::string& target,
                                       std::string_view content) {
  platform::FileHandle file(os, fd);
  platform::SystemError error = kept ? restore_permissions(os, file.fd(), *kept) : 0;
  if (error == 0) error = write_all(os, file.fd(), content);
  if (error == 0) error = os.sync(file.fd());
  // A failed close can be the first report of a failed write-back (NFS), so it counts; after a
  // failure earlier on, its result says nothing new.
  const platform::SystemError close_error = file.reset();
  if (error == 0) error = close_error;
  if (error == 0) error = os.rename(temp_path, target);
  return error;
}

}  // namespace

std::optional<failures::Failure> write_file_safely(platform::Os& os, const std::filesystem::path& target,
                                                   std::string_view content) {
  const std::filesystem::path directory = directory_of(target);
  const std::string temp_prefix = ".tarnwick-" + std::to_string(os.process_id()) + "-";

  std::optional<std::uint32_t> kept;
  const std::string target_path = platform::utf8_from_path(target);
  if (const platform::SystemError error = permissions_to_keep(os, target_path, kept)) return failure(error);

  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    const std::uint64_t n = temp_counter.fetch_add(1, std::memory_order_relaxed);
    const std::string temp_path = platform::utf8_from_path(directory / (temp_prefix + std::to_string(n) + ".tmp"));

    int fd = -1;
    const platform::SystemError create_error = os.create_exclusive(temp_path, kept.value_or(new_file_permissions), fd);
    if (create_error == EEXIST) continue;
    if (create_error != 0) return failure(create_error);

    if (const platform::SystemError error = fill_and_replace(os, fd, kept, temp_path, target_path, content)) {
      // Leaving the temporary file behind would be untidy but harmless; the error that matters
      // is the one already in hand.
      (void)os.remove(temp_path);
      return failure(error);
    }
    // The rename has put the complete new file in place and the old content is gone, so the
    // export has succeeded whatever happens next: "Failed to export file" now would be false,
    // and no retry could bring the old file back. Flushing the folder only makes the new name
    // survive a crash of the system in the next moments, so its failure is not reported: some
    // file systems cannot flush a folder at all (EINVAL, ENOTSUP) and keep their names in order
    // by themselves, a folder we may write in but not read cannot be opened (EACCES), and after
    // an I/O error the file is still there to be read, with nothing the caller could do better.
    (void)os.sync_directory(platform::utf8_from_path(directory));
    return std::nullopt;
  }
  return failures::failure(failures::Code::export_no_temporary_name);
}

std::uint64_t peek_temp_counter() { return temp_counter.load(std::memory_order_relaxed); }

}  // namespace tarnwick::exporting
