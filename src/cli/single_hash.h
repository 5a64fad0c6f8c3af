#pragma once
// tarnwick-cli's first form: one input, every chosen algorithm, the results in an export format
// on stdout, and the comparison with --compare.

#include "cli/cli_options.h"
#include "hasher/cancel_registry.h"

namespace tarnwick::cli {

// The exit status (exit_status.h); messages go to stderr.
int run_single_hash(const CliOptions& options, const hasher::CancelToken& token);

}  // namespace tarnwick::cli
