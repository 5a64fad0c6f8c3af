#pragma once
// Decoding of the `hashes` argument of the export command. The functions sit in the namespace of
// the record they decode.

#include <stdexcept>
#include <vector>

#include "hasher/hash_result.h"
#include "wire/json.h"

namespace tarnwick::hasher {

// A JSON value that is not a list of results. what() is the reason alone, e.g.
// "element 2: missing field `hash`"; the caller adds which argument and command it concerns.
class InvalidHashList : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads a JSON array whose elements are either objects with the string members `type` and
// `hash` (other members ignored) or arrays of exactly two strings, type first. The list keeps
// its order and may be empty. Throws InvalidHashList.
//
// A duplicate member ({"type": "a", "type": "b"}) never reaches this function from the page: the
// shell's call reader refuses it (shell/call_request.h).
std::vector<HashResult> decode_hash_list(const Json& value);

}  // namespace tarnwick::hasher
