#pragma once
// A computed hash as the command protocol and the JSON export write it. The functions sit in the
// namespace of the record they encode.

#include <vector>

#include "hasher/hash_result.h"
#include "wire/json.h"

namespace tarnwick::hasher {

// {"type": ..., "hash": ...}, members in that order.
Json to_json(const HashResult& result);
Json to_json(const std::vector<HashResult>& results);

}  // namespace tarnwick::hasher
