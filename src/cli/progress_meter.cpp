/*
 * Formats the progress of a calculation and redraws it over itself on a terminal. update measures
 * the time since start_, has progress_line build the text and notes in drawn_ that a line stands
 * there, which finish then erases.
 */
#include "cli/progress_meter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cli/figures.h"

namespace tarnwick::cli {
namespace {

double percent_done(std::uint64_t done, std::uint64_t total) {
  // Also answers for a total of 0, which would otherwise be divided by.
  if (done >= total) return 100.0;
  // 1536 of 4096 gives floor(375.0) / 10 = 37.5. The cap matters for huge sizes: 2^60 - 1 and 2^60
  // become the same double, which would read 100.0 with a byte still to do.
  return std::min(std::floor(1000.0 * static_cast<double>(done) / static_cast<double>(total)) / 10, 99.9);
}

}  // namespace

std::string progress_line(std::uint64_t done, std::uint64_t total, bool total_known, double seconds) {
  const double milliseconds = seconds * 1000;
  const std::optional<std::string> rate = format_throughput(static_cast<double>(done), milliseconds);
  std::string line = format_bytes(static_cast<double>(done));
  if (total_known) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f %%", percent_done(done, total));
    line += " / " + format_bytes(static_cast<double>(total)) + "  " + percent;
  }
  if (rate) {
    line += "  " + *rate;
    if (total_known) {
      // The min keeps the unsigned subtraction from wrapping when done has passed total.
      const double left = static_cast<double>(total - std::min(done, total));
      // With 100 bytes done in 2000 ms and 300 left, this is 300 * 2000 / 100 = 6000 ms.
      if (auto time_left = format_time_left(left * milliseconds / static_cast<double>(done))) line += "  " + *time_left;
    }
  }
  return line;
}

ProgressMeter::ProgressMeter(std::FILE* out, platform::Os& os) : out_(out), enabled_(os.is_terminal(::fileno(out))) {}

void ProgressMeter::update(std::uint64_t done, std::uint64_t total, bool total_known) {
  if (!enabled_) return;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // \x1b[K clears what a longer earlier line left behind.
  std::fprintf(out_, "\r%s\x1b[K", progress_line(done, total, total_known, seconds).c_str());
  std::fflush(out_);
  drawn_ = true;
}

// Writes nothing unless update has drawn since the last call, so it may be called twice or without
// a terminal.
void ProgressMeter::finish() {
  if (drawn_) std::fprintf(out_, "\r\x1b[K");
  drawn_ = false;
}

}  // namespace tarnwick::cli
