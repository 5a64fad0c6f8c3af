#pragma once
// Builds the application context on its own thread with a large stack, as start-up requires,
// and turns a failure into the process's fatal exit.

#include <cstddef>
#include <functional>

#include "app/app_context.h"

namespace tarnwick::app {

inline constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;
// The exit status of a fatal start-up failure.
inline constexpr int fatal_exit_status = 101;

// Runs `work` on a new thread whose stack holds at least `stack_bytes` and waits for it to end.
// False when the thread cannot be created; `work` has then not run.
bool run_on_large_stack(std::size_t stack_bytes, const std::function<void()>& work);

// Runs `build` on an 8 MiB stack and returns its context. When the thread cannot be created the
// process ends with "unable to create thread with 8MiB stack"; when `build` throws, it writes
// that the context failed during creation; both exit with fatal_exit_status.
AppContext build_context_or_exit(const std::function<AppContext()>& build);

}  // namespace tarnwick::app
