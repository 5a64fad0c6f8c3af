/*
 * Hashes nine ASCII digits with CRC32 and compares the exact JSON text of the result.
 */
#include "wire/hash_result_json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "hasher/algorithm_hasher.h"

namespace tarnwick::hasher {
namespace {

TEST(KnownAnswers, ResultCarriesTheLabelAndSerialisesTypeBeforeHash) {
  AlgorithmHasher hasher(Algorithm::crc32);
  // The length 9 leaves out the literal's terminating null byte, which would change the checksum.
  hasher.update({reinterpret_cast<const std::uint8_t*>("123456789"), 9});
  const HashResult result = std::move(hasher).finalise();
  EXPECT_EQ(to_json(result).dump(), R"({"type":"CRC32","hash":"cbf43926"})");
}

}  // namespace
}  // namespace tarnwick::hasher
