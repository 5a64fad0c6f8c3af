#pragma once
// The progress line on a terminal: bytes, percentage, throughput and the time left, redrawn in
// place, with the sizes and durations written as the app's pages write them (figures.h).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/os.h"

namespace tarnwick::cli {

// "1.50 GB / 4.00 GB  37.5 %  2.00 MB/s  1m 05s left" after `seconds` of a calculation. The rate
// is the average over the whole calculation, the figure the throughput shows: the time left is
// the bytes left at that rate, so the two always agree, and it changes slowly where an average of
// the last moments would jump with every stall of the disk or pause of a 50 ms report. The rate
// and the time left are left out until some bytes are done; without a known total, only the
// bytes and the rate. The percentage is cut (not rounded) to one decimal, so it reads 100.0 %
// only once every byte is done.
std::string progress_line(std::uint64_t done, std::uint64_t total, bool total_known, double seconds);

class ProgressMeter {
 public:
  // Draws only when `out` is a terminal. The calculation's clock starts now.
  explicit ProgressMeter(std::FILE* out, platform::Os& os = platform::system_os());
  void update(std::uint64_t done, std::uint64_t total, bool total_known);
  // Erases the line; the next update draws it again.
  void finish();
  // A new calculation, whose progress counts from 0 again: its clock starts now.
  void restart() { start_ = std::chrono::steady_clock::now(); }
  // Whether `out` is a terminal, where the meter draws.
  bool on_terminal() const { return enabled_; }

 private:
  std::FILE* out_;
  bool enabled_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace tarnwick::cli
