#pragma once
// The few operating-system calls the core makes, behind one interface so that tests can inject
// faults (EINTR, EIO, ENOSPC, EEXIST...) without touching the real file system.
//
// Every call returns a SystemError: 0 on success, else a positive errno value, which on Windows
// carries the system's own code beside it for the message. Results come back through out
// parameters. Calls are not retried here: the callers decide what EINTR means for them.
// Thread-safety: the real implementation may be used from any thread.
//
// Paths are UTF-8 (on Linux, any bytes the kernel takes). On Windows (os_windows.cpp) they are
// converted to UTF-16 for the system, its error codes are given as the errno values Linux uses
// for the same faults, descriptors are the C runtime's numbers for the process's handles (0, 1
// and 2 the standard ones), and "/dev/stdin" names standard input as on Linux. A rename that
// Windows refuses because the target is held open, as Linux never does, is tried again for a
// moment there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system_error.h"

namespace tarnwick::platform {

struct FileStatus {
  bool is_directory = false;
  bool is_regular = false;
  std::uint64_t size = 0;
  std::uint32_t permissions = 0;  // the mode's permission bits (st_mode & 07777)
  // Which file it is: st_dev and st_ino on Linux, the volume's serial number and the file's index
  // on Windows. The same pair, not both 0, is the same file whatever path reached it; both are 0
  // where the system does not tell (a pipe on Windows).
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// What a folder entry is, symbolic links followed: a link to a folder is told apart from a
// folder so that walks need not follow it; a dangling link is `other`.
enum class EntryKind { regular, directory, linked_directory, other };

struct DirectoryEntry {
  std::string name;  // bytes, without the folder
  EntryKind kind = EntryKind::other;
};

class Os {
 public:
  virtual ~Os() = default;

  // Metadata of a path, following symbolic links.
  virtual SystemError stat_path(const std::string& path, FileStatus& status) = 0;
  // Opens a file read-only and advises the kernel that it will be read sequentially.
  virtual SystemError open_read_sequential(const std::string& path, int& fd) = 0;
  virtual SystemError stat_fd(int fd, FileStatus& status) = 0;
  // One read(2); `got` is 0 at the end of the file.
  virtual SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) = 0;
  // Creates a new file for writing with `permissions` (e.g. 0666) before the umask; EEXIST when
  // the name is taken.
  virtual SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) = 0;
  // Sets the permission bits of an open file exactly (fchmod(2): the umask plays no part).
  virtual SystemError set_permissions(int fd, std::uint32_t permissions) = 0;
  // One write(2).
  virtual SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) = 0;
  virtual SystemError sync(int fd) = 0;
  // Closes the descriptor. Never retried: after EINTR the descriptor is already gone on Linux.
  virtual SystemError close(int fd) = 0;
  // Replaces `to` atomically when it exists.
  virtual SystemError rename(const std::string& from, const std::string& to) = 0;
  // Flushes a folder's entries to the storage device, so that a rename in it survives a crash.
  virtual SystemError sync_directory(const std::string& path) = 0;
  virtual SystemError remove(const std::string& path) = 0;
  // The entries of a folder, "." and ".." left out, in no particular order.
  virtual SystemError list_directory(const std::string& path, std::vector<DirectoryEntry>& entries) = 0;
  // Number of logical processors this process may run on; 0 when it cannot be told.
  virtual unsigned processor_count() = 0;
  virtual std::int64_t process_id() = 0;
  // Where the next read(2) of an open file starts (lseek(2) with SEEK_CUR); ESPIPE for a pipe.
  virtual SystemError read_offset(int fd, std::uint64_t& offset) = 0;
  // Whether the descriptor is a terminal (isatty(3)).
  virtual bool is_terminal(int fd) = 0;
};

// The process's real operating system.
Os& system_os();

// The system's description of an error, e.g. "No such file or directory" on Linux (strerror of
// the errno value). On Windows it is Windows' message for its code, in the user's language
// ("The system cannot find the file specified."); an error without one reads as on Linux.
std::string error_text(SystemError error);

// Waits until a descriptor of the real system (not of a test double) that said EAGAIN can be
// read: data, the end of the stream or an error. False when it cannot be waited for.
bool wait_until_readable(int fd);

// Closes a descriptor when it goes out of scope; reports nothing (close errors on a read-only
// descriptor carry no information).
class FileHandle {
 public:
  FileHandle(Os& os, int fd) noexcept : os_(&os), fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle(FileHandle&& other) noexcept : os_(other.os_), fd_(other.fd_) { other.fd_ = -1; }
  FileHandle& operator=(FileHandle&&) = delete;
  ~FileHandle() { reset(); }

  int fd() const noexcept { return fd_; }
  // Closes now and returns the close result (0 when already closed).
  SystemError reset() noexcept {
    SystemError result;
    if (fd_ >= 0) result = os_->close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  Os* os_;
  int fd_;
};

}  // namespace tarnwick::platform
