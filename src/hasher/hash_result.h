#pragma once
// HashResult: one computed hash as it crosses the command protocol and goes into exports
// (wire/hash_result_json.h writes it as JSON).

#include <string>

namespace tarnwick::hasher {

struct HashResult {
  std::string type;  // the algorithm's label, e.g. "SHA-256"
  std::string hash;  // lower-case hexadecimal of the algorithm's fixed length

  friend bool operator==(const HashResult&, const HashResult&) = default;
};

}  // namespace tarnwick::hasher
