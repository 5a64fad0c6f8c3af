#pragma once
// The operating system with reads that stop waiting when told to: what a command-line program
// needs so that Ctrl-C ends it also while it waits for input nobody sends (a terminal, an idle
// pipe, a FIFO whose writer has not come yet), where a read(2) would sleep on. POSIX (poll(2));
// process.h hands out the one the interrupts stop.

#include "platform/os.h"

namespace tarnwick::platform {

class InterruptibleReads final : public Os {
 public:
  // `stop_fd` becomes readable, and stays so, when reads are to stop (a pipe written once and
  // never read); -1 for reads that never stop. Every call goes to `inner`, a read after a wait.
  InterruptibleReads(Os& inner, int stop_fd) noexcept : inner_(inner), stop_fd_(stop_fd) {}

  // Waits until the descriptor has data, its end or an error, then reads. When `stop_fd` is
  // readable and the descriptor is not, fails with ECANCELED at once. Input that is there is
  // still read after the stop: a job that watches its cancel token ends as it does.
  //
  // A FIFO opened without blocking whose writer has not come yet reads as its end; poll(2) waits
  // for that writer (Linux says POLLHUP only once a writer has come and gone), so the read that
  // follows gets its data.
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override;

  SystemError stat_path(const std::string& path, FileStatus& status) override {
    return inner_.stat_path(path, status);
  }
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    return inner_.open_read_sequential(path, fd);
  }
  SystemError stat_fd(int fd, FileStatus& status) override { return inner_.stat_fd(fd, status); }
  SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    return inner_.create_exclusive(path, permissions, fd);
  }
  SystemError set_permissions(int fd, std::uint32_t permissions) override {
    return inner_.set_permissions(fd, permissions);
  }
  SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    return inner_.write(fd, data, length, written);
  }
  SystemError sync(int fd) override { return inner_.sync(fd); }
  SystemError close(int fd) override { return inner_.close(fd); }
  SystemError rename(const std::string& from, const std::string& to) override { return inner_.rename(from, to); }
  SystemError sync_directory(const std::string& path) override { return inner_.sync_directory(path); }
  SystemError remove(const std::string& path) override { return inner_.remove(path); }
  SystemError list_directory(const std::string& path, std::vector<DirectoryEntry>& entries) override {
    return inner_.list_directory(path, entries);
  }
  unsigned processor_count() override { return inner_.processor_count(); }
  std::int64_t process_id() override { return inner_.process_id(); }
  SystemError read_offset(int fd, std::uint64_t& offset) override { return inner_.read_offset(fd, offset); }
  bool is_terminal(int fd) override { return inner_.is_terminal(fd); }

 private:
  Os& inner_;
  int stop_fd_;
};

}  // namespace tarnwick::platform
