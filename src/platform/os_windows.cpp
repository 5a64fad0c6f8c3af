// The operating-system seam on Windows. Paths arrive as UTF-8 and go to the wide (UTF-16) calls;
// errors come back as the errno values Linux gives for the same faults, so that the callers'
// tests of ENOENT, EEXIST or ENOSPC are the same on both systems, and carry Windows' own code
// beside, so that the messages people read are Windows' own, in their language. Descriptors are
// the C runtime's numbers for the handles (see HandleTable).

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/os.h"
#include "platform/windows_text.h"

// Missing from mingw-w64's winerror.h.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace tarnwick::platform {
namespace {

// The faults the seam tells apart itself, where Windows says less or nothing, each with Windows'
// code for the same fault (a folder that takes the name of a new file: the code wine gives).
constexpr SystemError not_open{EBADF, ERROR_INVALID_HANDLE};
constexpr SystemError is_a_folder{EISDIR, ERROR_DIRECTORY_NOT_SUPPORTED};
constexpr SystemError not_a_folder{ENOTDIR, ERROR_DIRECTORY};
constexpr SystemError name_too_long{ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE};
constexpr SystemError taken_by_a_folder{EEXIST, ERROR_FILE_EXISTS};
constexpr SystemError too_many_open_files{EMFILE, ERROR_TOO_MANY_OPEN_FILES};
constexpr SystemError not_seekable{ESPIPE, ERROR_SEEK_ON_DEVICE};

// Descriptors are the C runtime's: the runtime keeps the thread-safe table of numbers for
// handles, 0, 1 and 2 are the standard handles, and a descriptor from _pipe or _open, or that
// fileno(stderr) gives, works here as it does with read(2) on Linux.
class HandleTable {
 public:
  int add(HANDLE handle) {
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY | _O_NOINHERIT);
    if (fd < 0) CloseHandle(handle);
    return fd;
  }

  // The handle of a descriptor, or nothing when it is not open.
  std::optional<HANDLE> get(int fd) {
    // A negative number would reach the runtime's invalid-parameter handler.
    if (fd < 0) return std::nullopt;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return handle;
  }

  // Closes the descriptor and its handle. An error of the runtime's close has no code of Windows.
  SystemError close(int fd) {
    if (!get(fd)) return not_open;
    return _close(fd) == 0 ? 0 : errno;
  }
};

// Windows' error codes as the errno values Linux gives for the same fault. What is not listed is
// a fault of the device or of the system, EIO.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:  // a name Windows cannot hold ("a?b") names no file
    case ERROR_NO_MORE_FILES:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_DELETE_PENDING:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_ENOUGH_QUOTA:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NO_UNICODE_TRANSLATION:
      return EILSEQ;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return ENOTSUP;
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    case ERROR_OPERATION_ABORTED:
      return EINTR;
    default:
      return EIO;
  }
}

SystemError error_of(DWORD error) { return {errno_of(error), error}; }

SystemError last_error() { return error_of(GetLastError()); }

// NTFS and the other file systems of Windows take names of up to 255 UTF-16 units.
constexpr std::size_t longest_name = 255;

bool has_overlong_name(const std::wstring& path) {
  std::size_t length = 0;
  for (const wchar_t c : path) {
    length = c == L'\\' || c == L'/' ? 0 : length + 1;
    if (length > longest_name) return true;
  }
  return false;
}

// The error of a call that named `path`, as Linux gives it where Windows says less: ENAMETOOLONG
// for a name longer than a folder can hold, and ENOTDIR when a part of the path before the last
// names a file; Windows says that the path was not found or is invalid.
SystemError path_error(DWORD error, const std::wstring& path) {
  const bool not_found = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                         error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE;
  if (not_found && has_overlong_name(path)) return name_too_long;
  if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
    std::wstring prefix = path;
    for (;;) {
      const std::size_t cut = prefix.find_last_of(L"\\/");
      if (cut == std::wstring::npos || cut == 0) break;
      prefix.resize(cut);
      const DWORD attributes = GetFileAttributesW(prefix.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return not_a_folder;
        break;
      }
    }
  }
  return error_of(error);
}

// "/dev/stdin" names standard input, as on Linux, where the command line reopens a standard
// input that is a file by that name.
constexpr std::string_view standard_input_name = "/dev/stdin";

std::optional<std::wstring> wide_path(const std::string& path) {
  // A NUL would end the name early and silently name another file.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return utf16_from_utf8(path);
}

// An invalid path: not UTF-8 (the names Windows keeps are UTF-16), or with a NUL in it.
SystemError bad_path_error(const std::string& path) {
  if (path.find('\0') != std::string::npos) return {EINVAL, ERROR_INVALID_NAME};
  return {EILSEQ, ERROR_NO_UNICODE_TRANSLATION};
}

bool is_valid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The file's permission bits as Linux would show them: Windows keeps only "read-only", which
// takes the write bits away; folders can be entered by everyone.
std::uint32_t permissions_of(DWORD attributes) {
  std::uint32_t bits = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) bits |= 0111;
  return bits;
}

SystemError status_of_handle(HANDLE handle, FileStatus& status) {
  status = FileStatus{};
  SetLastError(ERROR_SUCCESS);
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != ERROR_SUCCESS) return last_error();
  if (type != FILE_TYPE_DISK) {
    // A pipe, the console or a device: neither a file nor a folder, with no size.
    status.permissions = 0666;
    return 0;
  }
  FILE_STANDARD_INFO standard{};
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) ||
      !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
    return last_error();
  }
  status.is_directory = standard.Directory != FALSE;
  status.is_regular = !status.is_directory && (basic.FileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  status.size = status.is_regular ? static_cast<std::uint64_t>(standard.EndOfFile.QuadPart) : 0;
  status.permissions = permissions_of(basic.FileAttributes);
  // The identity is only compared, never needed: a file system that cannot tell it leaves it 0.
  BY_HANDLE_FILE_INFORMATION identity{};
  if (GetFileInformationByHandle(handle, &identity)) {
    status.device = identity.dwVolumeSerialNumber;
    status.inode = (std::uint64_t{identity.nFileIndexHigh} << 32) | identity.nFileIndexLow;
  }
  return 0;
}

bool is_directory_path(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool is_directory_handle(HANDLE handle) {
  FILE_STANDARD_INFO standard{};
  return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) && standard.Directory;
}

// POSIX lets a rename replace, and an unlink remove, a file whatever its own mode; Windows
// refuses both for a read-only file. Clears the read-only attribute of `path` and says whether
// there was one to clear, so that the caller can try again.
bool clear_read_only(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  return SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY)) != FALSE;
}

// A rename refused for a file that is open is tried again for about a second before it fails.
constexpr int max_rename_attempts = 100;

// Reads and writes of more than this are split by the callers' loops (DWORD lengths).
constexpr std::size_t max_transfer = std::size_t{1} << 30;

// The C runtime ends the process when it is handed a descriptor that is not open, unless a
// handler says otherwise; the seam's callers expect EBADF, as from Linux.
void ignore_invalid_parameter(const wchar_t*, const wchar_t*, const wchar_t*, unsigned, std::uintptr_t) {}

class SystemOs final : public Os {
 public:
  SystemOs() {
    if (_get_invalid_parameter_handler() == nullptr) _set_invalid_parameter_handler(ignore_invalid_parameter);
  }

  SystemError stat_path(const std::string& path, FileStatus& status) override {
    if (path == standard_input_name) return stat_fd(0, status);
    const auto wide = wide_path(path);
    if (!wide) return bad_path_error(path);
    // Opened for its attributes only, which needs no right to read the file; symbolic links are
    // followed, and folders open too.
    const HANDLE handle = CreateFileW(wide->c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (!is_valid(handle)) return path_error(GetLastError(), *wide);
    const SystemError error = status_of_handle(handle, status);
    CloseHandle(handle);
    return error;
  }

  SystemError open_read_sequential(const std::string& path, int& fd) override {
    fd = -1;
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::wstring wide;
    if (path == standard_input_name) {
      // A handle of its own on the same file, with its own position (as Linux reopens it).
      const auto input = handles_.get(0);
      if (!input) return not_open;
      handle = ReOpenFile(*input, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          FILE_FLAG_SEQUENTIAL_SCAN);
      // A handle that cannot be opened afresh (wine's standard handles on Unix files) is
      // duplicated instead, and a file read from its start as Linux reads it; the position is
      // then standard input's too.
      if (!is_valid(handle) &&
          DuplicateHandle(GetCurrentProcess(), *input, GetCurrentProcess(), &handle, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        if (GetFileType(handle) == FILE_TYPE_DISK) SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN);
      }
    } else {
      auto converted = wide_path(path);
      if (!converted) return bad_path_error(path);
      wide = std::move(*converted);
      // Folders open too (FILE_FLAG_BACKUP_SEMANTICS), as they do on Linux, so that the caller's
      // look at the open file tells a folder from a file whose reading is refused.
      handle = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (!is_valid(handle)) return path_error(GetLastError(), wide);
    return adopt(handle, fd);
  }

  SystemError stat_fd(int fd, FileStatus& status) override {
    const auto handle = handles_.get(fd);
    if (!handle) return not_open;
    return status_of_handle(*handle, status);
  }

  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    got = 0;
    const auto handle = handles_.get(fd);
    if (!handle) return not_open;
    DWORD done = 0;
    if (!ReadFile(*handle, buffer, static_cast<DWORD>(std::min(length, max_transfer)), &done, nullptr)) {
      const DWORD error = GetLastError();
      // The writer of a pipe has closed it: the end of the stream.
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
      if (is_directory_handle(*handle)) return is_a_folder;
      return error_of(error);
    }
    got = done;
    return 0;
  }

  SystemError create_exclusive(const std::string& path, std::uint32_t permissions, int& fd) override {
    fd = -1;
    const auto wide = wide_path(path);
    if (!wide) return bad_path_error(path);
    // Windows keeps no mode, only "read-only": the file is created writable, as a umask may
    // leave it on Linux, and set_permissions makes it read-only where the caller wants that.
    (void)permissions;
    const HANDLE handle = CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (!is_valid(handle)) {
      const DWORD error = GetLastError();
      // A folder of that name: taken, as Linux says.
      if (error == ERROR_ACCESS_DENIED && is_directory_path(*wide)) return taken_by_a_folder;
      return path_error(error, *wide);
    }
    return adopt(handle, fd);
  }

  // Only the owner's write bit has a counterpart: without it the file is read-only.
  SystemError set_permissions(int fd, std::uint32_t permissions) override {
    const auto handle = handles_.get(fd);
    if (!handle) return not_open;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(*handle, FileBasicInfo, &basic, sizeof basic)) return last_error();
    DWORD attributes = basic.FileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
    if ((permissions & 0200) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    // Times of 0 are left as they are.
    FILE_BASIC_INFO changed{};
    changed.FileAttributes = attributes;
    return SetFileInformationByHandle(*handle, FileBasicInfo, &changed, sizeof changed) ? 0 : last_error();
  }

  SystemError write(int fd, const void* data, std::size_t length, std::size_t& written) override {
    written = 0;
    const auto handle = handles_.get(fd);
    if (!handle) return not_open;
    DWORD done = 0;
    if (!WriteFile(*handle, data, static_cast<DWORD>(std::min(length, max_transfer)), &done, nullptr)) {
      return last_error();
    }
    written = done;
    return 0;
  }

  SystemError sync(int fd) override {
    const auto handle = handles_.get(fd);
    if (!handle) return not_open;
    // Pipes and the console have nothing to flush to a device, as fsync(2) says of them.
    if (GetFileType(*handle) != FILE_TYPE_DISK) return EINVAL;
    return FlushFileBuffers(*handle) ? 0 : last_error();
  }

  SystemError close(int fd) override { return handles_.close(fd); }

  SystemError rename(const std::string& from, const std::string& to) override {
    const auto wide_from = wide_path(from);
    if (!wide_from) return bad_path_error(from);
    const auto wide_to = wide_path(to);
    if (!wide_to) return bad_path_error(to);
    for (int attempt = 1;; ++attempt) {
      // Write-through: the call returns once the rename is on the storage device, which is what
      // sync_directory does for it on Linux.
      if (MoveFileExW(wide_from->c_str(), wide_to->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
      }
      const DWORD error = GetLastError();
      if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return path_error(error, *wide_to);
      if (is_directory_path(*wide_to) && !is_directory_path(*wide_from)) return is_a_folder;
      if (attempt == max_rename_attempts) return error_of(error);
      // Windows refuses to replace a read-only file, and a file that is open: also while another
      // rename onto the same name still holds the file it moved there. Linux replaces both; here
      // the first is made writable and the second waited out, for a moment at most.
      if (!clear_read_only(*wide_to)) Sleep(attempt < 10 ? 1 : 10);
    }
  }

  // MoveFileExW with MOVEFILE_WRITE_THROUGH has flushed the rename already, and Windows cannot
  // flush a folder by itself; what is left is to say whether the folder is there.
  SystemError sync_directory(const std::string& path) override {
    const auto wide = wide_path(path);
    if (!wide) return bad_path_error(path);
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return path_error(GetLastError(), *wide);
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : not_a_folder;
  }

  SystemError remove(const std::string& path) override {
    const auto wide = wide_path(path);
    if (!wide) return bad_path_error(path);
    if (DeleteFileW(wide->c_str())) return 0;
    const DWORD error = GetLastError();
    if (error == ERROR_ACCESS_DENIED) {
      if (is_directory_path(*wide)) return is_a_folder;
      if (clear_read_only(*wide) && DeleteFileW(wide->c_str())) return 0;
    }
    return path_error(error, *wide);
  }

  SystemError list_directory(const std::string& path, std::vector<DirectoryEntry>& entries) override {
    auto wide = wide_path(path);
    if (!wide) return bad_path_error(path);
    std::wstring pattern = *wide;
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    entries.clear();
    if (!is_valid(search)) {
      const DWORD error = GetLastError();
      // Not a folder: ENOTDIR, as opendir(3) says. A folder without entries (a drive's root has
      // no "." or "..") is empty, not missing.
      const DWORD attributes = GetFileAttributesW(wide->c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return not_a_folder;
        if (error == ERROR_FILE_NOT_FOUND) return 0;
      }
      return path_error(error, *wide);
    }
    SystemError result;
    do {
      const std::wstring_view name(found.cFileName);
      if (name == L"." || name == L"..") continue;
      std::string utf8_name = utf8_from_utf16(name);
      const EntryKind kind = kind_of(found, path, utf8_name);
      entries.push_back({std::move(utf8_name), kind});
    } while (FindNextFileW(search, &found));
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) result = error_of(error);
    FindClose(search);
    return result;
  }

  unsigned processor_count() override {
    // The processors this process may run on. The mask covers one processor group; a process
    // spread over several groups gets none, and may then use them all.
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0) {
      return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process_mask)));
    }
    return static_cast<unsigned>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  }

  bool is_open(int fd) { return handles_.get(fd).has_value(); }

  std::int64_t process_id() override { return static_cast<std::int64_t>(GetCurrentProcessId()); }

  SystemError read_offset(int fd, std::uint64_t& offset) override {
    const auto handle = handles_.get(fd);
    if (!handle) return not_open;
    if (GetFileType(*handle) != FILE_TYPE_DISK) return not_seekable;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(*handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) return last_error();
    offset = static_cast<std::uint64_t>(position.QuadPart);
    return 0;
  }

  bool is_terminal(int fd) override {
    const auto handle = handles_.get(fd);
    DWORD mode = 0;
    return handle && GetConsoleMode(*handle, &mode) != FALSE;
  }

 private:
  SystemError adopt(HANDLE handle, int& fd) {
    fd = handles_.add(handle);
    return fd >= 0 ? 0 : too_many_open_files;
  }

  // What an entry is, links followed: a symbolic link or junction is looked through to what it
  // names (a dangling one is `other`).
  EntryKind kind_of(const WIN32_FIND_DATAW& found, const std::string& folder, const std::string& name) {
    const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                      (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK || found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
    if (!link) {
      if (directory) return EntryKind::directory;
      return (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::other : EntryKind::regular;
    }
    FileStatus target;
    const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    if (stat_path(separated ? folder + name : folder + "\\" + name, target) != 0) return EntryKind::other;
    if (target.is_directory) return EntryKind::linked_directory;
    return target.is_regular ? EntryKind::regular : EntryKind::other;
  }

  HandleTable handles_;
};

// Linux's texts (glibc's strerror) for the errno values, for the errors that carry no code of
// Windows or one Windows has no message for; the C runtime of Windows words many of them
// differently.
struct ErrorText {
  int error;
  const char* text;
};

constexpr ErrorText error_texts[] = {
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {ESRCH, "No such process"},
    {EINTR, "Interrupted system call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {E2BIG, "Argument list too long"},
    {ENOEXEC, "Exec format error"},
    {EBADF, "Bad file descriptor"},
    {ECHILD, "No child processes"},
    {EAGAIN, "Resource temporarily unavailable"},
    {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},
    {EFAULT, "Bad address"},
    {EBUSY, "Device or resource busy"},
    {EEXIST, "File exists"},
    {EXDEV, "Invalid cross-device link"},
    {ENODEV, "No such device"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {ENFILE, "Too many open files in system"},
    {EMFILE, "Too many open files"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {EFBIG, "File too large"},
    {ENOSPC, "No space left on device"},
    {ESPIPE, "Illegal seek"},
    {EROFS, "Read-only file system"},
    {EMLINK, "Too many links"},
    {EPIPE, "Broken pipe"},
    {EDOM, "Numerical argument out of domain"},
    {ERANGE, "Numerical result out of range"},
    {EDEADLK, "Resource deadlock avoided"},
    {ENAMETOOLONG, "File name too long"},
    {ENOLCK, "No locks available"},
    {ENOSYS, "Function not implemented"},
    {ENOTEMPTY, "Directory not empty"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    {ENOTSUP, "Operation not supported"},
    {EOPNOTSUPP, "Operation not supported"},
    {ECANCELED, "Operation canceled"},
    {EWOULDBLOCK, "Resource temporarily unavailable"},
    {ETIMEDOUT, "Connection timed out"},
    {ELOOP, "Too many levels of symbolic links"},
    {EOVERFLOW, "Value too large for defined data type"},
    {ETXTBSY, "Text file busy"},
    {ENODATA, "No data available"},
    {ENOBUFS, "No buffer space available"},
    {EPROTO, "Protocol error"},
    {EBADMSG, "Bad message"},
    {EIDRM, "Identifier removed"},
    {ENOLINK, "Link has been severed"},
    {ENOMSG, "No message of desired type"},
    {ENOTRECOVERABLE, "State not recoverable"},
    {EOWNERDEAD, "Owner died"},
    {ETIME, "Timer expired"},
};

std::string linux_text(int error) {
  for (const ErrorText& row : error_texts) {
    if (row.error == error) return row.text;
  }
  return "Unknown error " + std::to_string(error);
}

struct LocalMemoryFree {
  void operator()(wchar_t* memory) const { LocalFree(memory); }
};

// Windows' message for one of its error codes, in the user's language, without the line end it
// comes with; nothing when Windows has none.
std::optional<std::string> system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalMemoryFree> owned(buffer);
  std::wstring_view text(buffer, buffer != nullptr ? length : 0);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  return utf8_from_utf16(text);
}

SystemOs& the_system() {
  static SystemOs os;
  return os;
}

}  // namespace

Os& system_os() { return the_system(); }

std::string error_text(SystemError error) {
  if (error.system_code() != 0) {
    if (auto message = system_message(error.system_code())) return std::move(*message);
  }
  return linux_text(error.code());
}

// Reads of this seam block until there is data (pipes are not opened without waiting), so none
// says EAGAIN, and the next read of an open descriptor waits by itself.
bool wait_until_readable(int fd) { return the_system().is_open(fd); }

}  // namespace tarnwick::platform
