#pragma once
// The JSON the text and file commands answer with, and the file calculation's progress message.
// Members are written in the order the UI documents them. The functions sit in the namespace of
// the engine records they encode.

#include <cstdint>
#include <vector>

#include "hasher/file_progress.h"
#include "hasher/job_outcome.h"
#include "wire/hash_result_json.h"
#include "wire/json.h"

namespace tarnwick::hasher {

// {"status": "cancelled"}
Json cancelled_answer();

// {"status": "completed", "hashes": [...]}
Json text_completed_answer(const TextHashes& completed);

// {"status": "completed", "hashes": [...], "totalBytes": n, "elapsedMs": x}
Json file_completed_answer(const FileHashes& completed);

// {"bytesProcessed": n, "totalBytes": n, "percentage": x}. Whole percentages keep one decimal
// in the text (0.0, 100.0): the JSON writer prints doubles that way.
Json to_json(const FileHashProgress& progress);

}  // namespace tarnwick::hasher
