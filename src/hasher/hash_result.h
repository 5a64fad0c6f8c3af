#pragma once
// HashResult: one computed hash as it crosses the command protocol and goes into exports.

#include <string>
#include <vector>

#include "hasher/json.h"

namespace tarnwick::hasher {

struct HashResult {
  std::string type;  // the algorithm's label, e.g. "SHA-256"
  std::string hash;  // lower-case hexadecimal of the algorithm's fixed length

  friend bool operator==(const HashResult&, const HashResult&) = default;
};

// {"type": ..., "hash": ...}, members in that order.
Json to_json(const HashResult& result);
Json to_json(const std::vector<HashResult>& results);

}  // namespace tarnwick::hasher
