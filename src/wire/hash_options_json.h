#pragma once
// The algorithm choice as the text and file commands receive it. The functions sit in the
// namespace of the record they decode.

#include <stdexcept>

#include "hasher/hash_options.h"
#include "wire/json.h"

namespace tarnwick::hasher {

// A JSON value that is not a valid HashOptions; what() names what is wrong.
class InvalidOptions : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the object form (members named by key, unknown members ignored, absent ones false) or
// the array form (booleans in catalogue index order, at most nineteen). Throws InvalidOptions.
HashOptions decode_hash_options(const Json& value);

}  // namespace tarnwick::hasher
