/*
 * Checks the progress line as whole text: bytes done and total, share, rate and time left, with
 * each part dropped when its inputs cannot give it.
 */
#include "cli/progress_meter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tarnwick::cli {
namespace {

constexpr std::uint64_t kib_bytes = 1024;
constexpr std::uint64_t mib_bytes = kib_bytes * kib_bytes;
constexpr std::uint64_t gib_bytes = mib_bytes * kib_bytes;

TEST(ProgressLine, TellsTheBytesTheShareTheRateAndTheTimeLeft) {
  struct Case {
    const char* what;
    std::uint64_t done;
    std::uint64_t total;
    // Tells a known total of 0, an empty file that reads 100.0 %, from an unknown one, where total
    // is ignored and only bytes and rate show.
    bool total_known;
    double seconds;
    const char* line;
  };
  // Time left is the remaining bytes over the average rate, rounded up: 100 MB in 2 s is 50 MB/s,
  // so 3250 MB left take 65 s, and 3251 MB take 65.02 s, shown as 1m 06s. The share is cut to one
  // decimal, 37.46 to 37.4.
  const Case cases[] = {
      {"seconds left", 3 * gib_bytes / 2, 4 * gib_bytes, true, 0.75, "1.50 GB / 4.00 GB  37.5 %  2.00 GB/s  2 s left"},
      {"minutes left", 100 * mib_bytes, 3350 * mib_bytes, true, 2, "100 MB / 3.27 GB  2.9 %  50.0 MB/s  1m 05s left"},
      {"a second begun counts whole", 100 * mib_bytes, 3351 * mib_bytes, true, 2, "100 MB / 3.27 GB  2.9 %  50.0 MB/s  1m 06s left"},
      {"the share cut, not rounded", 3746, 10000, true, 1, "3.66 KB / 9.77 KB  37.4 %  3.66 KB/s  2 s left"},
      {"one byte short is not 100 %", 999, 1000, true, 1, "999 B / 1000 B  99.9 %  999 B/s  1 s left"},
      {"every byte done", 1000, 1000, true, 2, "1000 B / 1000 B  100.0 %  500 B/s  0 s left"},
      {"an empty file", 0, 0, true, 0.1, "0 B / 0 B  100.0 %"},
      {"no rate before the first byte", 0, 4 * gib_bytes, true, 0.2, "0 B / 4.00 GB  0.0 %"},
      {"no rate before the clock moved", kib_bytes, 2 * kib_bytes, true, 0, "1.00 KB / 2.00 KB  50.0 %"},
      {"an unknown total: no share, no time left", 3 * gib_bytes / 2, 0, false, 0.75, "1.50 GB  2.00 GB/s"},
      {"an unknown total before the first byte", 0, 0, false, 0.3, "0 B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_line(c.done, c.total, c.total_known, c.seconds), c.line) << c.what;
  }
}

}  // namespace
}  // namespace tarnwick::cli
