/*
 * Runs file and stream hashing jobs against a fake operating system and a controllable clock, then
 * compares hashes, error texts, progress messages and read counts with expected ones. In
 * FileJobTest, run() hands os, clock and a recording callback to run_file_job; messages collects
 * the progress, and on_message lets a test act in the middle of a job. FileJobPathTest repeats its
 * tests with one and two processors, while FillBuffer checks the read loop alone. Faults and the
 * clock step are set before a job starts, and tests with several cases replace os between them so
 * that read counts and faults start afresh.
 */
#include "hasher/file_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "hasher/file_reading.h"
#include "support/allocation_failure.h"
#include "support/fake_os.h"
#include "support/job_inputs.h"
#include "support/printers.h"
#include "support/scratch_dir.h"
#include "support/system_texts.h"
#include "wire/answers.h"

namespace tarnwick::hasher {
namespace {

using A = Algorithm;
using namespace std::chrono_literals;
using testing::options_of;
using testing::reference_hashes;
using testing::TestToken;

using testing::MiB;

// Moves by `step` on every reading; tests can also move it by hand.
class StepClock final : public MonotonicClock {
 public:
  // At zero the clock stands still, so elapsed times are exact unless a test calls advance().
  std::chrono::nanoseconds step{0};
  time_point now() override { return time_ += step; }
  void advance(std::chrono::nanoseconds by) { time_ += by; }

 private:
  time_point time_ = time_point(1h);
};

class FileJobTest : public ::testing::Test {
 protected:
  // Clears what an earlier run recorded, so a test may call it repeatedly. The clock, its step and
  // on_message are kept from one run to the next.
  FileJobOutcome run(const std::string& path, const HashOptions& options, unsigned processors,
                     const CancelToken& token) {
    messages.clear();
    message_texts.clear();
    const FileJobEnvironment environment{os, clock, processors, [this](const FileHashProgress& message) { record(message); }};
    return run_file_job(path, options, token, environment);
  }

  FileJobOutcome run(const std::string& path, const HashOptions& options, unsigned processors) {
    return run(path, options, processors, no_cancel);
  }

  // The first message; middle ones only when the count has grown, below 100; the last at 100.
  void expect_progress_of_a_completed_run(std::uint64_t first_total, std::uint64_t last_total) const {
    // An ASSERT leaves only this helper, not the calling test; it is here because front() and
    // back() need a message to exist.
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), (FileHashProgress{0, first_total, first_total == 0 ? 100.0 : 0.0}));
    EXPECT_EQ(messages.back(), (FileHashProgress{last_total, last_total, 100.0}));
    // Skips the first and last messages, checked above. Writing i + 1 < size() avoids subtracting
    // from an unsigned size.
    for (std::size_t i = 1; i + 1 < messages.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "message " << i);
      const FileHashProgress& message = messages[i];
      EXPECT_GT(message.bytes_processed, messages[i - 1].bytes_processed);
      EXPECT_LE(message.bytes_processed, message.total_bytes);
      // The total may rise above the first one when the file grows. When it shrinks, only the last
      // message may carry a smaller total.
      EXPECT_GE(message.total_bytes, first_total);
      EXPECT_EQ(message.percentage, percentage_while_hashing(message.bytes_processed, message.total_bytes));
      EXPECT_LE(message.percentage, 99.9);
    }
  }

  testing::ScratchDir dir;
  testing::FakeOs os;
  StepClock clock;
  const CancelToken no_cancel{};
  std::vector<FileHashProgress> messages;
  std::vector<std::string> message_texts;
  // Called from inside the job's progress callback, after the message is stored, so
  // messages.size() already counts it.
  std::function<void(const FileHashProgress&)> on_message;

 private:
  void record(const FileHashProgress& message) {
    message_texts.push_back(to_json(message).dump());
    messages.push_back(message);
    if (on_message) on_message(messages.back());
  }
};

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. On a wrong outcome
// the test goes on with empty hashes, and the printed outcome shows what came instead.
FileHashes completed(const FileJobOutcome& outcome) {
  const auto* hashes = std::get_if<FileHashes>(&outcome);
  EXPECT_NE(hashes, nullptr) << ::testing::PrintToString(outcome);
  return hashes != nullptr ? *hashes : FileHashes{};
}

std::string error_of(const FileJobOutcome& outcome) {
  const auto* error = std::get_if<JobError>(&outcome);
  EXPECT_NE(error, nullptr) << ::testing::PrintToString(outcome);
  return error != nullptr ? error->message : std::string{};
}

// With a total of 0 there is no share to compute, so the first message already says 100.0 and the
// last one repeats it.
TEST_F(FileJobTest, AnEmptyFileSendsTheFirstAndLastMessageAt100) {
  const std::string path = dir.write("empty", {});
  const FileHashes answer = completed(run(path, options_of({A::md5}), 2));
  EXPECT_EQ(answer.hashes, (std::vector<HashResult>{{"MD5", "d41d8cd98f00b204e9800998ecf8427e"}}));
  EXPECT_EQ(answer.total_bytes, 0u);
  const std::string at_100 = R"({"bytesProcessed":0,"totalBytes":0,"percentage":100.0})";
  EXPECT_EQ(message_texts, (std::vector<std::string>{at_100, at_100}));
  EXPECT_EQ(os.open_descriptors(), 0);
}

// The size must come from the file's metadata, since no read is allowed. The elapsed time is
// exactly 0.0 because the clock step is zero here.
TEST_F(FileJobTest, NoAlgorithmAnswersTheSizeAtOnceWithoutProgress) {
  const std::string path = dir.write("data", testing::generated_bytes(1000));
  const FileHashes answer = completed(run(path, HashOptions{}, 2));
  EXPECT_EQ(file_completed_answer(answer).dump(),
            R"({"status":"completed","hashes":[],"totalBytes":1000,"elapsedMs":0.0})");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(os.reads(), 0u);
  EXPECT_EQ(os.open_descriptors(), 0);
}

TEST_F(FileJobTest, PathsThatAreNotReadableRegularFilesAreRefused) {
  const std::string file = dir.write("file", testing::generated_bytes(100));
#ifndef _WIN32
  // Nothing ever opens this fifo for writing, so an ordinary blocking open for reading would hang
  // the test instead of giving an answer.
  const std::string fifo = (dir.path() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
  struct Case {
    const char* name;
    // A std::string can hold the embedded NUL of one case. Cut off at that NUL, the path would
    // name the existing file and the job would wrongly succeed.
    std::string path;
    std::function<void(testing::FakeOs&)> arrange;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"directory", dir.path().string(), {}, "Selected path is a directory, not a file"},
      {"missing", (dir.path() / "missing").string(), {},
       "Failed to open file: " + testing::text_of(testing::file_not_found)},
#ifdef _WIN32
      {"device", "NUL", {}, "Selected path is not a regular file"},
#else
      {"fifo", fifo, {}, "Selected path is not a regular file"},
      {"device", "/dev/null", {}, "Selected path is not a regular file"},
#endif
      {"name with a NUL", file + std::string(1, '\0') + "more", {}, "Failed to open file: Invalid argument"},
      {"metadata of the open file", file, [](testing::FakeOs& fake) { fake.stat_fd_error = EIO; },
       "Failed to read file metadata: Input/output error"},
      {"open file became a directory", file,
       [](testing::FakeOs& fake) {
         // The path still names a regular file, so this refusal can only come from looking at the
         // status of the opened file.
         fake.open_file_status = platform::FileStatus{true, false, 4096};
       },
       "Selected path is a directory, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os = testing::FakeOs{};
    if (c.arrange) c.arrange(os);
    EXPECT_EQ(error_of(run(c.path, options_of({A::md5}), 2)), c.expected);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(os.open_descriptors(), 0);
  }
}

// 20 MiB and a bit, every algorithm: both paths, with whole and short reads, give the results
// of one plain update over the bytes, and well-formed progress.
TEST_F(FileJobTest, BothPathsGiveTheResultsOfOnePlainUpdate) {
  const std::vector<std::uint8_t> bytes = testing::generated_bytes(20 * MiB + 12345);
  const std::string path = dir.write("data", bytes);
  const std::vector<HashResult> expected = reference_hashes(bytes, HashOptions::all());
  clock.step = 50ms;  // every look at the clock finds a message due
  struct Case {
    unsigned processors;
    std::size_t read_limit;
  };
  // One processor takes the sequential path, more take the parallel one. The odd limits make reads
  // end inside a buffer: 2 MiB at 65,537 bytes a read takes 31 full reads and one of 65,505.
  for (const Case& c : {Case{1, SIZE_MAX}, Case{1, 65'537}, Case{2, MiB + 1}, Case{8, SIZE_MAX}}) {
    SCOPED_TRACE(::testing::Message() << c.processors << " processors, reads of at most " << c.read_limit);
    os = testing::FakeOs{};
    os.read_limit = c.read_limit;
    const FileHashes answer = completed(run(path, HashOptions::all(), c.processors));
    EXPECT_EQ(answer.hashes, expected);
    EXPECT_EQ(answer.total_bytes, bytes.size());
    expect_progress_of_a_completed_run(bytes.size(), bytes.size());
    // Makes sure there are middle messages; with only two, the loop in the progress check would
    // have nothing to look at.
    EXPECT_GT(messages.size(), 2u);
    EXPECT_EQ(os.open_descriptors(), 0);
  }
}

// A pipe, written by another thread in pieces of odd sizes, is read to its end and hashed like
// the same bytes in one update; a read error fails it with the file job's text.
TEST_F(FileJobTest, AStreamIsHashedToItsEndOnTheCallingThread) {
  const std::vector<std::uint8_t> bytes = testing::generated_bytes(3 * MiB + 17);
  int ends[2];
#ifdef _WIN32
  // Text mode would translate line endings and so change the bytes being hashed.
  ASSERT_EQ(::_pipe(ends, 1 << 16, _O_BINARY), 0);
#else
  ASSERT_EQ(::pipe(ends), 0);
#endif
  // A pipe holds far less than 3 MiB, so writing on this thread before the job reads would block
  // for ever. Closing the write end gives the reader its end of file, and this happens even when a
  // write fails, so the job cannot wait endlessly.
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size();) {
      const auto piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - at, 100'003));
      const ssize_t written = ::write(ends[1], bytes.data() + at, piece);
      if (written <= 0) break;
      // A write may accept fewer bytes than offered, so the position moves by what was written.
      at += static_cast<std::size_t>(written);
    }
    ::close(ends[1]);
  });
  clock.step = 50ms;
  // Built by hand because run() takes a path, not a descriptor. This callback fills only messages;
  // message_texts and on_message are not involved.
  const FileJobEnvironment environment{os, clock, 2, [this](const FileHashProgress& message) { messages.push_back(message); }};
  const FileHashes answer = completed(run_stream_job(ends[0], HashOptions::all(), no_cancel, environment));
  // Joined before the ASSERT below, which could return from the test; destroying a thread that is
  // still joinable ends the whole process.
  writer.join();
  ::close(ends[0]);
  EXPECT_EQ(answer.hashes, reference_hashes(bytes, HashOptions::all()));
  EXPECT_EQ(answer.total_bytes, bytes.size());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), (FileHashProgress{bytes.size(), bytes.size(), 100.0}));

  const std::string path = dir.write("data", bytes);
  os = testing::FakeOs{};  // reads counted afresh
  int fd = -1;
  ASSERT_EQ(os.open_read_sequential(path, fd), 0);
  // Reads are numbered from 0, so the first succeeds and the second fails, after data has already
  // arrived.
  os.before_read = [](std::size_t read) { return read == 1 ? EIO : 0; };
  EXPECT_EQ(error_of(run_stream_job(fd, HashOptions::all(), no_cancel, environment)),
            "Failed to read file: Input/output error");
  // The test opened this descriptor and closes it itself, as it does with the pipe's read end.
  os.close(fd);
}

// The file of the next tests, hashed with CRC32 and XXH3-64 (total cost 2): sequential on one
// processor, parallel with two workers on two.
class FileJobPathTest : public FileJobTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    bytes = testing::generated_bytes(20 * MiB + 7);
    path = dir.write("data", bytes);
  }
  // Runs the job once, on the path chosen by the parameter; the two instances of the suite
  // together cover both.
  FileJobOutcome run_both() { return run(path, options, GetParam()); }

  const HashOptions options = options_of({A::crc32, A::xxh3_64});
  std::vector<std::uint8_t> bytes;
  std::string path;
};

INSTANTIATE_TEST_SUITE_P(Paths, FileJobPathTest, ::testing::Values(1u, 2u),
                         [](const auto& param_info) { return param_info.param == 1 ? "Sequential" : "Parallel"; });

TEST_P(FileJobPathTest, InterruptedReadsAreRetried) {
  // A retry counts as a new read: 0 and 1 are two interruptions in a row, 2 gets through, 3 is
  // interrupted again and 4 succeeds.
  os.before_read = [](std::size_t read) { return read == 0 || read == 1 || read == 3 ? EINTR : 0; };
  const FileHashes answer = completed(run_both());
  EXPECT_EQ(answer.hashes, reference_hashes(bytes, options));
  EXPECT_EQ(answer.total_bytes, bytes.size());
}

TEST_P(FileJobPathTest, AReadErrorFailsTheCalculation) {
  os.before_read = [](std::size_t read) { return read == 2 ? EIO : 0; };
  EXPECT_EQ(error_of(run_both()), "Failed to read file: Input/output error");
  // Progress sent before the error may stand, but none of it may claim completion.
  for (const FileHashProgress& message : messages) EXPECT_LT(message.percentage, 100.0);
  EXPECT_EQ(os.open_descriptors(), 0);
}

TEST_P(FileJobPathTest, ACancelWhileHashingStopsTheCalculation) {
  TestToken token;
  clock.step = 50ms;  // a message after every buffer
  std::size_t messages_at_cancel = 0;
  std::size_t reads_at_cancel = 0;
  on_message = [&](const FileHashProgress& message) {
    // Passes over the opening message, so the cancel comes after some hashing. messages_at_cancel
    // doubles as the flag that it has happened, as it is at least 1 by then.
    if (message.bytes_processed == 0 || messages_at_cancel != 0) return;
    token.cancel();
    messages_at_cancel = messages.size();
    reads_at_cancel = os.reads();
  };
  const FileJobOutcome outcome = run(path, options, GetParam(), *token);
  EXPECT_TRUE(std::holds_alternative<JobCancelled>(outcome)) << ::testing::PrintToString(outcome);
  // Without this, a job that never reached the cancel would compare against zeros.
  ASSERT_GT(messages_at_cancel, 0u);
  // Stopped at once: no further read, no further message, so no 100.0.
  EXPECT_EQ(messages.size(), messages_at_cancel);
  EXPECT_EQ(os.reads(), reads_at_cancel);
  EXPECT_EQ(os.open_descriptors(), 0);
}

TEST_P(FileJobPathTest, ATokenSetBeforehandSendsNothing) {
  TestToken token;
  token.cancel();
  const FileJobOutcome outcome = run(path, options, GetParam(), *token);
  EXPECT_TRUE(std::holds_alternative<JobCancelled>(outcome)) << ::testing::PrintToString(outcome);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(os.reads(), 0u);
  // Even before it finds that there is nothing to hash.
  EXPECT_TRUE(std::holds_alternative<JobCancelled>(run(path, HashOptions{}, GetParam(), *token)));
}

TEST_P(FileJobPathTest, AFileThatGrowsOrShrinksWhileReadIsHashedAsRead) {
  const std::vector<std::uint8_t> extra = testing::generated_bytes(MiB + 77, 42);
  // Starts with the original bytes, so what was read before the change is still right. The grown
  // file has 21 MiB + 84 bytes, the shrunk one 17 MiB + 11.
  std::vector<std::uint8_t> grown = bytes;
  grown.insert(grown.end(), extra.begin(), extra.end());
  const std::vector<std::uint8_t> shrunk(bytes.begin(), bytes.begin() + 17 * MiB + 11);
  struct Case {
    const char* name;
    std::function<void()> change;
    // A reference to grown or shrunk, which are declared before the cases and so outlive them.
    const std::vector<std::uint8_t>& content;
  };
  const std::vector<Case> cases{
      {"grows", [&] { dir.write("data", grown); }, grown},
      {"shrinks", [&] { std::filesystem::resize_file(path, shrunk.size()); }, shrunk},
  };
  clock.step = 50ms;  // a message after every buffer, before and after the change
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the original content, which the previous case has changed.
    dir.write("data", bytes);
    os = testing::FakeOs{};
    // After the first 2 MiB have been read.
    os.before_read = [&](std::size_t read) {
      if (read == 1) c.change();
      return 0;
    };
    const FileHashes answer = completed(run_both());
    EXPECT_EQ(answer.hashes, reference_hashes(c.content, options));
    EXPECT_EQ(answer.total_bytes, c.content.size());
    // The first message carries the size found at the start, the last one the number of bytes
    // really read.
    expect_progress_of_a_completed_run(bytes.size(), c.content.size());
  }
}

TEST_F(FileJobTest, AFailingWorkerFailsTheParallelPath) {
  const std::string path = dir.write("data", testing::generated_bytes(20 * MiB));
  // Declared outside the block so that it can be checked after allocations work again on other
  // threads.
  FileJobOutcome outcome;
  {
    testing::AllocationsFailOnOtherThreads failing;
    outcome = run(path, options_of({A::crc32, A::xxh3_64}), 2);
  }
  EXPECT_EQ(error_of(outcome), "Hash worker thread panicked");
  EXPECT_EQ(os.open_descriptors(), 0);
}

// The clock is read just before the first message and after the last.
TEST_F(FileJobTest, ElapsedTimeSpansTheMessagesInMilliseconds) {
  const std::string path = dir.write("empty", {});
  // An empty file sends two messages, each moving the clock by 750 µs, so the span is 1.5 ms.
  // Starting after the first message or stopping before the last would give less.
  on_message = [&](const FileHashProgress&) { clock.advance(750us); };
  EXPECT_EQ(completed(run(path, options_of({A::md5}), 2)).elapsed_ms, 1.5);
}

struct FillCase {
  const char* name;
  std::size_t file_size;
  std::size_t read_limit;
  // Gets the number of the read, from 0, and returns the errno to fail it with, or 0 to let it
  // through.
  std::function<int(std::size_t)> before_read;
  FillResult expected;
  // Counts attempts, including interrupted and failed reads and the one that finds the end of the
  // file.
  std::size_t expected_reads;
};

// gtest finds this by argument-dependent lookup and shows the name instead of the raw bytes of the
// struct.
void PrintTo(const FillCase& c, std::ostream* out) { *out << c.name; }

class FillBuffer : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillBuffer, ReadsUntilFullOrEndOfFile) {
  const FillCase& c = GetParam();
  testing::ScratchDir dir;
  const std::vector<std::uint8_t> bytes = testing::generated_bytes(c.file_size);
  const std::string path = dir.write("data", bytes);
  testing::FakeOs os;
  os.read_limit = c.read_limit;
  os.before_read = c.before_read;
  int fd = -1;
  ASSERT_EQ(os.open_read_sequential(path, fd), 0);
  platform::FileHandle file(os, fd);

  // Smaller than the 10,000-byte files, so those cases end with a full buffer, not at the end of
  // the file.
  std::vector<std::uint8_t> buffer(4096);
  const FillResult result = fill_buffer(os, fd, buffer);
  EXPECT_EQ(result.filled, c.expected.filled);
  EXPECT_EQ(result.error, c.expected.error.code());
  EXPECT_EQ(os.reads(), c.expected_reads);
  // After an error only the count is checked, not the bytes already in the buffer.
  if (result.error == 0) {
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(result.filled), bytes.begin()));
  }
}

// Expected reads follow from the limit: 4096 bytes at 1000 a read take four full reads and one of
// 96, so 5, and two interruptions make 7. The 100-byte file needs a second read that returns 0 to
// show its end. In the error case two reads give 2000 bytes and the third fails, yet filled still
// reports 2000.
INSTANTIATE_TEST_SUITE_P(Cases, FillBuffer,
                         ::testing::Values(FillCase{"OneWholeRead", 10'000, SIZE_MAX, {}, {4096, 0}, 1},
                                           FillCase{"ShortReadsAddUp", 10'000, 1000, {}, {4096, 0}, 5},
                                           FillCase{"TheEndOfTheFileStopsIt", 100, 1000, {}, {100, 0}, 2},
                                           FillCase{"AtTheEndItReturnsZero", 0, SIZE_MAX, {}, {0, 0}, 1},
                                           FillCase{"InterruptedReadsAreRetried",
                                                    10'000,
                                                    1000,
                                                    [](std::size_t read) { return read == 0 || read == 2 ? EINTR : 0; },
                                                    {4096, 0},
                                                    7},
                                           FillCase{"AnErrorAfterSomeBytesFails",
                                                    10'000,
                                                    1000,
                                                    [](std::size_t read) { return read == 2 ? EIO : 0; },
                                                    {2000, EIO},
                                                    3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tarnwick::hasher
