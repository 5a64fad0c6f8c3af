#pragma once
// The text job: hashes the UTF-8 bytes of one text with every enabled algorithm, on the calling
// thread or, for large texts, on scoped worker threads that share the text read-only.

#include <string_view>

#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"
#include "hasher/job_outcome.h"

namespace tarnwick::hasher {

// `text` is hashed exactly as given (no trimming, no line-end changes, no terminating zero) and
// is never copied; it and `token` must outlive the call, which blocks until every worker has
// ended. `processors` is the logical processor count (see logical_processor_count).
// Never throws: a failure of the job itself comes back as JobFailed.
TextJobOutcome run_text_job(std::string_view text, const HashOptions& options, const CancelToken& token,
                            unsigned processors);

}  // namespace tarnwick::hasher
