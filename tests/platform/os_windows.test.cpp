// The Windows seam against real files in a scratch folder: UTF-8 names through the UTF-16 calls,
// Windows errors as the errno values of Linux with Windows' own codes and messages, descriptors
// of the C runtime.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/os.h"
#include "platform/path_syntax.h"
#include "platform/utf8_path.h"
#include "platform/windows_text.h"
#include "support/scratch_dir.h"
#include "support/system_error_printer.h"

// Missing from mingw-w64's winerror.h.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif

namespace tarnwick::platform {
namespace {

namespace fs = std::filesystem;

// "Grüße-データ.bin": Latin letters beyond ASCII and Japanese, two and three bytes each in UTF-8.
const std::string non_ascii_name = "Gr\xc3\xbc\xc3\x9f" "e-\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf.bin";
// The same name as the UTF-8 one above, so the two must change together: 21 bytes there are 13
// UTF-16 units here. The escapes keep it independent of the encoding the compiler assumes for the
// source.
const std::wstring non_ascii_wide = L"Gr\u00fc\u00dfe-\u30c7\u30fc\u30bf.bin";

// path::string() would convert to the active code page on Windows and could lose the Japanese
// letters. u8string() gives UTF-8, whose char8_t units are copied one by one into plain chars.
std::string utf8_of(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// GoogleTest builds a new fixture for each test, so each has a scratch folder of its own, while
// the seam is the one object system_os() returns.
class WindowsSeam : public ::testing::Test {
 protected:
  // A path in the scratch folder, as UTF-8.
  std::string at(const std::string& name) const { return utf8_of(dir.path()) + "\\" + name; }

  // Creates a file through the seam and writes `content` into it.
  void create_with(const std::string& path, std::string_view content) {
    // Only the creation is an ASSERT, which leaves this helper but not the calling test. The later
    // checks are EXPECTs, so the descriptor is closed even when a write or the flush fails.
    int fd = -1;
    ASSERT_EQ(os.create_exclusive(path, 0666, fd), 0) << path;
    std::size_t written = 0;
    EXPECT_EQ(os.write(fd, content.data(), content.size(), written), 0);
    EXPECT_EQ(written, content.size());
    EXPECT_EQ(os.sync(fd), 0);
    EXPECT_EQ(os.close(fd), 0);
  }

  // Everything a descriptor gives until its end, in reads of at most `piece` bytes.
  std::string read_to_end(int fd, std::size_t piece = 4096) {
    std::string content;
    std::vector<char> buffer(piece);
    // A read may return fewer bytes than asked for; only success with zero bytes means the end. An
    // error also leaves the loop, with the content so far, or a lasting failure would repeat
    // without end.
    for (;;) {
      std::size_t got = 0;
      const SystemError error = os.read(fd, buffer.data(), buffer.size(), got);
      EXPECT_EQ(error, 0);
      if (error != 0 || got == 0) return content;
      content.append(buffer.data(), got);
    }
  }

  std::string read_path(const std::string& path) {
    // An ASSERT cannot be used in a function that returns a value, so a failed open yields a text
    // that no expected content equals.
    int fd = -1;
    if (os.open_read_sequential(path, fd) != 0) return "(cannot open)";
    FileHandle file(os, fd);
    return read_to_end(fd);
  }

  testing::ScratchDir dir;
  Os& os = system_os();
};

TEST_F(WindowsSeam, ANonAsciiNameRoundTrips) {
  const std::string path = at(non_ascii_name);
  const std::string content = "hashed bytes\n";
  create_with(path, content);

  // The UTF-16 name Windows keeps is the one the UTF-8 spelt.
  EXPECT_TRUE(fs::is_regular_file(dir.path() / non_ascii_wide));
  FileStatus status;
  ASSERT_EQ(os.stat_path(path, status), 0);
  EXPECT_TRUE(status.is_regular);
  EXPECT_FALSE(status.is_directory);
  EXPECT_EQ(status.size, content.size());
  EXPECT_EQ(read_path(path), content);

  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(os.list_directory(utf8_of(dir.path()), entries), 0);
  // Exactly one entry also means that "." and ".." are left out of the listing.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, non_ascii_name);
  EXPECT_EQ(entries[0].kind, EntryKind::regular);
  EXPECT_EQ(os.remove(path), 0);
  EXPECT_FALSE(fs::exists(dir.path() / non_ascii_wide));
}

TEST_F(WindowsSeam, ReadsToTheEndInPiecesOfAnySize) {
  std::string content;
  // The i / 256 term shifts the pattern by one from block to block: byte 0 is 0, byte 1 is 131,
  // but byte 256 is 1. A lost or doubled block of 256 bytes therefore shows. Every full block also
  // holds all byte values, among them 0x1A, at which a text-mode read of the C runtime would stop.
  for (int i = 0; i < 70'000; ++i) content += static_cast<char>((i * 131 + i / 256) & 0xFF);
  const std::string path = at("data.bin");
  {
    // Without the binary flag each 0x0A would be written as two bytes, and the file would no
    // longer match the content.
    std::ofstream out(dir.path() / "data.bin", std::ios::binary);
    out << content;
  }
  // The first size is larger than the 70,000 bytes of the file. With full reads the second leaves
  // 4,464 bytes for a last piece, and the third makes 17 pieces and a rest of 419.
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{65'536}, std::size_t{4'093}}) {
    SCOPED_TRACE(piece);
    int fd = -1;
    ASSERT_EQ(os.open_read_sequential(path, fd), 0);
    FileHandle file(os, fd);
    FileStatus status;
    ASSERT_EQ(os.stat_fd(fd, status), 0);
    EXPECT_EQ(status.size, content.size());
    EXPECT_EQ(read_to_end(fd, piece), content);
    // The position must equal what was handed out, so the seam may not read ahead into a buffer of
    // its own.
    std::uint64_t offset = 0;
    EXPECT_EQ(os.read_offset(fd, offset), 0);
    EXPECT_EQ(offset, content.size());
    // At the end, every further read says so again.
    char byte = 0;
    // Starts at 1 so that a read which leaves the count untouched at the end is noticed.
    std::size_t got = 1;
    EXPECT_EQ(os.read(fd, &byte, 1, got), 0);
    EXPECT_EQ(got, 0u);
  }
}

// Windows' message for one of its codes as FormatMessageW gives it, in the user's language and
// with its line end, through the system's own UTF-8 converter; nothing when it has none.
std::optional<std::string> system_message(DWORD code) {
  wchar_t buffer[2048];
  // No arguments are passed for placeholders such as %1, so they must be ignored or the call could
  // fail. The returned length leaves out the terminating NUL, and so does the text converted from
  // it.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
  if (length == 0) return std::nullopt;
  // With no output buffer the call returns the number of bytes needed; the second call fills a
  // string of just that size.
  const int size = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(), size, nullptr, nullptr);
  return text;
}

// The errors callers test for, as the errno values of Linux, with the code Windows has for the
// fault, and Windows' message for it as the text.
TEST_F(WindowsSeam, FailuresGiveTheErrnoOfLinuxAndTheCodeAndMessageOfWindows) {
  create_with(at("plain-file"), "x");
  fs::create_directory(dir.path() / "folder");
  // Keeps a number that was a valid descriptor and no longer is. The last row reads from it, so no
  // row before it may leave a descriptor open: the runtime might hand out the same number again.
  int closed_fd = -1;
  ASSERT_EQ(os.open_read_sequential(at("plain-file"), closed_fd), 0);
  ASSERT_EQ(os.close(closed_fd), 0);
  // The call is stored and made only in the loop, under the trace that names its row.
  struct Case {
    const char* what;
    std::function<SystemError()> call;
    int error;
    DWORD system_code;
    const char* linux_text;  // what Linux says, which Windows' message is not
  };
  // Output arguments the rows share. The lambdas hold them by reference, and their values are not
  // checked.
  int fd = -1;
  char byte = 0;
  std::size_t got = 0;
  FileStatus status;
  std::vector<DirectoryEntry> entries;
  // One errno can stand for several Windows codes: a missing file and a missing folder above it
  // are both ENOENT, yet keep different codes. A path below a plain file must be told apart from
  // one below a missing folder, as ENOTDIR. The name of 256 letters is one longer than the 255 a
  // path component may have, and the name with a NUL is built with an explicit length, since a
  // plain literal would end at the NUL.
  const Case cases[] = {
      {"open of a missing file", [&] { return os.open_read_sequential(at("missing"), fd); }, ENOENT,
       ERROR_FILE_NOT_FOUND, "No such file or directory"},
      {"status of a missing file", [&] { return os.stat_path(at("missing"), status); }, ENOENT, ERROR_FILE_NOT_FOUND,
       "No such file or directory"},
      {"open in a missing folder", [&] { return os.open_read_sequential(at("missing\\a"), fd); }, ENOENT,
       ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {"a file taken for a folder", [&] { return os.stat_path(at("plain-file\\a"), status); }, ENOTDIR,
       ERROR_DIRECTORY, "Not a directory"},
      {"list of a file", [&] { return os.list_directory(at("plain-file"), entries); }, ENOTDIR, ERROR_DIRECTORY,
       "Not a directory"},
      {"list of a missing folder", [&] { return os.list_directory(at("missing"), entries); }, ENOENT,
       ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {"exclusive creation of a taken name", [&] { return os.create_exclusive(at("plain-file"), 0666, fd); }, EEXIST,
       ERROR_FILE_EXISTS, "File exists"},
      {"exclusive creation where a folder is", [&] { return os.create_exclusive(at("folder"), 0666, fd); }, EEXIST,
       ERROR_FILE_EXISTS, "File exists"},
      {"a name longer than a folder holds",
       [&] { return os.create_exclusive(at(std::string(256, 'n')), 0666, fd); }, ENAMETOOLONG,
       ERROR_FILENAME_EXCED_RANGE, "File name too long"},
      {"removal of a folder", [&] { return os.remove(at("folder")); }, EISDIR, ERROR_DIRECTORY_NOT_SUPPORTED,
       "Is a directory"},
      {"rename of a file onto a folder", [&] { return os.rename(at("plain-file"), at("folder")); }, EISDIR,
       ERROR_DIRECTORY_NOT_SUPPORTED, "Is a directory"},
      {"flush of a file's folder that is a file", [&] { return os.sync_directory(at("plain-file")); }, ENOTDIR,
       ERROR_DIRECTORY, "Not a directory"},
      {"a name that is not UTF-8", [&] { return os.stat_path(at("caf\xe9"), status); }, EILSEQ,
       ERROR_NO_UNICODE_TRANSLATION, "Invalid or incomplete multibyte or wide character"},
      {"a name with a NUL", [&] { return os.stat_path(at(std::string("a\0b", 3)), status); }, EINVAL,
       ERROR_INVALID_NAME, "Invalid argument"},
      {"a descriptor that is not open", [&] { return os.stat_fd(4000, status); }, EBADF, ERROR_INVALID_HANDLE,
       "Bad file descriptor"},
      {"a read of a closed descriptor", [&] { return os.read(closed_fd, &byte, 1, got); }, EBADF,
       ERROR_INVALID_HANDLE, "Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SystemError error = c.call();
    // Comparing with an int looks at the errno value; the Windows code is carried beside it and
    // checked on its own.
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.system_code(), c.system_code);
    const std::string text = error_text(error);
    const std::optional<std::string> message = system_message(c.system_code);
    if (!message) {
      // Some versions of Windows (and wine) have no message for a code: Linux's text stands in.
      EXPECT_EQ(text, c.linux_text);
      continue;
    }
    // Cuts the line end Windows appends: "Access is denied.\r\n" has its last kept character at
    // index 16, so 17 characters remain.
    EXPECT_EQ(text, message->substr(0, message->find_last_not_of(" \r\n") + 1));
    // Shows that the Linux wording was not used although Windows has a message.
    EXPECT_NE(text, c.linux_text);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with('.')) << text;
  }
  // Errors without a code of Windows, as the C runtime and the callers give them, read as on
  // Linux, and so do codes Windows has no message for (one an application defines).
  EXPECT_EQ(error_text(EACCES), "Permission denied");
  EXPECT_EQ(error_text(ENOSPC), "No space left on device");
  EXPECT_EQ(error_text(EIO), "Input/output error");
  EXPECT_EQ(error_text(EXDEV), "Invalid cross-device link");
  EXPECT_EQ(error_text(123456), "Unknown error 123456");
  EXPECT_EQ(error_text(SystemError(EIO, 0x2000'0001)), "Input/output error");
  // Nothing was made or lost on the way.
  std::vector<std::string> names;
  // The failed creations, the removal and the rename must leave both entries in place. Sorting is
  // needed because directory_iterator promises no order.
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(utf8_of(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "plain-file"}));
}

TEST_F(WindowsSeam, RenameReplacesAnExistingFileWhateverItsMode) {
  struct Case {
    const char* what;
    bool target_read_only;
  };
  // Both rounds use the same two names, and creation is exclusive, so each round has to end with
  // both files gone.
  for (const Case c : {Case{"writable target", false}, Case{"read-only target", true}}) {
    SCOPED_TRACE(c.what);
    // The old content has 27 bytes and the new one 4, so writing over the target without
    // shortening it would leave a visible tail.
    create_with(at("target.txt"), "the old and longer content\n");
    create_with(at("new.tmp"), "new\n");
    if (c.target_read_only) {
      // Windows keeps just the read-only attribute of these bits, so taking all of them away still
      // reads back as 0444. The check below makes sure the target really is read-only before the
      // rename.
      fs::permissions(dir.path() / "target.txt", fs::perms::all, fs::perm_options::remove);
      FileStatus status;
      ASSERT_EQ(os.stat_path(at("target.txt"), status), 0);
      ASSERT_EQ(status.permissions, 0444u);
    }
    EXPECT_EQ(os.rename(at("new.tmp"), at("target.txt")), 0);
    EXPECT_EQ(read_path(at("target.txt")), "new\n");
    EXPECT_FALSE(fs::exists(dir.path() / "new.tmp"));
    EXPECT_EQ(os.sync_directory(utf8_of(dir.path())), 0);
    EXPECT_EQ(os.remove(at("target.txt")), 0);
  }
}

// Only "read-only" has a counterpart on Windows: without the owner's write bit.
TEST_F(WindowsSeam, PermissionsSetTheReadOnlyAttribute) {
  int fd = -1;
  ASSERT_EQ(os.create_exclusive(at("report.csv"), 0444, fd), 0);
  FileHandle file(os, fd);
  FileStatus status;
  ASSERT_EQ(os.stat_fd(fd, status), 0);
  // The mode 0444 given at creation has no effect yet, which lets a caller fill the file first and
  // protect it afterwards.
  EXPECT_EQ(status.permissions, 0666u);  // created writable; set_permissions decides
  ASSERT_EQ(os.set_permissions(fd, 0444), 0);
  ASSERT_EQ(os.stat_fd(fd, status), 0);
  EXPECT_EQ(status.permissions, 0444u);
  // The descriptor opened for writing still writes.
  std::size_t written = 0;
  // Windows checks access when a file is opened, so the attribute set since then does not stop
  // this handle.
  EXPECT_EQ(os.write(fd, "x", 1, written), 0);
  EXPECT_EQ(written, 1u);
  // Closes through the handle so that an error of the close is seen; the attribute is then read by
  // name, without the seam.
  EXPECT_EQ(file.reset(), 0);
  const DWORD attributes = GetFileAttributesW((dir.path() / "report.csv").c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
  // And Linux's unlink takes a read-only file.
  EXPECT_EQ(os.remove(at("report.csv")), 0);
  EXPECT_FALSE(fs::exists(dir.path() / "report.csv"));
}

TEST_F(WindowsSeam, ListsAFolderWithTheKindOfEachEntry) {
  fs::create_directories(dir.path() / "tree" / "sub");
  create_with(at("tree\\" + non_ascii_name), "a");
  create_with(at("tree\\b.txt"), "b");
  // A trailing separator of either kind must neither break the listing nor change the names in it.
  for (const std::string& folder : {at("tree"), at("tree\\"), at("tree") + "/"}) {
    SCOPED_TRACE(folder);
    // The entry put in beforehand must be gone afterwards: the listing replaces the vector's
    // content, giving 3 entries and not 4.
    std::vector<DirectoryEntry> entries{{"left over", EntryKind::other}};
    ASSERT_EQ(os.list_directory(folder, entries), 0);
    // The order of a listing is not relied on. Sorted by bytes, the name starting with 'G' (0x47)
    // comes before "b.txt" (0x62) and "sub" (0x73).
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, non_ascii_name);
    EXPECT_EQ(entries[0].kind, EntryKind::regular);
    EXPECT_EQ(entries[1].name, "b.txt");
    EXPECT_EQ(entries[1].kind, EntryKind::regular);
    EXPECT_EQ(entries[2].name, "sub");
    EXPECT_EQ(entries[2].kind, EntryKind::directory);
  }
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(os.list_directory(at("tree\\sub"), entries), 0);
  // An empty folder gives success with no entries, and the vector holds nothing to begin with.
  EXPECT_TRUE(entries.empty());
  FileStatus status;
  ASSERT_EQ(os.stat_path(at("tree"), status), 0);
  EXPECT_TRUE(status.is_directory);
  EXPECT_FALSE(status.is_regular);
}

// Descriptors are the C runtime's: a pipe from _pipe reads to its end, and "/dev/stdin" is what
// descriptor 0 is, opened afresh from its start.
TEST_F(WindowsSeam, DescriptorsAreTheCRuntimes) {
  int ends[2];
  // The 14 bytes fit into the pipe's 65,536, so the write returns although nobody is reading yet.
  ASSERT_EQ(_pipe(ends, 1 << 16, _O_BINARY | _O_NOINHERIT), 0);
  ASSERT_EQ(_write(ends[1], "through a pipe", 14), 14);
  // The pipe has an end only once its last writer is closed; with this one open, read_to_end would
  // wait forever.
  ASSERT_EQ(_close(ends[1]), 0);
  FileStatus status;
  ASSERT_EQ(os.stat_fd(ends[0], status), 0);
  EXPECT_FALSE(status.is_regular);
  std::uint64_t offset = 0;
  // A pipe has no position, so asking for one must fail and not report 0.
  const SystemError seek_error = os.read_offset(ends[0], offset);
  EXPECT_EQ(seek_error, ESPIPE);
  EXPECT_EQ(seek_error.system_code(), static_cast<DWORD>(ERROR_SEEK_ON_DEVICE));
  EXPECT_FALSE(os.is_terminal(ends[0]));
  EXPECT_EQ(read_to_end(ends[0]), "through a pipe");
  EXPECT_EQ(os.close(ends[0]), 0);
  // Closing again must come back as an error. Nothing may be opened between the two closes, since
  // a new descriptor could take the number.
  EXPECT_EQ(os.close(ends[0]), EBADF);

  create_with(at("input.txt"), "standard input\n");
  const int file = _wopen((dir.path() / "input.txt").c_str(), _O_RDONLY | _O_BINARY);
  ASSERT_GE(file, 0);
  // Fails with -1 when the test runs without a standard input, which is allowed: descriptor 0 is
  // then closed at the end instead of restored.
  const int saved_input = _dup(0);
  // Descriptor 0 now refers to the file by itself, so the first descriptor can be closed.
  ASSERT_EQ(_dup2(file, 0), 0);
  ASSERT_EQ(_close(file), 0);
  // Gives back nothing on a failed check instead of leaving the test, so that standard input is
  // restored in either case. The size 15 is the 14 letters and space of the text plus its line
  // end.
  const std::optional<std::string> read_back = [&]() -> std::optional<std::string> {
    FileStatus input;
    if (os.stat_path("/dev/stdin", input) != 0 || !input.is_regular || input.size != 15) return std::nullopt;
    return read_path("/dev/stdin");
  }();
  if (saved_input >= 0) {
    _dup2(saved_input, 0);
    _close(saved_input);
  } else {
    _close(0);
  }
  // Compared only after the restoring; an empty optional differs from any text and fails here too.
  EXPECT_EQ(read_back, "standard input\n");
}

TEST(WindowsProcessors, AreCountedFromTheProcessAffinity) {
  const unsigned count = system_os().processor_count();
  EXPECT_GT(count, 0u);
  // An upper bound and not an equality, because the affinity may confine the process to some of
  // the processors.
  EXPECT_LE(count, GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  EXPECT_EQ(system_os().process_id(), static_cast<std::int64_t>(GetCurrentProcessId()));
}

TEST(WindowsText, Utf8AndUtf16ConvertBothWays) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  // U+1F600 lies 0xF600 above 0x10000: its upper ten bits are 0x3D and its lower ten 0x200, giving
  // the pair D83D DE00. The lone surrogate is taken in both directions, although strict UTF-8
  // forbids its three bytes.
  const Case cases[] = {
      {"", L""},
      {"plain ASCII", L"plain ASCII"},
      {non_ascii_name, non_ascii_wide},
      {"\xf0\x9f\x98\x80", L"\U0001F600"},   // beyond the BMP: a surrogate pair
      {"\xed\xa0\x80", std::wstring(1, wchar_t(0xD800))},  // a lone surrogate, as WTF-8
      {"\xef\xbf\xbf", L"\uffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
    EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8);
    // The system's converter agrees wherever the text is valid UTF-16.
    if (c.utf16.empty() || c.utf16.find(wchar_t(0xD800)) != std::wstring::npos) continue;
    // Empty text is skipped above because the call fails for a length of zero, and the lone
    // surrogate because this flag rejects it. The pair starts with D83D, not D800, so it is still
    // compared.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, c.utf16.data(), static_cast<int>(c.utf16.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string system(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, c.utf16.data(), static_cast<int>(c.utf16.size()), system.data(),
                        length, nullptr, nullptr);
    EXPECT_EQ(system, c.utf8);
  }
  // In turn: a byte that never occurs in UTF-8, NUL in two bytes where one is enough, a three-byte
  // sequence cut short, U+110000 just past the last code point, and a continuation byte with
  // nothing to continue.
  for (const std::string bad : {"\xff", "\xc0\x80", "\xe3\x83", "\xf4\x90\x80\x80", "a\x80"}) {
    SCOPED_TRACE(::testing::PrintToString(bad));
    EXPECT_EQ(utf16_from_utf8(bad), std::nullopt);
  }
}

TEST(WindowsPathSyntax, SeparatorsAndFolders) {
  // Either separator ends the folder, and the text before it stays as written. Directly below a
  // root the separator is kept: "C:" without it would mean the current folder of that drive. A
  // bare name has no folder, hence the empty result.
  EXPECT_EQ(folder_of("C:\\data\\SHA256SUMS"), "C:\\data");
  EXPECT_EQ(folder_of("C:/data/SHA256SUMS"), "C:/data");
  EXPECT_EQ(folder_of("C:\\SHA256SUMS"), "C:\\");
  EXPECT_EQ(folder_of("\\SHA256SUMS"), "\\");
  EXPECT_EQ(folder_of("SHA256SUMS"), "");
  // Follows the separator the folder already uses, so that joined paths are not mixed; a folder
  // without one gets '/'.
  EXPECT_EQ(separator_after("C:\\data"), '\\');
  EXPECT_EQ(separator_after("C:/data"), '/');
  EXPECT_EQ(separator_after("data"), '/');
  EXPECT_TRUE(is_absolute_path("C:\\a"));
  EXPECT_TRUE(is_absolute_path("c:/a"));
  EXPECT_TRUE(is_absolute_path("\\\\server\\share\\a"));
  // A drive letter without a separator is relative to the current folder of that drive.
  EXPECT_FALSE(is_absolute_path("C:a"));
  EXPECT_FALSE(is_absolute_path("sub\\a"));
  EXPECT_EQ(utf8_from_path(path_from_utf8(non_ascii_name)), non_ascii_name);
  EXPECT_EQ(path_from_utf8(non_ascii_name).native(), non_ascii_wide);
  // Bytes that are not UTF-8 throw here, whereas utf16_from_utf8 returns nothing for them.
  EXPECT_THROW(path_from_utf8("caf\xe9"), std::invalid_argument);
}

}  // namespace
}  // namespace tarnwick::platform
