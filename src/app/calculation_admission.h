#pragma once
// What every cancellable calculation command does around its job: admission through its
// registry, the cancel command, and the release when the job ends.

#include <cstdint>
#include <functional>
#include <string>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/host.h"
#include "hasher/cancel_registry.h"

namespace tarnwick::app {

// Admits the calculation `id` and runs `job` with its token on the blocking pool (answering as
// run_blocking does). When the id may not run, the call is answered at once ("cancelled", or the
// lock's error). The calculation is released when the job ends, however it ends, before the
// answer goes out, or when the job never starts.
void run_calculation(CommandContext& context, CallId call, hasher::CancelRegistry& registry, std::uint64_t id,
                     std::string failure_prefix, std::function<Reply(const hasher::CancelToken&)> job);

// The cancel command: stops the calculation `calcId` (or the current one for null) and answers.
void cancel(hasher::CancelRegistry& registry, Host& host, CallId call, const Arguments& arguments);

}  // namespace tarnwick::app
