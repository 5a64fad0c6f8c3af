/*
 * Looks up an algorithm by scanning the catalogue for an exact, case-sensitive key match.
 */
#include "hasher/catalogue.h"

namespace tarnwick::hasher {

std::optional<Algorithm> algorithm_from_key(std::string_view key) {
  for (const AlgorithmInfo& row : catalogue) {
    if (row.key == key) return row.algorithm;
  }
  return std::nullopt;
}

}  // namespace tarnwick::hasher
