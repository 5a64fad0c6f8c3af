/*
 * Checks how partition_hashers() spreads hashers over a given number of groups. The expected rule
 * is greedy: hashers are taken by falling cost weight, equal weights in input order, and each goes
 * to the group with the smallest load so far, the lowest-numbered one on a tie. layout_of()
 * reduces the result to pairs of input index and algorithm, so that whole layouts compare with ==,
 * including the order of groups and the order within each.
 */
#include <gtest/gtest.h>

#include "hasher/algorithm_hasher.h"

namespace tarnwick::hasher {
namespace {

std::vector<AlgorithmHasher> hashers_of(std::initializer_list<Algorithm> algorithms) {
  std::vector<AlgorithmHasher> hashers;
  for (Algorithm algorithm : algorithms) hashers.emplace_back(algorithm);
  return hashers;
}

// Each group as its list of (input index, algorithm).
using Layout = std::vector<std::vector<std::pair<std::size_t, Algorithm>>>;

Layout layout_of(const std::vector<HasherGroup>& groups) {
  Layout layout;
  for (const HasherGroup& group : groups) {
    // The reference stays valid because layout does not grow again until this group is filled.
    auto& out = layout.emplace_back();
    for (const auto& [index, hasher] : group) out.emplace_back(index, hasher.algorithm());
  }
  return layout;
}

TEST(PartitionHashers, LongestJobFirstIntoTheLightestGroup) {
  // SHA-256 (3), SHA3-512 (6), RIPEMD-160 (5), CRC32 (1) over two groups.
  auto groups = partition_hashers(
      hashers_of({Algorithm::sha256, Algorithm::sha3_512, Algorithm::ripemd160, Algorithm::crc32}), 2);
  // SHA3-512 opens the first group (6) and RIPEMD-160 the second (5). SHA-256 joins the lighter
  // second group (8), which leaves the first as the lighter one for CRC32 (7).
  const Layout expected{{{1, Algorithm::sha3_512}, {3, Algorithm::crc32}},
                        {{2, Algorithm::ripemd160}, {0, Algorithm::sha256}}};
  EXPECT_EQ(layout_of(groups), expected);
}

TEST(PartitionHashers, EqualWeightsKeepIndexOrderAndTiesGoToTheLowestGroup) {
  // Weights 1, 1, 1, 2: MD5 first into group 1, the ones in index order after it; CRC24 meets
  // two groups of load 2 and goes to the first.
  auto groups = partition_hashers(
      hashers_of({Algorithm::crc8, Algorithm::crc16, Algorithm::crc24, Algorithm::md5}), 2);
  const Layout expected{{{3, Algorithm::md5}, {2, Algorithm::crc24}}, {{0, Algorithm::crc8}, {1, Algorithm::crc16}}};
  EXPECT_EQ(layout_of(groups), expected);
}

TEST(PartitionHashers, AsManyGroupsAsHashersPutsOneInEachHeaviestFirst) {
  auto all = build_hashers(HashOptions::all());
  // Read before the vector is moved from in the next call.
  const std::size_t count = all.size();
  auto groups = partition_hashers(std::move(all), count);
  ASSERT_EQ(groups.size(), count);
  for (const HasherGroup& group : groups) EXPECT_EQ(group.size(), 1u);
  EXPECT_EQ(groups[0][0].second.algorithm(), Algorithm::sha3_512);
  EXPECT_EQ(groups[1][0].second.algorithm(), Algorithm::ripemd160);
  // Weights can tie, as those of the small CRCs do, so beyond the first two groups only the
  // falling order is checked.
  for (std::size_t g = 1; g < count; ++g) {
    EXPECT_GE(groups[g - 1][0].second.cost_weight(), groups[g][0].second.cost_weight());
  }
}

TEST(PartitionHashers, OneGroupHoldsEverythingHeaviestFirst) {
  auto groups = partition_hashers(hashers_of({Algorithm::crc32, Algorithm::sha3_256}), 1);
  const Layout expected{{{1, Algorithm::sha3_256}, {0, Algorithm::crc32}}};
  EXPECT_EQ(layout_of(groups), expected);
}

}  // namespace
}  // namespace tarnwick::hasher
