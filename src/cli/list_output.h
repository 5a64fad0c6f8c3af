#pragma once
// tarnwick-cli -f sums / --tag: one checksum-list line per file for one algorithm, byte for byte
// as the coreutils *sum tools write them, the files hashed in parallel.

#include "cli/cli_options.h"
#include "hasher/cancel_registry.h"

namespace tarnwick::cli {

// Lines on stdout in the order of the inputs (folders' files sorted by path bytes); a file that
// cannot be hashed is reported on stderr and makes the exit status 1.
int run_list_output(const CliOptions& options, const hasher::CancelToken& token);

}  // namespace tarnwick::cli
