/*
 * Keeps one status line on a terminal, redrawn in place by update and erased by finish. When the
 * stream is not a terminal, update returns early and finish has nothing to erase. Call finish
 * before writing anything else to the terminal, or the text lands on the progress line.
 */
#include "cli/progress_meter.h"

#include <array>

namespace tarnwick::cli {
namespace {

std::string size_text(std::uint64_t bytes) {
  static constexpr std::array<const char*, 5> units{"B", "KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes);
  std::size_t unit = 0;
  // Stops at the last unit, so larger sizes just grow: 1536 gives "1.50 KiB", 2048 TiB stays
  // "2048.00 TiB".
  while (value >= 1024.0 && unit + 1 < units.size()) {
    value /= 1024.0;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.2f %s", value, units[unit]);
  return text;
}

}  // namespace

// The speed is the average since the start, in units of 10^6 bytes, while sizes use powers of
// 1024. Zero elapsed time gives 0.0 MB/s, and a known total of zero counts as 100 %.
std::string progress_line(std::uint64_t done, std::uint64_t total, bool total_known, double seconds) {
  const double megabytes_per_second = seconds > 0 ? static_cast<double>(done) / 1e6 / seconds : 0.0;
  char speed[32];
  std::snprintf(speed, sizeof speed, "%.1f MB/s", megabytes_per_second);
  if (!total_known) return size_text(done) + "  " + speed;
  const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
  char share[16];
  std::snprintf(share, sizeof share, "%.1f %%", percent);
  return size_text(done) + " / " + size_text(total) + "  " + share + "  " + speed;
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

void ProgressMeter::finish() {
  if (drawn_) std::fprintf(out_, "\r\x1b[K");
  drawn_ = false;
}

}  // namespace tarnwick::cli
