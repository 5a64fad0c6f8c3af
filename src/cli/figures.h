#pragma once
// Sizes, rates and durations written for people, in the English the app's pages write them
// (formatBytes, formatThroughput, formatDuration and formatTimeLeft of ui/src/results/format.ts),
// so that the terminal and the window never show the same figure two ways. Binary steps of 1024
// named B, KB, MB, GB, TB; at most three significant figures; rounding half up on the value's
// exact binary value, as JavaScript's toFixed rounds.

#include <optional>
#include <string>

namespace tarnwick::cli {

// "512 B", "1.50 KB", "10.0 KB", "100 KB", "5.00 GB", "2048 TB", "10,240 TB"; "0 B" for nothing,
// a negative value or one that is not finite; "0.25 B" below one byte (a rate).
std::string format_bytes(double bytes);

// "2.00 MB/s": format_bytes of the bytes per second and "/s"; nothing unless both figures are
// finite and above 0.
std::optional<std::string> format_throughput(double bytes, double milliseconds);

// "< 1 ms", "999 ms", "1.50 s", "10.0 s", "59.9 s", "1m 0s", "1m 5s", "120m 0s"; "0 ms" for a
// negative value or one that is not finite.
std::string format_duration(double milliseconds);

// The time a job still needs, as a countdown: whole seconds rounded up, so that it reads 0 only
// when nothing is left, then minutes and two-digit seconds ("0 s left", "45 s left", "1m 05s
// left", "120m 09s left"); nothing for a negative value or one that is not finite.
std::optional<std::string> format_time_left(double milliseconds);

}  // namespace tarnwick::cli
