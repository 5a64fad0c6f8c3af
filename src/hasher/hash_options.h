#pragma once
// HashOptions: which algorithms one calculation runs, and its JSON decoding.

#include <bitset>
#include <stdexcept>
#include <string>

#include "hasher/catalogue.h"
#include "hasher/json.h"

namespace tarnwick::hasher {

struct HashOptions {
  std::bitset<algorithm_count> enabled;  // by catalogue index

  bool is_enabled(Algorithm algorithm) const { return enabled.test(index_of(algorithm)); }
  void set(Algorithm algorithm, bool on = true) { enabled.set(index_of(algorithm), on); }
  static HashOptions all() { return HashOptions{std::bitset<algorithm_count>{}.set()}; }
};

// A JSON value that is not a valid HashOptions; what() names what is wrong.
class InvalidOptions : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the object form (members named by key, unknown members ignored, absent ones false) or
// the array form (booleans in catalogue index order, at most nineteen). Throws InvalidOptions.
HashOptions decode_hash_options(const Json& value);

}  // namespace tarnwick::hasher
