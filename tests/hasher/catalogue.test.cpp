/*
 * Checks that the catalogue table, the result order and the hashers built from them agree, for
 * example that row i describes the algorithm whose index is i. Labels and costs are written out as
 * literals, so a new or reordered algorithm has to be entered here as well.
 */
#include "hasher/catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "hasher/algorithm_hasher.h"

namespace tarnwick::hasher {
namespace {

TEST(Catalogue, RowsAreInIndexOrderWithUniqueKeysLabelsAndPositions) {
  std::set<std::string_view> keys, labels;
  std::set<unsigned> positions;
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_EQ(index_of(catalogue[i].algorithm), i);
    keys.insert(catalogue[i].key);
    labels.insert(catalogue[i].label);
    positions.insert(catalogue[i].result_position);
  }
  EXPECT_EQ(keys.size(), algorithm_count);
  EXPECT_EQ(labels.size(), algorithm_count);
  EXPECT_EQ(positions.size(), algorithm_count);
  // Unique positions numbering algorithm_count, with 1 as the lowest and algorithm_count as the
  // highest, can only be the unbroken run from 1 upwards.
  EXPECT_EQ(*positions.begin(), 1u);
  EXPECT_EQ(*positions.rbegin(), algorithm_count);
}

TEST(Catalogue, ResultOrderRunsFromSha224ToXxh3) {
  std::vector<std::string_view> labels;
  for (Algorithm algorithm : result_order) labels.push_back(info(algorithm).label);
  const std::vector<std::string_view> expected{"SHA-224", "SHA-256", "SHA-384", "SHA-512", "SHA3-256",
                                               "SHA3-512", "BLAKE2b-512", "BLAKE2s-256", "BLAKE3", "MD4",
                                               "MD5", "SHA-1", "RIPEMD-160", "CRC1", "CRC8",
                                               "CRC16", "CRC24", "CRC32", "XXH3-64"};
  EXPECT_EQ(labels, expected);
}

TEST(Catalogue, KeysLookUpTheirAlgorithmAndNothingElse) {
  for (const AlgorithmInfo& row : catalogue) EXPECT_EQ(algorithm_from_key(row.key), row.algorithm);
  // Keys must match exactly: another case or an added hyphen gives nullopt instead of the nearest
  // algorithm.
  EXPECT_EQ(algorithm_from_key("SHA256"), std::nullopt);
  EXPECT_EQ(algorithm_from_key("sha-256"), std::nullopt);
  EXPECT_EQ(algorithm_from_key(""), std::nullopt);
}

TEST(BuildHashers, FollowsResultOrderAndSkipsDisabledAlgorithms) {
  HashOptions options;
  // Set in the reverse of the expected order, so the order checked below must come from
  // build_hashers and not from these calls.
  options.set(Algorithm::xxh3_64);
  options.set(Algorithm::md4);
  options.set(Algorithm::sha224);
  const auto hashers = build_hashers(options);
  ASSERT_EQ(hashers.size(), 3u);
  EXPECT_EQ(hashers[0].algorithm(), Algorithm::sha224);
  EXPECT_EQ(hashers[1].algorithm(), Algorithm::md4);
  EXPECT_EQ(hashers[2].algorithm(), Algorithm::xxh3_64);
  EXPECT_TRUE(build_hashers(HashOptions{}).empty());
  EXPECT_EQ(total_cost(hashers), 3u + 1u + 1u);
  EXPECT_EQ(total_cost(build_hashers(HashOptions::all())), 40u);
}

}  // namespace
}  // namespace tarnwick::hasher
