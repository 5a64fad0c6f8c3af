#pragma once
// Hashing one input of the command line: a named file, standard input or a text.

#include <string>

#include "cli/progress_meter.h"
#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"
#include "hasher/job_outcome.h"

namespace tarnwick::cli {

// A redirected file read from its start is hashed like a named one, in parallel where it pays; a
// pipe, or a file whose reading has begun, as a stream from where it stands. A text's length is
// its total_bytes.
hasher::FileJobOutcome hash_path(const std::string& path, const hasher::HashOptions& algorithms,
                                 const hasher::CancelToken& token, ProgressMeter& meter);
hasher::FileJobOutcome hash_standard_input(const hasher::HashOptions& algorithms, const hasher::CancelToken& token,
                                           ProgressMeter& meter);
hasher::FileJobOutcome hash_text(const std::string& text, const hasher::HashOptions& algorithms,
                                 const hasher::CancelToken& token);

// Whether the user's interrupt ended the job: it was cancelled, or its read of an input that kept
// it waiting was stopped (the token is set by then), which reads as an error.
bool interrupted(const hasher::FileJobOutcome& outcome, const hasher::CancelToken& token);

// The text an error outcome is reported with: the job's own, or "Hash task failed: ...".
std::string outcome_error_text(const hasher::FileJobOutcome& outcome);

}  // namespace tarnwick::cli
