#pragma once
// The progress line on a terminal: bytes, percentage and throughput, redrawn in place.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/os.h"

namespace tarnwick::cli {

// "1.50 GiB / 4.00 GiB  37.5 %  2150.3 MB/s"; without a known total, the bytes and the speed.
std::string progress_line(std::uint64_t done, std::uint64_t total, bool total_known, double seconds);

class ProgressMeter {
 public:
  // Draws only when `out` is a terminal.
  explicit ProgressMeter(std::FILE* out, platform::Os& os = platform::system_os());
  void update(std::uint64_t done, std::uint64_t total, bool total_known);
  // Erases the line; the next update draws it again.
  void finish();
  // Whether `out` is a terminal, where the meter draws.
  bool on_terminal() const { return enabled_; }

 private:
  std::FILE* out_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tarnwick::cli
