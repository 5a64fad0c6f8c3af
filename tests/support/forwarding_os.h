/*
 * Passes arguments, results and error codes through unchanged to the Os that real() returns. A
 * derived double overrides the calls it wants to alter and reaches the underlying system through
 * real(). Doubles can be stacked, since the inner Os may itself be one.
 */
#pragma once
// A platform::Os that hands every call to another one (the real operating system unless told
// otherwise): the base of test doubles that change a few calls and leave the rest alone.

#include "platform/os.h"
#include "support/system_error_printer.h"

namespace tarnwick::testing {

// A forwarded call goes straight to the inner Os, not through the double's other overrides, so
// changing one call leaves the others' behaviour alone.
class ForwardingOs : public platform::Os {
 public:
  using SystemError = platform::SystemError;

  // The inner Os is borrowed, not owned: it must outlive this object, and copies share it.
  explicit ForwardingOs(platform::Os& inner = platform::system_os()) : inner_(&inner) {}

  SystemError stat_path(const std::string& path, platform::FileStatus& status) override {
    return real().stat_path(path, status);
  }
  // The descriptor is the inner Os's own number, so a double can key its records on it, as
  // HeldMidwayOs does, and must hand the same number back to real().
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    return real().open_read_sequential(path, fd);
  }
  SystemError stat_fd(int fd, platform::FileStatus& status) override { return real().stat_fd(fd, status); }
  // An override may pass on a smaller length to force short reads: asked for 4096 with a limit of
  // 10, the inner Os sees 10 and sets got itself.
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    return real().read(fd, buffer, length, got);
  }
  SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    return real().create_exclusive(path, permissions, fd);
  }
  SystemError set_permissions(int fd, std::uint32_t permissions) override {
    return real().set_permissions(fd, permissions);
  }
  SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    return real().write(fd, data, length, written);
  }
  SystemError sync(int fd) override { return real().sync(fd); }
  SystemError close(int fd) override { return real().close(fd); }
  SystemError rename(const std::string& from, const std::string& to) override { return real().rename(from, to); }
  SystemError sync_directory(const std::string& path) override { return real().sync_directory(path); }
  SystemError remove(const std::string& path) override { return real().remove(path); }
  SystemError list_directory(const std::string& path, std::vector<platform::DirectoryEntry>& entries) override {
    return real().list_directory(path, entries);
  }
  unsigned processor_count() override { return real().processor_count(); }
  std::int64_t process_id() override { return real().process_id(); }
  SystemError read_offset(int fd, std::uint64_t& offset) override { return real().read_offset(fd, offset); }
  bool is_terminal(int fd) override { return real().is_terminal(fd); }

 protected:
  // Overrides must call through this; calling their own method again would recurse without end.
  platform::Os& real() const { return *inner_; }

 private:
  platform::Os* inner_;  // a pointer, so that doubles can be assigned afresh
};

}  // namespace tarnwick::testing
