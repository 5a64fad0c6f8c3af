#include "hasher/text_job.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/allocation_failure.h"
#include "support/job_inputs.h"
#include "support/printers.h"

namespace tarnwick::hasher {
namespace {

using A = Algorithm;
using testing::options_of;
using testing::reference_hashes;
using testing::TestToken;

using testing::MiB;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string generated_text(std::size_t size) {
  const std::vector<std::uint8_t> bytes = testing::generated_bytes(size);
  return {bytes.begin(), bytes.end()};
}

std::vector<HashResult> hashes_of(const TextJobOutcome& outcome) {
  const auto* completed = std::get_if<TextHashes>(&outcome);
  EXPECT_NE(completed, nullptr) << ::testing::PrintToString(outcome);
  return completed != nullptr ? completed->hashes : std::vector<HashResult>{};
}

TEST(TextJob, HashesSmallTextsAsTheirUtf8Bytes) {
  const CancelToken token;
  // Expected values from Python's hashlib and zlib.
  EXPECT_EQ(hashes_of(run_text_job("", options_of({A::md5}), token, 2)),
            (std::vector<HashResult>{{"MD5", "d41d8cd98f00b204e9800998ecf8427e"}}));
  EXPECT_EQ(
      hashes_of(run_text_job("\xC3\xA9", options_of({A::crc32, A::md5, A::crc1}), token, 2)),
      (std::vector<HashResult>{{"MD5", "66ddcd97cfdeabb2f6fb8a999b4bc76f"}, {"CRC1", "6c"}, {"CRC32", "0e048d3e"}}));
  EXPECT_EQ(hashes_of(run_text_job("some text", HashOptions{}, token, 2)), std::vector<HashResult>{});
}

// Above the 4 MiB threshold, not a whole number of slices, every algorithm: the sequential path,
// and the parallel path with one group per processor, give the results of one plain update.
TEST(TextJob, BothPathsGiveTheResultsOfOnePlainUpdate) {
  const std::string text = generated_text(5 * MiB + 3);
  const std::vector<HashResult> expected = reference_hashes(bytes_of(text), HashOptions::all());
  const CancelToken token;
  for (unsigned processors : {1u, 2u, 8u}) {
    SCOPED_TRACE(::testing::Message() << processors << " processors");
    EXPECT_EQ(hashes_of(run_text_job(text, HashOptions::all(), token, processors)), expected);
  }
}

// Zero bytes in fresh anonymous memory: a page shows up in mincore() (in the working set on
// Windows) once something has read it, so a test can tell how far a job got.
class UntouchedText {
 public:
#ifdef _WIN32
  explicit UntouchedText(std::size_t size) : size_(size) {
    void* memory = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY);
    if (memory == nullptr) throw std::runtime_error("VirtualAlloc failed");
    data_ = static_cast<char*>(memory);
  }
  ~UntouchedText() { ::VirtualFree(data_, 0, MEM_RELEASE); }
#else
  explicit UntouchedText(std::size_t size) : size_(size) {
    void* memory = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) throw std::runtime_error("mmap failed");
    data_ = static_cast<char*>(memory);
    ::madvise(data_, size_, MADV_NOHUGEPAGE);  // count in small pages
  }
  ~UntouchedText() { ::munmap(data_, size_); }
#endif
  UntouchedText(const UntouchedText&) = delete;
  UntouchedText& operator=(const UntouchedText&) = delete;

  std::string_view text() const { return {data_, size_}; }
  std::size_t pages() const { return size_ / page_size; }
  // Among the first `within` pages (all by default).
  std::size_t pages_read(std::size_t within = SIZE_MAX) const {
    const std::size_t looked_at = std::min(within, pages());
#ifdef _WIN32
    std::vector<PSAPI_WORKING_SET_EX_INFORMATION> pages_info(looked_at);
    for (std::size_t i = 0; i < pages_info.size(); ++i) pages_info[i].VirtualAddress = data_ + i * page_size;
    if (!::QueryWorkingSetEx(::GetCurrentProcess(), pages_info.data(),
                             static_cast<DWORD>(pages_info.size() * sizeof pages_info[0]))) {
      throw std::runtime_error("QueryWorkingSetEx failed");
    }
    return static_cast<std::size_t>(std::count_if(pages_info.begin(), pages_info.end(),
                                                  [](const auto& page) { return page.VirtualAttributes.Valid != 0; }));
#else
    std::vector<unsigned char> resident(looked_at);
    if (::mincore(data_, looked_at * page_size, resident.data()) != 0) throw std::runtime_error("mincore failed");
    return static_cast<std::size_t>(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
#endif
  }

 private:
  static constexpr std::size_t page_size = 4096;
  char* data_;
  std::size_t size_;
};

struct ReadingPath {
  const char* path;
  HashOptions options;
  unsigned processors;
};

const ReadingPath sequential_and_parallel[] = {
    {"sequential", options_of({A::sha3_512}), 2},
    {"parallel", options_of({A::sha3_512, A::sha256}), 2},
};

TEST(TextJob, ATokenSetBeforehandCancelsBeforeReading) {
  const UntouchedText text(64 * MiB);
  TestToken token;
  token.cancel();
  for (const ReadingPath& c : sequential_and_parallel) {
    SCOPED_TRACE(c.path);
    const TextJobOutcome outcome = run_text_job(text.text(), c.options, *token, c.processors);
    EXPECT_TRUE(std::holds_alternative<JobCancelled>(outcome)) << ::testing::PrintToString(outcome);
  }
  EXPECT_TRUE(std::holds_alternative<JobCancelled>(run_text_job("", options_of({A::md5}), *token, 2)));
  EXPECT_TRUE(std::holds_alternative<JobCancelled>(run_text_job("", HashOptions{}, *token, 2)));
  EXPECT_EQ(text.pages_read(), 0u);
}

// The token is set once the job has read 1 MiB of the text. The job must answer cancelled, having
// stopped between slices: far from the end of the text.
TEST(TextJob, ATokenSetWhileHashingStopsEveryPath) {
  for (const ReadingPath& c : sequential_and_parallel) {
    SCOPED_TRACE(c.path);
    const UntouchedText text(128 * MiB);
    TestToken token;
    std::atomic<bool> finished{false};
    TextJobOutcome outcome;
    std::jthread job([&] {
      outcome = run_text_job(text.text(), c.options, *token, c.processors);
      finished.store(true);
    });
    // Every path reads the text from its start: the first 2 MiB tell, and are quick to look at.
    while (!finished.load() && text.pages_read(2 * MiB / 4096) < MiB / 4096) std::this_thread::yield();
    token.cancel();
    job.join();
    EXPECT_TRUE(std::holds_alternative<JobCancelled>(outcome)) << ::testing::PrintToString(outcome);
    EXPECT_LT(text.pages_read(), text.pages() / 2);
  }
}

TEST(TextJob, AFailingWorkerFailsTheJob) {
  const std::string text = generated_text(5 * MiB);
  const CancelToken token;
  TextJobOutcome outcome;
  {
    testing::AllocationsFailOnOtherThreads failing;
    outcome = run_text_job(text, HashOptions::all(), token, 2);
  }
  ASSERT_TRUE(std::holds_alternative<JobFailed>(outcome)) << ::testing::PrintToString(outcome);
  EXPECT_EQ(std::get<JobFailed>(outcome).description, "Hash worker thread panicked");
}

}  // namespace
}  // namespace tarnwick::hasher
