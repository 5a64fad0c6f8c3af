#pragma once
// The exit statuses of tarnwick-cli.

#include <signal.h>

namespace tarnwick::cli {

inline constexpr int exit_ok = 0;
// No result matched --compare; or a file failed, was missing or could not be read; or a list of
// -c could not be used (as sha256sum -c says 1 for it).
inline constexpr int exit_failed = 1;
// Bad usage, or an error.
inline constexpr int exit_error = 2;
// Interrupted (SIGINT or SIGTERM): the program then ends by that signal (process.h), which a
// shell reports as 130 or 143.
inline constexpr int exit_interrupted = 128 + SIGINT;

}  // namespace tarnwick::cli
