/*
 * Exercises write_file_safely against the real file system and against FaultOs, which records the
 * calls an export makes and fails chosen ones. The expected path is: look at the target, create a
 * temporary file beside it, write, sync, close, rename over the target, flush the folder.
 * Temporary names are predicted from peek_temp_counter, a counter shared by the whole process, so
 * a test reads it just before exporting, and nothing else may export in between. The checks then
 * compare what lies in the scratch folder with what the recorder saw.
 */
#include "export/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "fault_os.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"

namespace tarnwick::exporting {
namespace {

namespace fs = std::filesystem;
using test_support::Call;
using test_support::FaultOs;

using testing::read_file;
using testing::write_file;

// A path from a name in UTF-8 (bytes on Linux).
fs::path path_of(const std::string& name) {
#ifdef _WIN32
  // Windows reads a path built from char8_t as UTF-8; built from plain char it would go through
  // the process's code page, and the name made of euro signs could turn into another one.
  const std::u8string utf8(name.begin(), name.end());
  return fs::path(utf8);
#else
  return fs::path(name);
#endif
}

// directory_iterator returns entries in no set order, so the names are sorted by byte. An expected
// list has to be in that same order.
std::vector<std::string> names_in(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
#ifdef _WIN32
    // u8string() gives char8_t text, which does not convert to std::string in C++20, so the bytes
    // are copied across unchanged.
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
#else
    names.push_back(entry.path().filename().string());
#endif
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The text of a failed write; nothing when the write succeeded.
std::optional<std::string> message_of(const std::optional<failures::Failure>& error) {
  if (!error) return std::nullopt;
  return error->message;
}

// The process id keeps two processes apart, the number two exports of one process: process 1234
// with n = 7 gives .tarnwick-1234-7.tmp. This must match the exporter's own naming exactly,
// because some tests occupy these names before they export.
std::string temp_name(std::uint64_t n) {
  return ".tarnwick-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".tmp";
}

#ifdef _WIN32
// Windows keeps one bit of a mode, "read-only", which the C runtime shows as the lack of every
// write bit (0444 against 0666). No umask applies to the files the seam creates.
unsigned mode_of(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // The mask leaves at most 07777, so the 0xFFFF of a failed lookup equals no expected mode and a
  // missing file shows up as a failed comparison.
  return error ? 0xFFFF : static_cast<unsigned>(status.permissions()) & 07777;
}

// ASSERT macros return from the function they stand in, which therefore must be void. The calling
// test records the failure but carries on.
void set_mode(const fs::path& path, unsigned mode) {
  std::error_code error;
  fs::permissions(path, static_cast<fs::perms>(mode), error);
  ASSERT_FALSE(error) << path;
}

using mode_t = unsigned;
class ScopedUmask {
 public:
  // Takes the mask and ignores it, so that the tests can declare a ScopedUmask on either platform.
  explicit ScopedUmask(mode_t) {}
};

// The longest name a folder takes: 255 UTF-16 units on NTFS.
std::size_t longest_name(const fs::path&) { return 255; }
#else
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0xFFFF;
  // Drops the file type bits of st_mode and keeps the nine permission bits with set-user-ID,
  // set-group-ID and sticky, so that a lost or leftover 04000 is visible too.
  return st.st_mode & 07777;
}

void set_mode(const fs::path& path, unsigned mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

// The process's umask for the length of a test, so that the modes it expects hold on any machine.
class ScopedUmask {
 public:
  // umask() returns the old mask while it sets the new one, which is what the destructor needs.
  // The mask belongs to the process, so it reaches files made by other threads as well.
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  // A copy would restore the old mask a second time, possibly over one set in the meantime.
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// The limit depends on the file system that holds the folder. pathconf gives -1 both for an error
// and for "no limit"; either becomes 0 here, which a caller has to rule out before subtracting
// from it.
std::size_t longest_name(const fs::path& folder) {
  const long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return name_max > 0 ? static_cast<std::size_t>(name_max) : 0;
}
#endif

// Content of several kilobytes with every byte value, so that a dropped or repeated piece shows.
std::string patterned_content(std::size_t size) {
  std::string content(size, '\0');
  // 131 is odd, so 256 neighbouring indexes give 256 different values, and i / 256 shifts the next
  // block by one: index 0 gives 0, 1 gives 131, 2 gives 6, and 256 gives 1 rather than 0 again.
  // Blocks swapped or written twice at nearby places therefore differ.
  for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  return content;
}

class SafeWrite : public ::testing::Test {
 protected:
  testing::ScratchDir scratch_;
  // Members are initialised in the order of their declaration, so dir_ must stay below scratch_,
  // whose path it copies.
  const fs::path dir_ = scratch_.path();
};

TEST_F(SafeWrite, WritesTheWholeContentAndLeavesNoTemporaryFile) {
  // The empty text checks that a file appears even when there is nothing to write. From the second
  // round on, the target of the round before is already there and gets replaced.
  for (const std::string& content : {std::string(), std::string("SHA-256: e3b0\n"), patterned_content(300'000)}) {
    const fs::path target = dir_ / "report.txt";
    EXPECT_EQ(write_file_safely(platform::system_os(), target, content), std::nullopt);
    EXPECT_EQ(read_file(target), content);
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"report.txt"});
  }
}

TEST_F(SafeWrite, ReplacesAnExistingTargetCompletely) {
  const fs::path target = dir_ / "report.csv";
  // The old text is longer than the new one: writing over it in place without truncation would
  // leave its tail behind the new line.
  write_file(target, "an older and much longer export that must not shine through\n");
  EXPECT_EQ(write_file_safely(platform::system_os(), target, "MD5,d41d\n"), std::nullopt);
  EXPECT_EQ(read_file(target), "MD5,d41d\n");
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"report.csv"});
}

// The order is what protects against a crash. Syncing before the rename keeps the target's name
// from pointing at content that has not reached the disk; flushing the folder afterwards makes the
// rename itself last.
TEST_F(SafeWrite, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  const ScopedUmask umask(022);
  struct Case {
    const char* what;
    std::optional<unsigned> target_mode;  // none: no target yet
    unsigned created_with;
    std::vector<Call> calls;
  };
#ifdef _WIN32
  const Case cases[] = {
      {"new target", std::nullopt, 0666,
       {Call::stat_path, Call::create, Call::write, Call::sync, Call::close, Call::rename, Call::sync_directory}},
      {"existing writable target", 0666, 0666,
       {Call::stat_path, Call::create, Call::stat_fd, Call::write, Call::sync, Call::close, Call::rename,
        Call::sync_directory}},
      {"existing read-only target, made so after the creation", 0444, 0444,
       {Call::stat_path, Call::create, Call::stat_fd, Call::set_permissions, Call::write, Call::sync, Call::close,
        Call::rename, Call::sync_directory}},
  };
#else
  // Under umask 022 a file created with 0640 keeps 0640, so looking at it through stat_fd is
  // enough. One created with 0664 comes out as 0644, and set_permissions has to add the lost group
  // write bit before any content is written. Without a target there is no mode to match, hence no
  // stat_fd.
  const Case cases[] = {
      {"new target", std::nullopt, 0666,
       {Call::stat_path, Call::create, Call::write, Call::sync, Call::close, Call::rename, Call::sync_directory}},
      {"existing target whose mode the umask keeps", 0640, 0640,
       {Call::stat_path, Call::create, Call::stat_fd, Call::write, Call::sync, Call::close, Call::rename,
        Call::sync_directory}},
      {"existing target whose mode the umask narrows", 0664, 0664,
       {Call::stat_path, Call::create, Call::stat_fd, Call::set_permissions, Call::write, Call::sync, Call::close,
        Call::rename, Call::sync_directory}},
  };
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path target = dir_ / "report.csv";
    std::error_code ignored;
    fs::remove(target, ignored);
    if (c.target_mode) {
      write_file(target, "before\n");
      set_mode(target, *c.target_mode);
    }
    FaultOs os;
    // Read before the export, because the first temporary name uses this very number and moves the
    // counter on by one.
    const std::uint64_t n = peek_temp_counter();
    EXPECT_EQ(write_file_safely(os, target, "x\n"), std::nullopt);
    EXPECT_EQ(peek_temp_counter(), n + 1);
    EXPECT_EQ(os.created_paths(), std::vector<std::string>{(dir_ / temp_name(n)).string()});
    // The recorder holds the mode as it was asked for, before the umask: 0664 in the third case on
    // Linux, although the file starts as 0644.
    EXPECT_EQ(os.created_permissions(), std::vector<std::uint32_t>{c.created_with});
    EXPECT_EQ(os.calls(), c.calls);
    EXPECT_EQ(os.synced_directories(), std::vector<std::string>{dir_.string()});
    EXPECT_TRUE(os.open_descriptors().empty());
    EXPECT_EQ(read_file(target), "x\n");
  }
}

TEST_F(SafeWrite, TheTemporaryNameFitsWhateverTheTargetIsCalled) {
  // The longest name this folder takes: the temporary name must not be longer than the target's.
  const std::size_t longest = longest_name(dir_);
  // Also catches the 0 that longest_name gives when the limit is unknown; longest - 5 below is
  // unsigned and would wrap round to a huge length.
  ASSERT_GT(longest, 12u);
  std::string euros;
  while (euros.size() + 3 <= longest) euros += "\xe2\x82\xac";
  // The euro sign takes three bytes, so a limit of 255 gives 85 of them and exactly 255 bytes. A
  // temporary name made by adding a suffix to the target's name would be too long for this one and
  // for the two built from longest.
  const std::string names[] = {
      "report.csv",
#ifndef _WIN32
      "caf\xe9.txt",                                 // not UTF-8
#endif
      ".hidden",
      std::string(longest, 'a'),                     // as long as the folder allows
      std::string(longest - 5, 'b') + ".html",
      euros,                                         // long in bytes, short in characters
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    FaultOs os;
    const std::uint64_t n = peek_temp_counter();
    const fs::path target = dir_ / path_of(name);
    EXPECT_EQ(write_file_safely(os, target, "x\n"), std::nullopt);
    // The same pattern is expected for all these targets, since nothing of the target's name goes
    // into the temporary one.
    EXPECT_EQ(os.created_paths(), std::vector<std::string>{(dir_ / temp_name(n)).string()});
    EXPECT_EQ(read_file(target), "x\n");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{name});
    fs::remove(target);
  }
}

TEST_F(SafeWrite, KeepsTheTargetsPermissionBits) {
  struct Case {
    mode_t umask;
    std::optional<unsigned> target_mode;  // none: no target yet
    unsigned expected;
  };
#ifdef _WIN32
  const Case cases[] = {
      {0, std::nullopt, 0666},
      {0, 0666, 0666},
      {0, 0444, 0444},
  };
#else
  // The expected mode of an existing target does not depend on the umask: 0666 under 077 would be
  // created as 0600 and has to come back to 0666. The umask decides only where there is no target,
  // as in 0666 less 077 = 0600.
  const Case cases[] = {
      {022, std::nullopt, 0644},  // a new file gets the usual 0666 less the umask
      {077, std::nullopt, 0600},
      {022, 0600, 0600},
      {022, 0640, 0640},
      {022, 0644, 0644},
      {022, 0664, 0664},  // bits the umask would take away
      {077, 0666, 0666},
      {022, 0755, 0755},
      {022, 0444, 0444},
      {077, 0400, 0400},
      {022, 04755, 0755},  // set-user-ID is not carried over to a file the exporter now owns
  };
#endif
  for (const Case& c : cases) {
    ::testing::Message trace;
    // std::oct stays in force on the stream, so the target's mode further on is printed in octal
    // too.
    trace << std::oct << "umask 0" << c.umask << ", target ";
    if (c.target_mode) trace << "0" << *c.target_mode; else trace << "none";
    SCOPED_TRACE(trace);
    const ScopedUmask umask(c.umask);
    const fs::path target = dir_ / "hashes.txt";
    std::error_code ignored;
    // An earlier round can leave a target of mode 0444 or 0400, which an ordinary user cannot open
    // for writing. Deleting it asks for rights on the folder instead, and the cases without a
    // target need it gone anyway.
    fs::remove(target, ignored);
    if (c.target_mode) {
      write_file(target, "older export\n");
      set_mode(target, *c.target_mode);
    }
    FaultOs os;
    EXPECT_EQ(write_file_safely(os, target, "MD5: d41d\n"), std::nullopt);
    EXPECT_EQ(mode_of(target), c.expected);
    EXPECT_EQ(read_file(target), "MD5: d41d\n");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"hashes.txt"});
    // The content is never readable by more people than the finished file allows, not even for a moment.
    const unsigned created_with = c.target_mode ? c.expected : 0666u;
    // For the 04755 target this is 0755: the set-user-ID bit is left out of the creation request
    // already, not cleared afterwards.
    EXPECT_EQ(os.created_permissions(), std::vector<std::uint32_t>{created_with});
  }
}

TEST_F(SafeWrite, AFailedFolderFlushDoesNotFailTheExport) {
  for (const int error : {EIO, EINVAL, ENOTSUP, EACCES, EROFS}) {
    SCOPED_TRACE(platform::error_text(error));
    const fs::path target = dir_ / "hashes.json";
    write_file(target, "previous export\n");
    FaultOs os;
    // By the time the folder is flushed the rename has happened and the new content is in place,
    // so an error here has nothing left to undo.
    os.fail(Call::sync_directory, 1, error);
    EXPECT_EQ(write_file_safely(os, target, "{}\n"), std::nullopt);
    EXPECT_EQ(os.synced_directories(), std::vector<std::string>{dir_.string()});
    EXPECT_EQ(read_file(target), "{}\n");
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"hashes.json"});
    // The rename has used up the temporary name, so no deletion may be attempted after it.
    EXPECT_TRUE(os.removed_paths().empty());
    EXPECT_TRUE(os.open_descriptors().empty());
  }
}

TEST_F(SafeWrite, TheRealFolderFlush) {
  write_file(dir_ / "plain-file", "");
  platform::Os& os = platform::system_os();
  // The result is the error number itself, with 0 for success, not -1 with errno. A plain file
  // must be told apart from a missing folder.
  EXPECT_EQ(os.sync_directory(dir_.string()), 0);
  EXPECT_EQ(os.sync_directory((dir_ / "plain-file").string()), ENOTDIR);
  EXPECT_EQ(os.sync_directory((dir_ / "missing").string()), ENOENT);
}

TEST_F(SafeWrite, TargetWithoutFolderIsWrittenInTheCurrentFolder) {
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  FaultOs os;
  const std::uint64_t n = peek_temp_counter();
  const auto error = write_file_safely(os, "plain.json", "[]\n");
  // The current folder belongs to the whole process, so it is put back before the checks and
  // before any later test.
  fs::current_path(previous);

  EXPECT_EQ(error, std::nullopt);
#ifdef _WIN32
  EXPECT_EQ(os.created_paths(), std::vector<std::string>{".\\" + temp_name(n)});
#else
  EXPECT_EQ(os.created_paths(), std::vector<std::string>{"./" + temp_name(n)});
#endif
  // A bare file name has an empty parent path. The exporter has to turn it into ".", because an
  // empty folder name could not be opened for the flush.
  EXPECT_EQ(os.synced_directories(), std::vector<std::string>{"."});
  EXPECT_EQ(read_file(dir_ / "plain.json"), "[]\n");
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"plain.json"});
}

TEST_F(SafeWrite, ShortAndInterruptedWritesStillWriteEverything) {
  FaultOs os;
  os.limit_writes_to(7);
  // Occurrences 1 and 2 are two interruptions in a row before any byte is taken. At 7 bytes a
  // call, 1000 bytes need at least 143 successful writes, and each must go on from where the last
  // one stopped.
  for (const int occurrence : {1, 2, 5, 9}) os.fail(Call::write, occurrence, EINTR);
  const std::string content = patterned_content(1000);
  EXPECT_EQ(write_file_safely(os, dir_ / "out.html", content), std::nullopt);
  EXPECT_EQ(read_file(dir_ / "out.html"), content);
  EXPECT_TRUE(os.open_descriptors().empty());
}

TEST_F(SafeWrite, FailureLeavesTheTargetUnchangedAndNoTemporaryFile) {
  // 0664 under this umask: the new file's mode needs setting after its creation (on Windows a
  // read-only file's, which the seam creates writable).
  const ScopedUmask umask(022);
#ifdef _WIN32
  constexpr unsigned target_mode = 0444;
#else
  constexpr unsigned target_mode = 0664;
#endif
  // Tells how far the temporary file got, and so what cleaning up is due: not_tried means create
  // was never called, refused that it was called and made nothing, created that a file exists and
  // must be deleted.
  enum class Temporary { not_tried, refused, created };
  struct Case {
    const char* what;
    std::function<void(FaultOs&)> inject;
    const char* error;
    Temporary temporary;
  };
  constexpr Temporary not_tried = Temporary::not_tried;
  constexpr Temporary refused = Temporary::refused;
  constexpr Temporary created = Temporary::created;
  // The cases follow the order of the calls in a successful export, so the failure comes later and
  // later. A write that accepts no bytes has to count as an I/O error; taken as progress, it would
  // be repeated without end.
  const Case cases[] = {
      {"target cannot be examined", [](FaultOs& os) { os.fail(Call::stat_path, 1, EIO); },
       "Failed to export file: Input/output error", not_tried},
      {"folder refuses new files", [](FaultOs& os) { os.fail(Call::create, 1, EACCES); },
       "Failed to export file: Permission denied", refused},
      {"new file cannot be examined", [](FaultOs& os) { os.fail(Call::stat_fd, 1, EIO); },
       "Failed to export file: Input/output error", created},
      {"new file's mode cannot be set", [](FaultOs& os) { os.fail(Call::set_permissions, 1, EPERM); },
       "Failed to export file: Operation not permitted", created},
      {"disk full", [](FaultOs& os) { os.fail(Call::write, 1, ENOSPC); }, "Failed to export file: No space left on device",
       created},
      {"I/O error on a later write",
       [](FaultOs& os) {
         // The content has 28 bytes, so with 4 bytes a call the third write fails after 8 of them:
         // the temporary file is then partly filled and must still go.
         os.limit_writes_to(4);
         os.fail(Call::write, 3, EIO);
       },
       "Failed to export file: Input/output error", created},
      {"a write accepts no bytes", [](FaultOs& os) { os.accept_nothing_on_write(1); },
       "Failed to export file: Input/output error", created},
      {"flush fails", [](FaultOs& os) { os.fail(Call::sync, 1, EIO); }, "Failed to export file: Input/output error",
       created},
#ifdef EDQUOT
      {"close reports a lost write-back", [](FaultOs& os) { os.fail(Call::close, 1, EDQUOT); },
       "Failed to export file: Disk quota exceeded", created},
#else
      {"close reports a lost write-back", [](FaultOs& os) { os.fail(Call::close, 1, ENOSPC); },
       "Failed to export file: No space left on device", created},
#endif
      {"rename across file systems", [](FaultOs& os) { os.fail(Call::rename, 1, EXDEV); },
       "Failed to export file: Invalid cross-device link", created},
      {"rename refused", [](FaultOs& os) { os.fail(Call::rename, 1, EACCES); }, "Failed to export file: Permission denied",
       created},
  };
  int case_number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, so that a file left behind by one cannot show up in the
    // listing of the next.
    const fs::path folder = dir_ / std::to_string(case_number++);
    fs::create_directory(folder);
    const fs::path target = folder / "hashes.csv";
    write_file(target, "previous export\n");
    set_mode(target, target_mode);

    FaultOs os;
    c.inject(os);
    EXPECT_EQ(message_of(write_file_safely(os, target, "SHA-1,da39a3ee\nMD5,d41d8cd9\n")), c.error);
    EXPECT_EQ(read_file(target), "previous export\n");
    EXPECT_EQ(mode_of(target), target_mode);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"hashes.csv"});
    EXPECT_TRUE(os.open_descriptors().empty());
    ASSERT_EQ(os.created_paths().size(), c.temporary == not_tried ? 0u : 1u);
    // Comparing whole lists also shows a deletion too many, such as one of the target or one after
    // a refused creation.
    const std::vector<std::string> removed = c.temporary == created ? os.created_paths() : std::vector<std::string>{};
    EXPECT_EQ(os.removed_paths(), removed);
  }
}

TEST_F(SafeWrite, FailedDeletionDoesNotHideTheWriteError) {
  FaultOs os;
  os.fail(Call::sync, 1, EIO);
  os.fail(Call::remove, 1, EPERM);
  EXPECT_EQ(message_of(write_file_safely(os, dir_ / "a.txt", "x")), "Failed to export file: Input/output error");
  // The recorder notes the attempt even though it was made to fail, which proves that the exporter
  // did try to clean up.
  EXPECT_EQ(os.removed_paths(), os.created_paths());
  EXPECT_TRUE(os.open_descriptors().empty());
}

TEST_F(SafeWrite, GivesUpAfterSixteenTakenTemporaryNames) {
  const std::uint64_t n = peek_temp_counter();
  std::vector<std::string> taken;
  for (std::uint64_t k = 0; k < 16; ++k) {
    taken.push_back(temp_name(n + k));
    write_file(dir_ / taken.back(), "someone else's\n");
  }
  // Text order is not number order: with n = 9, the name ending in -10.tmp sorts before the one
  // ending in -9.tmp.
  std::sort(taken.begin(), taken.end());

  const auto error = write_file_safely(platform::system_os(), dir_ / "name.csv", "x\n");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "Failed to export file: could not create temporary file");
  EXPECT_EQ(error->code, failures::Code::export_no_temporary_name);
  EXPECT_TRUE(error->parameters.empty());
  // A taken name uses up its number as well, so sixteen attempts move the counter by sixteen.
  EXPECT_EQ(peek_temp_counter(), n + 16);
  EXPECT_EQ(names_in(dir_), taken);  // no target, and the files of others untouched
  EXPECT_EQ(read_file(dir_ / taken.front()), "someone else's\n");
}

TEST_F(SafeWrite, TheSixteenthAttemptStillCounts) {
  const std::uint64_t n = peek_temp_counter();
  std::vector<std::string> expected{"name.csv"};
  // The numbers n to n + 14 are taken, which leaves n + 15, the sixteenth and last one tried,
  // free.
  for (std::uint64_t k = 0; k < 15; ++k) {
    expected.push_back(temp_name(n + k));
    write_file(dir_ / expected.back(), "");
  }
  std::sort(expected.begin(), expected.end());

  EXPECT_EQ(write_file_safely(platform::system_os(), dir_ / "name.csv", "x\n"), std::nullopt);
  EXPECT_EQ(peek_temp_counter(), n + 16);
  EXPECT_EQ(names_in(dir_), expected);
  EXPECT_EQ(read_file(dir_ / "name.csv"), "x\n");
}

TEST_F(SafeWrite, RealFailuresFromTheFileSystem) {
  write_file(dir_ / "plain-file", "not a folder\n");
  fs::create_directory(dir_ / "existing-folder");
  // The content of the folder is listed again at the end, to show that an export aimed at a folder
  // neither replaced nor emptied it.
  fs::create_directory(dir_ / "existing-folder" / "inside");
  struct Case {
    fs::path target;
    testing::RealFault fault;
    const char* errno_name;
  };
  const Case cases[] = {
      {dir_ / "missing" / "a.txt", testing::path_not_found, "ENOENT"},
      {dir_ / "plain-file" / "a.txt", testing::not_a_folder, "ENOTDIR"},
      {dir_ / "existing-folder", testing::is_a_folder, "EISDIR"},
      {dir_ / std::string(longest_name(dir_) + 1, 'n'), testing::name_too_long, "ENAMETOOLONG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto error = write_file_safely(platform::system_os(), c.target, "x\n");
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message, "Failed to export file: " + testing::text_of(c.fault));
    // The page's translation is made of these.
    EXPECT_EQ(error->code, failures::Code::export_failed);
    // Parameters are compared as a list, so their order counts: the reason first, then the errno
    // name.
    EXPECT_EQ(error->parameters, (std::vector<failures::Parameter>{{"reason", testing::text_of(c.fault)},
                                                                   {"errno", c.errno_name}}));
  }
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"existing-folder", "plain-file"}));
  EXPECT_EQ(names_in(dir_ / "existing-folder"), std::vector<std::string>{"inside"});
  EXPECT_EQ(read_file(dir_ / "plain-file"), "not a folder\n");
}

TEST_F(SafeWrite, ConcurrentExportsKeepTheirTemporaryFilesApart) {
  constexpr int threads = 4;
  constexpr int exports_per_thread = 10;
  const std::uint64_t n = peek_temp_counter();
  // A thread adds to its own list alone, so no lock is needed; the lists are read after the
  // threads have been joined.
  std::vector<std::string> errors[threads];
  {
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t) {
      // t is copied because the loop goes on changing it while the thread runs. The rest is
      // captured by reference and outlives the workers, which the end of the enclosing block
      // joins.
      workers.emplace_back([&, t] {
        for (int i = 0; i < exports_per_thread; ++i) {
          // Each thread writes its own files and, every time, the shared one.
          const std::string own = "thread " + std::to_string(t) + " export " + std::to_string(i) + "\n";
          for (const fs::path& target : {dir_ / ("own-" + std::to_string(t) + ".txt"), dir_ / "shared.txt"}) {
            if (auto error = write_file_safely(platform::system_os(), target, own)) errors[t].push_back(error->message);
          }
        }
      });
    }
  }
  // gtest evaluates the streamed part just when the check fails, so front() is not called on an
  // empty list.
  for (const auto& list : errors) EXPECT_TRUE(list.empty()) << list.front();
  // Four threads with ten exports to two targets make 80 names, each taken at the first attempt.
  EXPECT_EQ(peek_temp_counter(), n + 2 * threads * exports_per_thread);
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"own-0.txt", "own-1.txt", "own-2.txt", "own-3.txt", "shared.txt"}));
  for (int t = 0; t < threads; ++t) {
    EXPECT_EQ(read_file(dir_ / ("own-" + std::to_string(t) + ".txt")),
              "thread " + std::to_string(t) + " export " + std::to_string(exports_per_thread - 1) + "\n");
  }
  // Whoever renamed last, the shared file holds one complete export.
  std::vector<std::string> possible;
  // Any of the 40 texts may win, but a mixture of two is not among them.
  for (int t = 0; t < threads; ++t) {
    for (int i = 0; i < exports_per_thread; ++i) {
      possible.push_back("thread " + std::to_string(t) + " export " + std::to_string(i) + "\n");
    }
  }
  const std::string shared = read_file(dir_ / "shared.txt");
  EXPECT_NE(std::find(possible.begin(), possible.end(), shared), possible.end()) << shared;
}

}  // namespace
}  // namespace tarnwick::exporting
