#include "cli/figures.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace tarnwick::cli {
namespace {

constexpr std::array<const char*, 5> byte_units{"B", "KB", "MB", "GB", "TB"};
constexpr std::size_t last_unit = byte_units.size() - 1;

// A figure rounded to `decimals` places (0, 1 or 2).
struct Figure {
  double value = 0;
  int decimals = 0;
};

constexpr double power_of_ten(int decimals) { return decimals == 0 ? 1.0 : decimals == 1 ? 10.0 : 100.0; }

double power_of_1024(std::size_t exponent) { return std::ldexp(1.0, static_cast<int>(10 * exponent)); }

// `value` (at least 0) rounded as JavaScript's toFixed rounds: to the whole number of
// 10^-decimals nearest to the value's exact binary value, the larger of two equally near. printf
// rounds an exact half to even instead, and 1152 bytes would read 1.12 KB rather than the page's
// 1.13 KB.
Figure fixed(double value, int decimals) {
  const double scale = power_of_ten(decimals);
  const double product = value * scale;
  const double below = std::floor(product);
  const double fraction = product - below;
  // What the product's own rounding lost, exactly: it settles a product that reads as a half.
  const double lost = std::fma(value, scale, -product);
  const bool up = fraction > 0.5 || (fraction == 0.5 && lost >= 0);
  return {(below + (up ? 1 : 0)) / scale, decimals};
}

// The figure's digits; grouped by thousands from five whole digits on, as the page groups a
// figure with a unit (so "1023 B" stays in one piece).
std::string figure_text(const Figure& figure) {
  char digits[400];
  std::snprintf(digits, sizeof digits, "%.*f", figure.decimals, figure.value);
  std::string text = digits;
  if (figure.value >= 10'000) {
    std::size_t at = text.find('.');
    if (at == std::string::npos) at = text.size();
    while (at > 3) {
      at -= 3;
      text.insert(at, ",");
    }
  }
  return text;
}

// At most three significant figures, written again with fewer decimals when rounding carried
// into a new digit (9.999 reads 10.0, 99.96 reads 100).
Figure scaled_figure(double scaled) {
  Figure figure = fixed(scaled, scaled >= 100 ? 0 : scaled >= 10 ? 1 : 2);
  if (figure.decimals == 2 && figure.value >= 10) figure = fixed(scaled, 1);
  if (figure.decimals == 1 && figure.value >= 100) figure = fixed(scaled, 0);
  return figure;
}

}  // namespace

std::string format_bytes(double bytes) {
  if (!std::isfinite(bytes) || bytes <= 0) return "0 B";
  std::size_t unit = 0;
  while (unit < last_unit && bytes >= power_of_1024(unit + 1)) ++unit;
  double scaled = bytes / power_of_1024(unit);
  Figure figure;
  if (unit == 0 && scaled < 1) {
    // A rate below one byte a second keeps its fraction.
    figure = fixed(scaled, 2);
    if (figure.value >= 1) figure = fixed(1, 0);
  } else if (unit == 0 && std::round(scaled) < 1024) {
    figure = fixed(std::round(scaled), 0);
  } else {
    if (unit == 0) {
      unit = 1;
      scaled = std::round(scaled) / 1024;
    }
    figure = scaled_figure(scaled);
    if (figure.value >= 1024 && unit < last_unit) {
      ++unit;
      figure = fixed(bytes / power_of_1024(unit), 2);
    }
  }
  return figure_text(figure) + " " + byte_units[unit];
}

std::optional<std::string> format_throughput(double bytes, double milliseconds) {
  if (!std::isfinite(bytes) || !std::isfinite(milliseconds) || bytes <= 0 || milliseconds <= 0) return std::nullopt;
  return format_bytes(bytes / (milliseconds / 1000)) + "/s";
}

std::string format_duration(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds < 0) return "0 ms";
  if (milliseconds < 1) return "< 1 ms";
  const double whole_milliseconds = std::round(milliseconds);
  if (whole_milliseconds < 1000) return figure_text(fixed(whole_milliseconds, 0)) + " ms";
  if (milliseconds < 60'000) {
    const double seconds = milliseconds / 1000;
    // The decimals are chosen before rounding, so 9999 ms reads 10.00 s; 59 960 ms rounds to
    // 60.0 and is written in minutes below.
    const Figure figure = fixed(seconds, seconds >= 10 ? 1 : 2);
    if (figure.value < 60) return figure_text(figure) + " s";
  }
  const double total_seconds = std::round(milliseconds / 1000);
  return figure_text({std::floor(total_seconds / 60), 0}) + "m " + figure_text({std::fmod(total_seconds, 60), 0}) + "s";
}

std::optional<std::string> format_time_left(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds < 0) return std::nullopt;
  const double total_seconds = std::ceil(milliseconds / 1000);
  if (total_seconds < 60) return figure_text({total_seconds, 0}) + " s left";
  const auto seconds = static_cast<int>(std::fmod(total_seconds, 60));
  return figure_text({std::floor(total_seconds / 60), 0}) + "m " + (seconds < 10 ? "0" : "") + std::to_string(seconds) +
         "s left";
}

}  // namespace tarnwick::cli
