// CPU feature detection and the choice of kernel path.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "hasher/algorithm_hasher.h"
#include "hasher/kernels/cpu_features.h"
#include "hasher/kernels/crc.h"
#include "hasher/kernels/kernel_path.h"
#include "kernel_test_support.h"

namespace tarnwick::hasher::kernels::testing {
namespace {

// The flags Linux reports for the first CPU; Linux leaves out the AVX families when it does not
// save their registers, as cpu_features() does.
std::set<std::string> linux_cpu_flags() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  while (std::getline(cpuinfo, line)) {
    // With position 0, rfind can match only at the start of the line, so a line such as "vmx
    // flags" is passed over.
    if (line.rfind("flags", 0) != 0) continue;
    // Reading begins after the colon. If a line had none, npos + 1 would wrap to 0 and the whole
    // line would be split into words.
    std::istringstream words(line.substr(line.find(':') + 1));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  }
  // Reached when the file cannot be opened or holds no flags line. The caller takes the empty set
  // as "nothing to compare with" and skips.
  return {};
}

TEST(CpuFeatures, AgreeWithTheFlagsLinuxReports) {
  const auto flags = linux_cpu_flags();
  if (flags.empty()) GTEST_SKIP() << "no flags line in /proc/cpuinfo";
  const CpuFeatures& features = cpu_features();
  EXPECT_EQ(features.sse41, flags.contains("sse4_1"));
  EXPECT_EQ(features.pclmulqdq, flags.contains("pclmulqdq"));
  EXPECT_EQ(features.avx2, flags.contains("avx2"));
  EXPECT_EQ(features.vpclmulqdq, flags.contains("vpclmulqdq"));
  EXPECT_EQ(features.avx512f, flags.contains("avx512f"));
  EXPECT_EQ(features.avx512bw, flags.contains("avx512bw"));
  EXPECT_EQ(features.avx512vl, flags.contains("avx512vl"));
}

TEST(KernelPaths, HashersStartOnTheFastestSupportedPath) {
  const auto supported = supported_kernel_paths();
  ASSERT_FALSE(supported.empty());
  EXPECT_EQ(supported.front(), KernelPath::portable);
  // The list runs from portable at the front to the fastest path at the back. The active path is
  // shared state, so this holds only if earlier tests in the process put it back.
  EXPECT_EQ(active_kernel_path(), supported.back());
}

TEST(KernelPaths, AnUnknownPathIsRejected) {
  const auto unknown = static_cast<KernelPath>(std::size(all_kernel_paths));
  const std::uint8_t byte = 0;
  const KernelPath before = active_kernel_path();
  EXPECT_THROW(crc_update_on(unknown, crc32_iso_hdlc, 0, &byte, 1), std::invalid_argument);
  EXPECT_THROW(set_active_kernel_path(unknown), std::invalid_argument);
  // A rejected path must leave the previous choice in force, not a half-made change.
  EXPECT_EQ(active_kernel_path(), before);
}

// Puts the active path back however the test ends.
class ActivePathRestorer {
 public:
  ActivePathRestorer() : saved_(active_kernel_path()) {}
  ~ActivePathRestorer() { set_active_kernel_path(saved_); }
  // A copy would run the destructor a second time and could put back an outdated path.
  ActivePathRestorer(const ActivePathRestorer&) = delete;
  ActivePathRestorer& operator=(const ActivePathRestorer&) = delete;

 private:
  KernelPath saved_;
};

// Builds new hashers on each call and names no path, so the texts come from whichever path is
// active during the call.
std::vector<std::string> checksum_texts(std::span<const std::uint8_t> input) {
  std::vector<std::string> texts;
  for (Algorithm algorithm : {Algorithm::crc1, Algorithm::crc8, Algorithm::crc16, Algorithm::crc24, Algorithm::crc32,
                              Algorithm::xxh3_64}) {
    AlgorithmHasher hasher(algorithm);
    // Slices of at most 64 KiB, as file hashing feeds them.
    for (std::size_t at = 0; at < input.size(); at += 65536) {
      // The min trims the last slice: 200003 bytes become three slices of 65536 and one of 3395.
      hasher.update(input.subspan(at, std::min<std::size_t>(65536, input.size() - at)));
    }
    texts.push_back(std::move(hasher).finalise().hash);
  }
  return texts;
}

TEST(KernelPaths, HashersGiveTheSameTextsOnEveryActivePath) {
  // Must come before the first set_active_kernel_path() call, since it saves the path that is
  // active when it is constructed.
  const ActivePathRestorer restorer;
  const auto input = random_bytes(200003, 31);
  set_active_kernel_path(KernelPath::portable);
  const auto expected = checksum_texts(input);
  for (KernelPath path : supported_kernel_paths()) {
    SCOPED_TRACE(kernel_path_name(path));
    set_active_kernel_path(path);
    EXPECT_EQ(active_kernel_path(), path);
    EXPECT_EQ(checksum_texts(input), expected);
  }
}

}  // namespace
}  // namespace tarnwick::hasher::kernels::testing
