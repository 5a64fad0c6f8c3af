#pragma once
// A platform::Os for fault-injection tests: the real operating system, with a chosen error at a
// chosen read, short reads, a replaced status of the open file or processor count, and a count
// of open descriptors.
// Used by one thread at a time (the file job calls it from its own thread only).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "support/forwarding_os.h"

namespace tarnwick::testing {

class FakeOs final : public ForwardingOs {
 public:
  // Called before every read with its number (0 first). A non-zero errno fails that read
  // instead of reading; the hook may also change the file on disk.
  std::function<int(std::size_t read_number)> before_read;
  // Every read asks for at most this many bytes.
  std::size_t read_limit = std::numeric_limits<std::size_t>::max();
  // Replaces what stat_fd reports (the path replaced between the checks).
  int stat_fd_error = 0;
  std::optional<platform::FileStatus> open_file_status;
  // Replaces the processor count.
  std::optional<unsigned> reported_processors;

  int open_descriptors() const { return opened_ - closed_; }
  std::size_t reads() const { return reads_; }

  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0) ++opened_;
    return error;
  }
  SystemError stat_fd(int fd, platform::FileStatus& status) override {
    if (stat_fd_error != 0) return stat_fd_error;
    if (open_file_status) {
      status = *open_file_status;
      return 0;
    }
    return real().stat_fd(fd, status);
  }
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const std::size_t number = reads_++;
    if (before_read) {
      if (const int error = before_read(number)) {
        got = 0;
        return error;
      }
    }
    return real().read(fd, buffer, std::min(length, read_limit), got);
  }
  SystemError close(int fd) override {
    ++closed_;
    return real().close(fd);
  }
  unsigned processor_count() override { return reported_processors.value_or(real().processor_count()); }

 private:
  int opened_ = 0;
  int closed_ = 0;
  std::size_t reads_ = 0;
};

}  // namespace tarnwick::testing
