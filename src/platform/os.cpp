/*
 * Implements the Os interface with direct POSIX and Linux calls, turning a failed call's errno
 * into the SystemError it returns and passing results out through parameters. The implementing
 * class holds no state, so one shared instance serves the whole process. Path and descriptor
 * lookups fill the same status record through one helper, and folder listing classifies entries
 * relative to the folder it has open. Interrupted calls go back to the caller as EINTR; only the
 * free function that waits for a descriptor repeats its own wait.
 */
#include "platform/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tarnwick::platform {
namespace {

// Looks at the entry itself first, so that a link can be told from its target, and only follows it
// in a second call. Names resolve against the open folder, so renaming the folder during a listing
// does not misdirect the lookup. An entry that vanishes before the lookup becomes `other` and does
// not fail the listing.
EntryKind kind_of(int folder_fd, const char* name) {
  struct stat st {};
  if (::fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::other;
  if (!S_ISLNK(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return EntryKind::directory;
    return S_ISREG(st.st_mode) ? EntryKind::regular : EntryKind::other;
  }
  // Flags 0 follow the link; a dangling link or a loop of links fails here.
  if (::fstatat(folder_fd, name, &st, 0) != 0) return EntryKind::other;
  if (S_ISDIR(st.st_mode)) return EntryKind::linked_directory;
  return S_ISREG(st.st_mode) ? EntryKind::regular : EntryKind::other;
}

void fill_status(const struct stat& st, FileStatus& status) {
  status.is_directory = S_ISDIR(st.st_mode);
  status.is_regular = S_ISREG(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  // The mask drops the file type bits: a regular file's 0100644 becomes 0644, while set-user-ID,
  // set-group-ID and sticky bits stay.
  status.permissions = static_cast<std::uint32_t>(st.st_mode & 07777);
  status.device = static_cast<std::uint64_t>(st.st_dev);
  status.inode = static_cast<std::uint64_t>(st.st_ino);
}

class SystemOs final : public Os {
 public:
  SystemError stat_path(const std::string& path, FileStatus& status) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    fill_status(st, status);
    return 0;
  }

  SystemError open_read_sequential(const std::string& path, int& fd) override {
    // O_NONBLOCK keeps a FIFO from blocking the open; the caller refuses anything but a regular
    // file before it reads, and the flag has no effect on regular files.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    // Advice only: a failure changes nothing about correctness.
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
  }

  SystemError stat_fd(int fd, FileStatus& status) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    fill_status(st, status);
    return 0;
  }

  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const ssize_t n = ::read(fd, buffer, length);
    if (n < 0) {
      got = 0;
      return errno;
    }
    // May be less than `length` without being the end of the file; only 0 marks the end.
    got = static_cast<std::size_t>(n);
    return 0;
  }

  SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    // O_EXCL makes the existence check and the creation one atomic step, and also refuses a
    // symbolic link at that name. The umask applies: 0666 under umask 022 creates 0644.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, static_cast<mode_t>(permissions));
    return fd < 0 ? errno : 0;
  }

  SystemError set_permissions(int fd, std::uint32_t permissions) override {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
  }

  SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      written = 0;
      return errno;
    }
    written = static_cast<std::size_t>(n);
    return 0;
  }

  SystemError sync(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }

  SystemError close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

  SystemError rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  SystemError sync_directory(const std::string& path) override {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // The error is taken before the close below, which could overwrite errno.
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    // Nothing was written through this descriptor, so its close has nothing to report.
    (void)::close(fd);
    return error;
  }

  SystemError remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  SystemError list_directory(const std::string& path, std::vector<DirectoryEntry>& entries) override {
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr) return errno;
    // Cleared only once the folder is open: a failed open leaves the caller's entries alone, while
    // a failure during reading leaves those gathered so far.
    entries.clear();
    int error = 0;
    for (;;) {
      // readdir returns null both at the end and on an error, and only errno tells them apart. It
      // is reset every round because the lookup in kind_of may have left a value behind.
      errno = 0;
      const dirent* entry = ::readdir(folder);
      if (entry == nullptr) {
        error = errno;
        break;
      }
      const std::string_view name(entry->d_name);
      if (name == "." || name == "..") continue;
      entries.push_back({std::string(name), kind_of(::dirfd(folder), entry->d_name)});
    }
    ::closedir(folder);
    return error;
  }

  unsigned processor_count() override {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the processors this process may run on, such as 2 of 8 under
    // taskset. The count of online processors is the fallback.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
      const int count = CPU_COUNT(&set);
      if (count > 0) return static_cast<unsigned>(count);
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 0;
  }

  std::int64_t process_id() override { return static_cast<std::int64_t>(::getpid()); }

  SystemError read_offset(int fd, std::uint64_t& offset) override {
    // Moving by 0 from the current position reports the offset without changing it.
    const off_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return errno;
    offset = static_cast<std::uint64_t>(position);
    return 0;
  }

  bool is_terminal(int fd) override { return ::isatty(fd) == 1; }
};

}  // namespace

Os& system_os() {
  static SystemOs os;
  return os;
}

std::string error_text(SystemError error) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in `buffer`.
  const char* text = ::strerror_r(error.code(), buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : "Unknown error " + std::to_string(error.code());
}

bool wait_until_readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&watched, 1, -1);
    // A hang-up or error also counts as readable, since the next read reports it; POLLNVAL means
    // the descriptor is not open.
    if (ready > 0) return (watched.revents & POLLNVAL) == 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace tarnwick::platform
