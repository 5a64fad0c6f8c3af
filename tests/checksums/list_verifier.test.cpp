/*
 * Tests verify_list, which hashes the files a checksum list names and reports a result for each
 * entry. Most tests write files to a scratch folder, list them with right or wrong digests, and
 * run them through the verify helper, which records what the callbacks deliver; results_of then
 * insists that the run completed. Os wrappers forward to the real system while they count opens,
 * fail reads, delete a file or cancel, which shows how often a file is read and what one failure
 * does to its neighbours. The last test covers only how paths are built from the list's folder.
 */
#include "checksums/list_verifier.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "support/forwarding_os.h"
#include "support/held_midway_os.h"
#include "support/job_inputs.h"
#include "support/rushing_clock.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"

namespace tarnwick::checksums {
namespace {

using hasher::Algorithm;
using testing::ScratchDir;
using testing::TestToken;

// Digests of "abc" from the standards' own examples (FIPS 180-2, RFC 1321, the BLAKE3 test
// vectors' generator) and zlib's crc32.
constexpr const char* abc_sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* abc_md5 = "900150983cd24fb0d6963f7d28e17f72";
constexpr const char* abc_blake3 = "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85";
constexpr const char* abc_crc32 = "352441c2";

const std::vector<std::uint8_t> abc{'a', 'b', 'c'};

// The line counter is shared by all tests in the process and not reset, so line numbers are
// distinct but depend on which tests ran before; no test should expect a particular one. It has no
// lock, so entries are to be built on the test's own thread.
ListEntry entry(std::string name, std::vector<Algorithm> candidates, std::string expected) {
  static std::size_t line = 0;
  return ListEntry{++line, LineForm::gnu, std::move(name), std::move(candidates), std::move(expected), false};
}

// The real operating system, with an EIO for every read of one file; safe for the verifier's
// threads.
class FailingReadsOs final : public testing::ForwardingOs {
 public:
  explicit FailingReadsOs(std::string failing_path) : failing_path_(std::move(failing_path)) {}

  // The descriptor is registered before the caller learns its number, so no read of the chosen
  // file can slip through. The path is compared as text and has to be spelt exactly as the
  // verifier opens it. Only successful opens are counted.
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    std::lock_guard lock(mutex_);
    if (error == 0) {
      ++opens_[path];
      if (path == failing_path_) failing_fds_.insert(fd);
    }
    return error;
  }
  // The lock covers just the lookup. Were it held during the real read, the workers' reads would
  // run one after another and the parallel cases would lose their point.
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    {
      std::lock_guard lock(mutex_);
      if (failing_fds_.count(fd) != 0) return EIO;
    }
    return real().read(fd, buffer, length, got);
  }
  // The number is forgotten before the real close. Once closed, it may be given at once to another
  // thread's open, and if it were still in the set, reads of that other file would fail too.
  SystemError close(int fd) override {
    {
      std::lock_guard lock(mutex_);
      failing_fds_.erase(fd);
    }
    return real().close(fd);
  }
  // A path that was not opened gives 0, as the map lookup creates a zero entry for it.
  int opens(const std::string& path) {
    std::lock_guard lock(mutex_);
    return opens_[path];
  }

 private:
  std::string failing_path_;
  std::mutex mutex_;
  std::set<int> failing_fds_;
  std::map<std::string, int> opens_;
};

// results and handed_on grow together: results[i] belongs to entry handed_on[i]. The tests index
// results by list position, which holds only while entries are handed on in list order.
struct Verified {
  VerifyOutcome outcome;
  std::vector<EntryResult> results;    // as entry_done saw them
  std::vector<std::size_t> handed_on;  // entry indexes, in the order entry_done saw them
  std::vector<VerifyProgress> progress;
};

// Runs verify_list with the real clock and collects everything its callbacks report. The callbacks
// append to run without a lock of their own, so they depend on verify_list making these calls one
// at a time. They refer to a local variable and must not be called after verify_list has returned.
Verified verify(const ChecksumList& list, const std::string& folder, platform::Os& os, unsigned processors,
           const hasher::CancelToken& token, std::function<void(std::size_t)> after_entry = {}) {
  Verified run;
  const VerifyEnvironment environment{os, hasher::steady_clock_source(), processors,
                                      [&](const VerifyProgress& p) { run.progress.push_back(p); },
                                      [&](std::size_t index, const EntryResult& result) {
                                        run.results.push_back(result);
                                        run.handed_on.push_back(index);
                                        // Calling an empty std::function throws, so the default
                                        // argument has to be tested for first.
                                        if (after_entry) after_entry(index);
                                      }};
  run.outcome = verify_list(list.entries, folder, token, environment);
  return run;
}

// The results of a verification that completed, in list order.
const std::vector<EntryResult>& results_of(const Verified& run) {
  // Static, so that the reference returned for an incomplete run stays valid. The caller's size
  // check then fails on the empty vector before anything is indexed. For a completed run the
  // reference points into run, which has to outlive it.
  static const std::vector<EntryResult> none;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(run.outcome));
  return std::holds_alternative<std::monostate>(run.outcome) ? run.results : none;
}

// The parameter is the number of processors handed to the verifier, so no expectation here may
// depend on how many workers there are.
class ListVerifierTest : public ::testing::TestWithParam<unsigned> {
 protected:
  ScratchDir dir;
  TestToken token;
};

TEST_P(ListVerifierTest, EachEntryEndsWithItsStatus) {
  dir.write("abc", abc);
  dir.write("changed", {'a', 'b', 'd'});
  std::filesystem::create_directory(dir.path() / "folder");
  const std::string changed_sha256 = testing::reference_hashes(std::vector<std::uint8_t>{'a', 'b', 'd'},
                                                               testing::options_of({Algorithm::sha256}))[0].hash;
  ChecksumList list;
  // Entries 0, 4, 5 and 6 all lead to the one file abc, the sixth through an absolute path. It
  // counts once towards the bytes, so the total is 3 for abc plus 3 for changed, 6 in all, where
  // counting per entry would give 15.
  list.entries = {
      entry("abc", {Algorithm::sha256}, abc_sha256),
      entry("changed", {Algorithm::sha256}, abc_sha256),
      entry("gone", {Algorithm::sha256}, abc_sha256),
      entry("folder", {Algorithm::md5}, abc_md5),
      // Only the length is known: the one that matches is named.
      entry("abc", {Algorithm::sha256, Algorithm::sha3_256, Algorithm::blake2s_256, Algorithm::blake3}, abc_blake3),
      entry((dir.path() / "abc").string(), {Algorithm::crc32}, abc_crc32),
      entry("abc", {Algorithm::md5}, std::string(32, '0')),
  };
  const Verified run = verify(list, dir.path().string(), platform::system_os(), GetParam(), *token);
  const auto& results = results_of(run);
  ASSERT_EQ(results.size(), list.entries.size());

  // algorithm is set only where a digest was compared, and names the candidate that matched or
  // failed. actual is filled only for a failed entry; a match leaves it empty, since it would
  // repeat the expected digest. error is text for entries whose file could not be hashed.
  struct Expected {
    EntryStatus status;
    std::optional<Algorithm> algorithm;
    std::string actual;
    std::string error;
  };
  const Expected expected[] = {
      {EntryStatus::ok, Algorithm::sha256, "", ""},
      {EntryStatus::failed, Algorithm::sha256, changed_sha256, ""},
      {EntryStatus::missing, std::nullopt, "", "Failed to open file: " + testing::text_of(testing::file_not_found)},
      {EntryStatus::error, std::nullopt, "", "Selected path is a directory, not a file"},
      {EntryStatus::ok, Algorithm::blake3, "", ""},
      {EntryStatus::ok, Algorithm::crc32, "", ""},
      {EntryStatus::failed, Algorithm::md5, abc_md5, ""},
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "entry " << i << " " << list.entries[i].name);
    EXPECT_EQ(results[i].status, expected[i].status);
    EXPECT_EQ(results[i].algorithm, expected[i].algorithm);
    EXPECT_EQ(results[i].actual, expected[i].actual);
    EXPECT_EQ(results[i].error.message, expected[i].error);
  }
  // The result carries the path that was opened, with the list's folder in front, and not the name
  // as listed.
  EXPECT_EQ(results[0].path, (dir.path() / "abc").string());

  // Handed on once each, in list order, whatever order the workers finished in.
  std::vector<std::size_t> in_order(list.entries.size());
  // Comparing with 0, 1, 2 and so on catches a skipped entry, a repeated one and a swapped pair in
  // one check.
  for (std::size_t i = 0; i < in_order.size(); ++i) in_order[i] = i;
  EXPECT_EQ(run.handed_on, in_order);
  ASSERT_FALSE(run.progress.empty());
  // The final report has to account for everything, including the entries that were missing or
  // failed; otherwise a progress display would stop short of the end.
  const VerifyProgress& last = run.progress.back();
  EXPECT_EQ(last.entries_done, list.entries.size());
  EXPECT_EQ(last.entries_total, list.entries.size());
  EXPECT_EQ(last.bytes_total, 6u);  // "abc" and "changed" once each; the folder and the missing file count 0
  EXPECT_EQ(last.bytes_done, last.bytes_total);
}

TEST_P(ListVerifierTest, ManyFilesInParallelKeepTheListOrder) {
  ChecksumList list;
  std::vector<std::string> expected_digests;
  for (int i = 0; i < 200; ++i) {
    // Sizes rise from 0 bytes for f0 to 199 * 997 = 198,403 for f199, so jobs take different times
    // and an empty file is covered too. The second argument differs for each file, so that
    // contents differ as well.
    const auto bytes = testing::generated_bytes(static_cast<std::size_t>(i) * 997, static_cast<std::uint64_t>(i + 1));
    const std::string name = "f" + std::to_string(i);
    dir.write(name, bytes);
    const std::string digest = testing::reference_hashes(bytes, testing::options_of({Algorithm::xxh3_64}))[0].hash;
    // Every seventh file is listed with a wrong digest.
    list.entries.push_back(entry(name, {Algorithm::xxh3_64}, i % 7 == 0 ? std::string(16, 'f') : digest));
  }
  const Verified run = verify(list, dir.path().string(), platform::system_os(), GetParam(), *token);
  const auto& results = results_of(run);
  ASSERT_EQ(results.size(), 200u);
  // The wrong digests sit at 0, 7, 14 and so on up to 196, which makes 29 failures spread over the
  // list. A result delivered for a neighbouring entry would therefore show up as a wrong status.
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].status, i % 7 == 0 ? EntryStatus::failed : EntryStatus::ok) << i;
    EXPECT_EQ(run.handed_on[i], i);
  }
}

TEST_P(ListVerifierTest, AReadErrorInOneFileLeavesTheOthersVerified) {
  for (const char* name : {"one", "two", "three"}) dir.write(name, abc);
  // Built in the same way as the verifier joins folder and name, since FailingReadsOs compares
  // whole path strings.
  FailingReadsOs os((dir.path() / "two").string());
  ChecksumList list;
  for (const char* name : {"one", "two", "three"}) list.entries.push_back(entry(name, {Algorithm::sha256}, abc_sha256));
  // The same file twice, for two algorithms: read once.
  list.entries.push_back(entry("one", {Algorithm::md5}, abc_md5));

  const Verified run = verify(list, dir.path().string(), os, GetParam(), *token);
  const auto& results = results_of(run);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[0].status, EntryStatus::ok);
  // The open succeeds and the first read fails, so the entry ends as error and not as missing. The
  // entries before and after it still have to be ok.
  EXPECT_EQ(results[1].status, EntryStatus::error);
  EXPECT_EQ(results[1].error.message, "Failed to read file: Input/output error");
  EXPECT_EQ(results[1].error.code, failures::Code::file_read_failed);
  EXPECT_EQ(results[2].status, EntryStatus::ok);
  EXPECT_EQ(results[3].status, EntryStatus::ok);
  // Entries 0 and 3 want different algorithms of the same file, and a single open has to serve
  // both.
  EXPECT_EQ(os.opens((dir.path() / "one").string()), 1);
}

// The real system, counting every open and the bytes read; safe for the verifier's threads.
class OpenCountingOs final : public testing::ForwardingOs {
 public:
  // Failed opens are not counted, so missing files do not disturb the tally. Atomics suffice
  // because the two counters are independent and are read only after verify has returned.
  SystemError open_read_sequential(const std::string& path, int& fd) override {
    const SystemError error = real().open_read_sequential(path, fd);
    if (error == 0) ++opens;
    return error;
  }
  SystemError read(int fd, void* buffer, std::size_t length, std::size_t& got) override {
    const SystemError error = real().read(fd, buffer, length, got);
    if (error == 0) bytes_read += got;
    return error;
  }
  std::atomic<int> opens{0};
  std::atomic<std::uint64_t> bytes_read{0};
};

// Entries naming one file by several spellings, and through a link, read it once; each still
// has its own result. A missing file spelt two ways is missing for both.
TEST_P(ListVerifierTest, EntriesNamingOneFileReadItOnce) {
  // Large enough that a second reading would be plain in the byte count.
  const auto bytes = testing::generated_bytes(300'000);
  dir.write("big", bytes);
  std::filesystem::create_directory(dir.path() / "sub");
#ifndef _WIN32
  std::filesystem::create_symlink("big", dir.path() / "link");
#endif
  const std::string sha256 = testing::reference_hashes(bytes, testing::options_of({Algorithm::sha256}))[0].hash;
  const std::string md5 = testing::reference_hashes(bytes, testing::options_of({Algorithm::md5}))[0].hash;
  ChecksumList list;
  // Every entry but the two for gone leads to the file big, by relative, dotted and absolute
  // spellings and, where symbolic links are made, through a link. Between them they need sha256
  // and md5, both to be computed in one pass. The third has a wrong digest, so sharing the reading
  // must not mean sharing the verdict.
  list.entries = {
      entry("big", {Algorithm::sha256}, sha256),
      entry("./big", {Algorithm::md5}, md5),
      entry("sub/../big", {Algorithm::sha256}, std::string(64, '0')),
      entry((dir.path() / "." / "big").string(), {Algorithm::sha256}, sha256),
      entry("gone", {Algorithm::md5}, md5),
      entry("./gone", {Algorithm::md5}, md5),
#ifndef _WIN32
      entry("link", {Algorithm::md5}, md5),
#endif
  };
  OpenCountingOs os;
  const Verified run = verify(list, dir.path().string(), os, GetParam(), *token);
  const auto& results = results_of(run);
  ASSERT_EQ(results.size(), list.entries.size());
  // The last value is for the link entry. On Windows that entry is absent and the loop, bounded by
  // results, does not reach it.
  const EntryStatus expected[] = {EntryStatus::ok,      EntryStatus::ok,      EntryStatus::failed, EntryStatus::ok,
                                  EntryStatus::missing, EntryStatus::missing, EntryStatus::ok};
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(list.entries[i].name);
    EXPECT_EQ(results[i].status, expected[i]);
  }
  EXPECT_EQ(results[1].algorithm, Algorithm::md5);
  EXPECT_EQ(results[2].actual, sha256);
  // One open and exactly 300,000 bytes: a second pass for the other algorithm, or for another
  // spelling, would raise both counts. The total in the progress reports has to count the file
  // once as well.
  EXPECT_EQ(os.opens.load(), 1);
  EXPECT_EQ(os.bytes_read.load(), bytes.size());
  ASSERT_FALSE(run.progress.empty());
  EXPECT_EQ(run.progress.back().bytes_total, bytes.size());
}

// An entry whose name leads out of the list's folder still gets its verdict, but a failed one
// keeps no digest, also when an entry inside names the same file and its one reading.
TEST_P(ListVerifierTest, AnEntryOutsideTheListsFolderHasItsVerdictButNoDigest) {
  dir.write("secret.txt", abc);
  // The list's folder is list, one level below the scratch folder, so "../" reaches secret.txt
  // while inside lies within.
  std::filesystem::create_directories(dir.path() / "list" / "sub");
  dir.write("list/inside", {'a', 'b', 'd'});
  const std::string abd_sha256 = testing::reference_hashes(std::vector<std::uint8_t>{'a', 'b', 'd'},
                                                           testing::options_of({Algorithm::sha256}))[0].hash;
  const std::string wrong(64, '0');
  ChecksumList list;
  // Entries 0 to 2 share secret.txt, and entries 4 and 5 share list/inside. "sub/../inside" does
  // not leave the folder and keeps its digest. "../list/inside" steps out and comes back to the
  // same file, yet counts as outside, so it is the way the name takes that decides and not where
  // it ends.
  list.entries = {
      entry("../secret.txt", {Algorithm::sha256}, wrong),
      entry("../secret.txt", {Algorithm::sha256}, abc_sha256),
      entry((dir.path() / "secret.txt").string(), {Algorithm::md5}, std::string(32, '0')),
      entry("../gone", {Algorithm::sha256}, wrong),
      entry("sub/../inside", {Algorithm::sha256}, wrong),
      entry("../list/inside", {Algorithm::sha256}, wrong),
  };
  const Verified run = verify(list, (dir.path() / "list").string(), platform::system_os(), GetParam(), *token);
  const auto& results = results_of(run);
  ASSERT_EQ(results.size(), list.entries.size());

  struct Expected {
    EntryStatus status;
    std::optional<Algorithm> algorithm;
    bool outside;
    std::string actual;
  };
  // Being outside is reported whatever the verdict, also for a match and for a missing file.
  // Entries 4 and 5 fail on the same bytes but differ in outside and actual, so the digest has to
  // be withheld for each entry and not for the file.
  const Expected expected[] = {
      {EntryStatus::failed, Algorithm::sha256, true, ""},
      {EntryStatus::ok, Algorithm::sha256, true, ""},
      {EntryStatus::failed, Algorithm::md5, true, ""},
      {EntryStatus::missing, std::nullopt, true, ""},
      {EntryStatus::failed, Algorithm::sha256, false, abd_sha256},
      {EntryStatus::failed, Algorithm::sha256, true, ""},
  };
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "entry " << i << " " << list.entries[i].name);
    EXPECT_EQ(results[i].status, expected[i].status);
    EXPECT_EQ(results[i].algorithm, expected[i].algorithm);
    EXPECT_EQ(results[i].outside, expected[i].outside);
    EXPECT_EQ(results[i].actual, expected[i].actual);
  }
}

TEST_P(ListVerifierTest, AFileRemovedAfterTheFirstLookIsMissing) {
  dir.write("abc", abc);
  dir.write("leaving", abc);
  // The file is there when the list is first looked over and gone when its job opens it.
  class RemovingOs final : public testing::ForwardingOs {
   public:
    explicit RemovingOs(std::string path) : path_(std::move(path)) {}
    SystemError open_read_sequential(const std::string& path, int& fd) override {
      // Removing the file just before the real open makes that open fail as not found, whatever
      // the first look saw.
      if (path == path_) std::filesystem::remove(path);
      return real().open_read_sequential(path, fd);
    }

   private:
    std::string path_;
  };
  RemovingOs os((dir.path() / "leaving").string());
  ChecksumList list;
  list.entries = {entry("leaving", {Algorithm::sha256}, abc_sha256), entry("abc", {Algorithm::sha256}, abc_sha256)};

  const Verified run = verify(list, dir.path().string(), os, GetParam(), *token);
  const auto& results = results_of(run);
  ASSERT_EQ(results.size(), 2u);
  // Same status and text as for a file that was absent from the start, so when the file vanished
  // makes no difference to the result.
  EXPECT_EQ(results[0].status, EntryStatus::missing);
  EXPECT_EQ(results[0].error.message, "Failed to open file: " + testing::text_of(testing::file_not_found));
  EXPECT_EQ(results[1].status, EntryStatus::ok);
}

TEST_P(ListVerifierTest, CancelStopsTheListWithoutHandingOnTheRest) {
  // The token is set as the third file is opened, so that file's job sees it whatever the
  // other workers have finished by then.
  class CancellingOs final : public testing::ForwardingOs {
   public:
    CancellingOs(std::string path, TestToken& token) : path_(std::move(path)), token_(token) {}
    SystemError open_read_sequential(const std::string& path, int& fd) override {
      // The open itself still goes ahead and succeeds, so what ends the run is the token and not a
      // file error.
      if (path == path_) token_.cancel();
      return real().open_read_sequential(path, fd);
    }

   private:
    std::string path_;
    TestToken& token_;
  };
  ChecksumList list;
  for (int i = 0; i < 50; ++i) {
    const std::string name = "f" + std::to_string(i);
    dir.write(name, testing::generated_bytes(4096, static_cast<std::uint64_t>(i + 1)));
    // The zero digests play no part here: the test looks at the outcome and at how many entries
    // were handed on, not at verdicts.
    list.entries.push_back(entry(name, {Algorithm::sha256}, std::string(64, '0')));
  }
  // f2 is entry 2, so only entries 0 and 1 can be handed on ahead of it. The check below is "at
  // most 2" because with several workers either of them may still be unfinished when the token is
  // set.
  CancellingOs os((dir.path() / "f2").string(), token);
  const Verified run = verify(list, dir.path().string(), os, GetParam(), *token);
  EXPECT_TRUE(std::holds_alternative<hasher::JobCancelled>(run.outcome));
  // Entries are handed on in list order, so none past the cancelled one.
  EXPECT_LE(run.handed_on.size(), 2u);
}

// Files of several reads each, one of them named by two entries: while a file is read, every
// progress report names each entry of it with the file's bytes so far and its size.
TEST_P(ListVerifierTest, ProgressNamesEveryEntryWhoseFileIsBeingRead) {
  // Eight pieces of 256 KiB make 2,097,152 bytes, and the one byte over needs a ninth read, so
  // there are many points at which a file is partly read.
  constexpr std::size_t size = 2 * testing::MiB + 1;  // nine reads of the sequential path
  ChecksumList list;
  for (int i = 0; i < 4; ++i) {
    const auto bytes = testing::generated_bytes(size, static_cast<std::uint64_t>(i + 7));
    const std::string name = "big" + std::to_string(i);
    dir.write(name, bytes);
    const std::string digest = testing::reference_hashes(bytes, testing::options_of({Algorithm::sha256}))[0].hash;
    list.entries.push_back(entry(name, {Algorithm::sha256}, i == 3 ? std::string(64, '0') : digest));
  }
  dir.write("abc", abc);
  list.entries.push_back(entry("abc", {Algorithm::md5}, abc_md5));
  // This is entry 5, after big0 to big3 as 0 to 3 and abc as 4. The checks below rely on these
  // numbers.
  list.entries.push_back(entry("big1", {Algorithm::md5}, std::string(32, '0')));  // big1 again, read once

  testing::RushingClock clock;
  std::vector<VerifyProgress> reports;
  std::mutex reports_mutex;  // the reports are looked at while a read is held, from its thread
  // Used by both callbacks without reports_mutex, which works because the verification's own lock
  // keeps them from running at the same time.
  std::set<std::size_t> handed_on;
  std::vector<EntryResult> results;
  // Each big file is held after its first piece of 256 KiB until a report names it half read,
  // however the threads run.
  std::set<std::string> big_files;
  for (int i = 0; i < 4; ++i) big_files.insert((dir.path() / ("big" + std::to_string(i))).string());
  // The condition takes the entry index from the last character of the path, so "big2" gives 2;
  // this needs names that end in a single digit. For big1 it looks for entry 1 only, and that
  // entry 5 appears beside it is checked afterwards.
  testing::HeldMidwayOs os(big_files, std::uint64_t{256} << 10, [&](const std::string& path) {
    const std::size_t index = static_cast<std::size_t>(path.back() - '0');
    const std::lock_guard lock(reports_mutex);
    return std::any_of(reports.begin(), reports.end(), [&](const VerifyProgress& report) {
      return std::any_of(report.active.begin(), report.active.end(), [&](const ActiveEntry& active) {
        // Strictly between nothing and everything: a report of 0 bytes or of the full size does
        // not count as midway.
        return active.index == index && active.bytes_done > 0 && active.bytes_done < active.bytes_total;
      });
    });
  });
  const VerifyEnvironment environment{os, clock, GetParam(),
                                      [&](const VerifyProgress& p) {
                                        // Called under the verification's lock, like entry_done.
                                        for (const ActiveEntry& active : p.active) {
                                          // An entry has to leave the active list no later than it
                                          // is handed on, or a display would show it as finished
                                          // and in progress at once.
                                          EXPECT_EQ(handed_on.count(active.index), 0u)
                                              << "entry " << active.index << " is done but still read";
                                        }
                                        // Needed because the condition above walks reports from a
                                        // reading thread, and push_back may move the whole vector.
                                        // It is held just for the copy, so neither side waits
                                        // long.
                                        const std::lock_guard lock(reports_mutex);
                                        reports.push_back(p);
                                      },
                                      [&](std::size_t index, const EntryResult& result) {
                                        handed_on.insert(index);
                                        results.push_back(result);
                                      }};
  const VerifyOutcome outcome = verify_list(list.entries, dir.path().string(), *token, environment);
  ASSERT_TRUE(std::holds_alternative<std::monostate>(outcome));
  ASSERT_EQ(results.size(), list.entries.size());
  EXPECT_EQ(results[0].status, EntryStatus::ok);
  EXPECT_EQ(results[3].status, EntryStatus::failed);
  EXPECT_EQ(results[5].status, EntryStatus::failed);

  // Entry 4 is abc with its 3 bytes; every other entry names one of the big files.
  const auto file_size = [&](std::size_t index) -> std::uint64_t { return index == 4 ? 3 : size; };
  // A first lookup yields 0, so an entry's first appearance passes the "went back" check. The keys
  // left behind also record which entries were ever active, which is used after the loop.
  std::map<std::size_t, std::uint64_t> last_bytes;
  bool seen_midway = false;
  for (std::size_t r = 0; r < reports.size(); ++r) {
    SCOPED_TRACE(::testing::Message() << "report " << r);
    const std::vector<ActiveEntry>& active = reports[r].active;
    std::uint64_t active_bytes = 0;
    for (std::size_t i = 0; i < active.size(); ++i) {
      const ActiveEntry& a = active[i];
      if (i > 0) {
        // Strictly less rules out a wrong order and a duplicate with one comparison.
        EXPECT_LT(active[i - 1].index, a.index) << "not in list order, or named twice";
      }
      EXPECT_EQ(a.bytes_total, file_size(a.index));
      EXPECT_LE(a.bytes_done, a.bytes_total);
      EXPECT_GE(a.bytes_done, last_bytes[a.index]) << "entry " << a.index << " went back";
      last_bytes[a.index] = a.bytes_done;
      if (a.bytes_done > 0 && a.bytes_done < a.bytes_total) seen_midway = true;
      // Entry 5 is the same reading as entry 1. With big1 at 262,144 bytes, adding both would give
      // 524,288 and could exceed the bytes really done.
      if (a.index != 5) active_bytes += a.bytes_done;
    }
    // Both entries of big1 or neither, with the same count.
    const auto of = [&](std::size_t index) {
      return std::find_if(active.begin(), active.end(), [&](const ActiveEntry& a) { return a.index == index; });
    };
    // An assertion that ends the test, because the comparison below dereferences both iterators
    // and has checked only the first against the end.
    ASSERT_EQ(of(1) == active.end(), of(5) == active.end());
    if (of(1) != active.end()) {
      EXPECT_EQ(of(1)->bytes_done, of(5)->bytes_done);
    }
    // At most and not equal, since the overall count also holds the bytes of files already
    // finished, which are no longer active.
    EXPECT_LE(active_bytes, reports[r].bytes_done);
  }
  EXPECT_TRUE(seen_midway) << "no report came while a file was half read";
  EXPECT_EQ(os.never_released(), std::set<std::string>{});
  // Entry 4 is left out: abc is tiny and not held, so it may be read between two reports without
  // being named in one.
  for (const std::size_t index : {0u, 1u, 2u, 3u, 5u}) EXPECT_TRUE(last_bytes.count(index)) << "never active: " << index;
  ASSERT_FALSE(reports.empty());
  // By the last report nothing may still be shown as being read, and every entry has to be
  // counted, the failed ones included.
  EXPECT_TRUE(reports.back().active.empty());
  EXPECT_EQ(reports.back().entries_done, list.entries.size());
}

// results_of also requires a completed outcome, so an empty list has to count as a success and not
// merely yield no results.
TEST_P(ListVerifierTest, AnEmptyListEndsAtOnce) {
  const Verified run = verify(ChecksumList{}, "", platform::system_os(), GetParam(), *token);
  EXPECT_TRUE(results_of(run).empty());
}

// Each TEST_P above runs three times. One processor covers the run without parallel work, two and
// four the cases where files may finish out of order.
INSTANTIATE_TEST_SUITE_P(Processors, ListVerifierTest, ::testing::Values(1u, 2u, 4u));

// Chains the two helpers as a caller would: the folder is taken from the list's path, then put in
// front of the entry's name.
TEST(ListPaths, NamesAreResolvedAgainstTheListsFolder) {
  struct Case {
    const char* list;
    const char* folder;
    const char* name;
    const char* opened;
  };
  // A list path without a slash, "-" included, gives an empty folder and leaves the name as it is.
  // A list in the root gives "/" and not an empty folder, or a.iso would be sought in the working
  // directory, and the join must not double the slash. "../b" stays in the result unresolved, and
  // an absolute name ignores the folder.
  const Case cases[] = {
      {"SHA256SUMS", "", "a.iso", "a.iso"},
      {"-", "", "sub/a.iso", "sub/a.iso"},
      {"/srv/isos/SHA256SUMS", "/srv/isos", "a.iso", "/srv/isos/a.iso"},
      {"/SHA256SUMS", "/", "a.iso", "/a.iso"},
      {"rel/dir/list.sha256", "rel/dir", "../b", "rel/dir/../b"},
      {"rel/list", "rel", "/abs/c", "/abs/c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(list_folder(c.list), c.folder);
    EXPECT_EQ(resolve_entry_path(list_folder(c.list), c.name), c.opened);
  }
}

}  // namespace
}  // namespace tarnwick::checksums
