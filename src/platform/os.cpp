#include "platform/os.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarnwick::platform {
namespace {

void fill_status(const struct stat& st, FileStatus& status) {
  status.is_directory = S_ISDIR(st.st_mode);
  status.is_regular = S_ISREG(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
}

class SystemOs final : public Os {
 public:
  int stat_path(const std::string& path, FileStatus& status) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    fill_status(st, status);
    return 0;
  }

  int open_read_sequential(const std::string& path, int& fd) override {
    // O_NONBLOCK keeps a FIFO from blocking the open; the caller refuses anything but a regular
    // file before it reads, and the flag has no effect on regular files.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno;
    // Advice only: a failure changes nothing about correctness.
    (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
  }

  int stat_fd(int fd, FileStatus& status) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    fill_status(st, status);
    return 0;
  }

  int read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const ssize_t n = ::read(fd, buffer, length);
    if (n < 0) {
      got = 0;
      return errno;
    }
    got = static_cast<std::size_t>(n);
    return 0;
  }

  int create_exclusive(const std::string& path, int& fd) override {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    return fd < 0 ? errno : 0;
  }

  int write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      written = 0;
      return errno;
    }
    written = static_cast<std::size_t>(n);
    return 0;
  }

  int sync(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }

  int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  }

  int remove(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

  unsigned processor_count() override {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
      const int count = CPU_COUNT(&set);
      if (count > 0) return static_cast<unsigned>(count);
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<unsigned>(online) : 0;
  }

  std::int64_t process_id() override { return static_cast<std::int64_t>(::getpid()); }
};

}  // namespace

Os& system_os() {
  static SystemOs os;
  return os;
}

std::string error_text(int error) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not live in `buffer`.
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : "Unknown error " + std::to_string(error);
}

}  // namespace tarnwick::platform
