/*
 * Fixes when hashing stays sequential and when it goes to workers, and with how many groups. A
 * table row carries a size, a set of algorithms, a processor count and the expected choice; the
 * parameterised tests build the hashers from the algorithms and ask either the chooser for files
 * or the one for texts. Rows one byte apart hold the size thresholds in place, and a dearer set of
 * hashers has a lower one. The size is only a number here, so rows of 1 GiB need no data.
 */
#include "hasher/path_choice.h"

#include <gtest/gtest.h>

#include <set>

#include "support/fake_os.h"
#include "support/job_inputs.h"

namespace tarnwick::hasher {
namespace {

using testing::MiB;

// The name becomes part of the GoogleTest test name, so it must be unique within its suite and
// hold only letters, digits and underscores.
struct PathCase {
  const char* name;
  std::uint64_t size;
  HashOptions options;
  unsigned processors;
  PathChoice expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

PathChoice sequential() { return {}; }
PathChoice parallel(std::size_t groups) { return {true, groups}; }

PathChoice file_choice(const PathCase& c) {
  const auto hashers = build_hashers(c.options);
  return choose_file_path(c.size, hashers, c.processors);
}

// The file chooser takes the hashers themselves, while this one gets just their number and summed
// cost.
PathChoice text_choice(const PathCase& c) {
  const auto hashers = build_hashers(c.options);
  return choose_text_path(c.size, hashers.size(), total_cost(hashers), c.processors);
}

using A = Algorithm;
using testing::options_of;

class FilePath : public ::testing::TestWithParam<PathCase> {};
TEST_P(FilePath, IsChosenBySizeCostAndProcessors) { EXPECT_EQ(file_choice(GetParam()), GetParam().expected); }

// For example, crc32 with xxh3_64 turns parallel between 16,777,215 and 16,777,216 bytes, md5 with
// crc32 between 4,194,303 and 4,194,304. Two hashers on eight processors still give two groups.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, FilePath,
    ::testing::Values(
        PathCase{"Xxh3Of1GiBOnEightIsSequential", 1024 * MiB, options_of({A::xxh3_64}), 8, sequential()},
        PathCase{"OneSlowHasherOf16MiBIsParallel", 16 * MiB, options_of({A::sha3_512}), 2, parallel(1)},
        PathCase{"OneSlowHasherAt16MiBLessOneIsSequential", 16 * MiB - 1, options_of({A::sha3_512}), 2,
                 sequential()},
        PathCase{"OneSlowHasherOnOneProcessorIsSequential", 1024 * MiB, options_of({A::sha256}), 1, sequential()},
        PathCase{"Crc32AndXxh3Of1GiBAreParallel", 1024 * MiB, options_of({A::crc32, A::xxh3_64}), 2, parallel(2)},
        PathCase{"CostTwoOf10MiBIsSequential", 10 * MiB, options_of({A::crc32, A::xxh3_64}), 2, sequential()},
        PathCase{"CostTwoOf16MiBLessOneIsSequential", 16 * MiB - 1, options_of({A::crc32, A::xxh3_64}), 2,
                 sequential()},
        PathCase{"CostTwoOf16MiBIsParallel", 16 * MiB, options_of({A::crc32, A::xxh3_64}), 2, parallel(2)},
        PathCase{"CostTwoOf20MiBIsParallelWithTwoWorkers", 20 * MiB, options_of({A::crc32, A::xxh3_64}), 2,
                 parallel(2)},
        PathCase{"CostThreeAt4MiBLessOneIsSequential", 4 * MiB - 1, options_of({A::md5, A::crc32}), 2, sequential()},
        PathCase{"CostThreeAt4MiBIsParallel", 4 * MiB, options_of({A::md5, A::crc32}), 2, parallel(2)},
        PathCase{"OneProcessorIsAlwaysSequential", 1024 * MiB, HashOptions::all(), 1, sequential()},
        PathCase{"EverythingOf1MiBOnEightIsSequential", 1 * MiB, HashOptions::all(), 8, sequential()},
        PathCase{"Sha256AndSha3Of100MiBOnEightHasTwoGroups", 100 * MiB, options_of({A::sha256, A::sha3_512}), 8,
                 parallel(2)},
        PathCase{"EverythingOn8HasEightGroups", 100 * MiB, HashOptions::all(), 8, parallel(8)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Alone, the algorithms whose kernels outrun the read(2) copy stay sequential at any size; every
// other one goes parallel with one worker.
TEST(FilePathOfOneHasher, IsSequentialOnlyForTheAlgorithmsFasterThanTheCopy) {
  // The loop walks the whole catalogue, so an algorithm added there must go parallel at 1 GiB or
  // be listed here. Two processors are needed, since one forces the sequential path.
  const std::set<Algorithm> sequential_ones{A::crc1, A::crc8, A::crc16, A::crc24, A::crc32, A::xxh3_64};
  for (const AlgorithmInfo& row : catalogue) {
    SCOPED_TRACE(row.key);
    const auto hashers = build_hashers(options_of({row.algorithm}));
    EXPECT_EQ(choose_file_path(1024 * MiB, hashers, 2),
              sequential_ones.contains(row.algorithm) ? sequential() : parallel(1));
  }
}

class TextPath : public ::testing::TestWithParam<PathCase> {};
TEST_P(TextPath, IsChosenByLengthCostAndProcessors) { EXPECT_EQ(text_choice(GetParam()), GetParam().expected); }

// Unlike a file, a text with a single hasher stays sequential: sha3_512 alone does so even for 1
// GiB on eight processors.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, TextPath,
    ::testing::Values(
        PathCase{"OneHasherIsAlwaysSequential", 1024 * MiB, options_of({A::sha3_512}), 8, sequential()},
        PathCase{"OneProcessorIsAlwaysSequential", 1024 * MiB, HashOptions::all(), 1, sequential()},
        PathCase{"CostTwoAt16MiBLessOneIsSequential", 16 * MiB - 1, options_of({A::crc32, A::xxh3_64}), 8,
                 sequential()},
        PathCase{"CostTwoAt16MiBIsParallel", 16 * MiB, options_of({A::crc32, A::xxh3_64}), 8, parallel(2)},
        PathCase{"CostThreeAt4MiBLessOneIsSequential", 4 * MiB - 1, options_of({A::md5, A::crc32}), 8, sequential()},
        PathCase{"CostThreeAt4MiBIsParallel", 4 * MiB, options_of({A::md5, A::crc32}), 8, parallel(2)},
        PathCase{"FourHashersOf20MiBOnEightHaveFourWorkers", 20 * MiB,
                 options_of({A::sha256, A::md5, A::crc32, A::blake3}), 8, parallel(4)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Zero is how the system says it cannot tell. The second call must give 2, so the first answer may
// not be cached.
TEST(LogicalProcessorCount, IsFourWhenTheSystemCannotTell) {
  testing::FakeOs os;
  os.reported_processors = 0;
  EXPECT_EQ(logical_processor_count(os), 4u);
  os.reported_processors = 2;
  EXPECT_EQ(logical_processor_count(os), 2u);
}

}  // namespace
}  // namespace tarnwick::hasher
