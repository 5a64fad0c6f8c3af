#include "cli/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace tarnwick::cli {
namespace {

constexpr double kib = 1024;
constexpr double mib = kib * kib;
constexpr double gib = mib * kib;
constexpr double tib = gib * kib;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The page's own cases (ui/src/results/format.test.ts) first, then the halves the page rounds
// up where printf would round to even, grouping, and the carries into the next unit.
TEST(Figures, BytesReadAsOnThePage) {
  struct Case {
    double bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 B"},
      {512, "512 B"},
      {1023, "1023 B"},
      {1023.6, "1.00 KB"},
      {1536, "1.50 KB"},
      {10240, "10.0 KB"},
      {102400, "100 KB"},
      {1048575, "1.00 MB"},
      {5 * gib, "5.00 GB"},
      {2048 * tib, "2048 TB"},
      {-1, "0 B"},
      {nan, "0 B"},
      {infinity, "0 B"},
      {0.5, "0.50 B"},
      {0.996, "1 B"},
      {1023.4, "1023 B"},
      {mib, "1.00 MB"},
      {10235, "10.0 KB"},
      {102360, "100 KB"},
      {tib - 1, "1.00 TB"},
      {kib * tib, "1024 TB"},
      {1152, "1.13 KB"},           // 1.125 KB exactly: up, not to even
      {1.125 * mib, "1.13 MB"},
      {10.25 * gib, "10.3 GB"},    // 10.25: up at one decimal too
      {2.5, "3 B"},                // and at none (Math.round)
      {1.5 * gib, "1.50 GB"},
      {4 * gib, "4.00 GB"},
      {999.5 * kib, "1000 KB"},
      {1023.5 * kib, "1.00 MB"},   // reads 1024 KB: one unit up
      {10240 * tib, "10,240 TB"},  // grouped from five whole digits on
      {1e7 * tib, "10,000,000 TB"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_bytes(c.bytes), c.text) << c.bytes;
}

TEST(Figures, DurationsReadAsOnThePage) {
  struct Case {
    double milliseconds;
    const char* text;
  };
  const Case cases[] = {
      {nan, "0 ms"},
      {infinity, "0 ms"},
      {-5, "0 ms"},
      {0, "< 1 ms"},
      {0.6, "< 1 ms"},
      {1.4, "1 ms"},
      {999.4, "999 ms"},
      {999.6, "1.00 s"},
      {1500, "1.50 s"},
      {9999, "10.00 s"},
      {10000, "10.0 s"},
      {59940, "59.9 s"},
      {59960, "1m 0s"},
      {65000, "1m 5s"},
      {2 * 60 * 60 * 1000, "120m 0s"},
      {1125, "1.13 s"},  // a half, up
      {600'000'000, "10,000m 0s"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_duration(c.milliseconds), c.text) << c.milliseconds;
}

TEST(Figures, TimeLeftReadsAsOnThePage) {
  struct Case {
    double milliseconds;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {nan, std::nullopt},
      {infinity, std::nullopt},
      {-1, std::nullopt},
      {0, "0 s left"},
      {1, "1 s left"},  // a countdown rounds up: it reads 0 only when nothing is left
      {999, "1 s left"},
      {1000, "1 s left"},
      {1001, "2 s left"},
      {59'000, "59 s left"},
      {59'001, "1m 00s left"},
      {60'000, "1m 00s left"},
      {65'000, "1m 05s left"},
      {600'000, "10m 00s left"},
      {3'599'500, "60m 00s left"},
      {2 * 60 * 60 * 1000 + 9'000, "120m 09s left"},
      {600'000'000, "10,000m 00s left"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_time_left(c.milliseconds), c.text) << c.milliseconds;
}

TEST(Figures, ThroughputReadsAsOnThePage) {
  struct Case {
    double bytes;
    double milliseconds;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {1048576, 500, "2.00 MB/s"},
      {1, 4000, "0.25 B/s"},
      {3 * gib, 1500, "2.00 GB/s"},
      {1000, 0, std::nullopt},
      {0, 500, std::nullopt},
      {-1, 500, std::nullopt},
      {1000, -1, std::nullopt},
      {nan, 500, std::nullopt},
      {1000, infinity, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(format_throughput(c.bytes, c.milliseconds), c.text) << c.bytes;
}

}  // namespace
}  // namespace tarnwick::cli
