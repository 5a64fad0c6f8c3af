#pragma once
// tarnwick-cli --verify-signature FILE: the signature of one file, checked as the page checks it
// (signatures/file_signature.h), its verdict told in one line on standard error.

#include "cli/cli_options.h"

namespace tarnwick::cli {

// 0 for a good signature (by a key of --fingerprint, when given); 1 for any other verdict, for
// none found, and for a file, signature or key that cannot be read.
int run_verify_signature(const CliOptions& options);

}  // namespace tarnwick::cli
