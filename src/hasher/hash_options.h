#pragma once
// HashOptions: which algorithms one calculation runs (wire/hash_options_json.h reads it from JSON).

#include <bitset>

#include "hasher/catalogue.h"

namespace tarnwick::hasher {

struct HashOptions {
  std::bitset<algorithm_count> enabled;  // by catalogue index

  bool is_enabled(Algorithm algorithm) const { return enabled.test(index_of(algorithm)); }
  void set(Algorithm algorithm, bool on = true) { enabled.set(index_of(algorithm), on); }
  static HashOptions all() { return HashOptions{std::bitset<algorithm_count>{}.set()}; }
};

}  // namespace tarnwick::hasher
