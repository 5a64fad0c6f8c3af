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

#include "platform/os.h"

namespace tarnwick::testing {

class FakeOs final : public platform::Os {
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

  int stat_path(const std::string& path, platform::FileStatus& status) override {
    return real_->stat_path(path, status);
  }
  int open_read_sequential(const std::string& path, int& fd) override {
    const int error = real_->open_read_sequential(path, fd);
    if (error == 0) ++opened_;
    return error;
  }
  int stat_fd(int fd, platform::FileStatus& status) override {
    if (stat_fd_error != 0) return stat_fd_error;
    if (open_file_status) {
      status = *open_file_status;
      return 0;
    }
    return real_->stat_fd(fd, status);
  }
  int read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const std::size_t number = reads_++;
    if (before_read) {
      if (const int error = before_read(number)) {
        got = 0;
        return error;
      }
    }
    return real_->read(fd, buffer, std::min(length, read_limit), got);
  }
  int create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    return real_->create_exclusive(path, permissions, fd);
  }
  int set_permissions(int fd, std::uint32_t permissions) override { return real_->set_permissions(fd, permissions); }
  int write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    return real_->write(fd, data, length, written);
  }
  int sync(int fd) override { return real_->sync(fd); }
  int close(int fd) override {
    ++closed_;
    return real_->close(fd);
  }
  int rename(const std::string& from, const std::string& to) override { return real_->rename(from, to); }
  int sync_directory(const std::string& path) override { return real_->sync_directory(path); }
  int remove(const std::string& path) override { return real_->remove(path); }
  int list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    return real_->list_directory(path, entries);
  }
  unsigned processor_count() override { return reported_processors.value_or(real_->processor_count()); }
  std::int64_t process_id() override { return real_->process_id(); }
  int read_offset(int fd, std::uint64_t& offset) override { return real_->read_offset(fd, offset); }
  bool is_terminal(int fd) override { return real_->is_terminal(fd); }

 private:
  platform::Os* real_ = &platform::system_os();
  int opened_ = 0;
  int closed_ = 0;
  std::size_t reads_ = 0;
};

}  // namespace tarnwick::testing
