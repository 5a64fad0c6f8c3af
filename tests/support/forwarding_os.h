#pragma once
// A platform::Os that hands every call to another one (the real operating system unless told
// otherwise): the base of test doubles that change a few calls and leave the rest alone.

#include "platform/os.h"

namespace tarnwick::testing {

class ForwardingOs : public platform::Os {
 public:
  explicit ForwardingOs(platform::Os& inner = platform::system_os()) : inner_(&inner) {}

  int stat_path(const std::string& path, platform::FileStatus& status) override { return real().stat_path(path, status); }
  int open_read_sequential(const std::string& path, int& fd) override { return real().open_read_sequential(path, fd); }
  int stat_fd(int fd, platform::FileStatus& status) override { return real().stat_fd(fd, status); }
  int read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    return real().read(fd, buffer, length, got);
  }
  int create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    return real().create_exclusive(path, permissions, fd);
  }
  int set_permissions(int fd, std::uint32_t permissions) override { return real().set_permissions(fd, permissions); }
  int write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    return real().write(fd, data, length, written);
  }
  int sync(int fd) override { return real().sync(fd); }
  int close(int fd) override { return real().close(fd); }
  int rename(const std::string& from, const std::string& to) override { return real().rename(from, to); }
  int sync_directory(const std::string& path) override { return real().sync_directory(path); }
  int remove(const std::string& path) override { return real().remove(path); }
  int list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    return real().list_directory(path, entries);
  }
  unsigned processor_count() override { return real().processor_count(); }
  std::int64_t process_id() override { return real().process_id(); }
  int read_offset(int fd, std::uint64_t& offset) override { return real().read_offset(fd, offset); }
  bool is_terminal(int fd) override { return real().is_terminal(fd); }

 protected:
  platform::Os& real() const { return *inner_; }

 private:
  platform::Os* inner_;  // a pointer, so that doubles can be assigned afresh
};

}  // namespace tarnwick::testing
