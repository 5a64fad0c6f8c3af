/*
 * Computes the percentage shown while hashing is still under way.
 */
#include "hasher/file_progress.h"

#include <algorithm>

namespace tarnwick::hasher {

double percentage_while_hashing(std::uint64_t done, std::uint64_t total) {
  constexpr double cap = 99.9;
  // Also keeps 0 of 0 from dividing by zero.
  if (done >= total) return cap;
  return std::min(100.0 * static_cast<double>(done) / static_cast<double>(total), cap);
}

}  // namespace tarnwick::hasher
