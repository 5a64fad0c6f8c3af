// Every algorithm against values computed by independent tools (hashlib, zlib, rhash, b3sum,
// xxhsum, a bit-at-a-time CRC): tests/data/hash_vectors.json, written by tools/make_test_vectors.py.
// Each vector is checked with the input fed four ways: in one update, in random slices, byte by
// byte, and to all nineteen hashers of one list interleaved.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hasher/algorithm_hasher.h"
#include "hasher/hex.h"
#include "wire/json.h"

namespace tarnwick::hasher {
namespace {

using Bytes = std::span<const std::uint8_t>;

struct Vector {
  std::size_t size;
  std::array<std::string, algorithm_count> hashes;  // by catalogue index
};

struct VectorFile {
  std::uint32_t seed;
  std::uint32_t multiplier;
  std::uint32_t increment;
  std::string stream_start;  // hex of the first stream bytes, to check the generator against
  std::vector<Vector> cases;
};

VectorFile read_vector_file() {
  const std::string path = std::string(TARNWICK_TEST_DATA_DIR) + "/hash_vectors.json";
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot open " + path);
  const Json document = Json::parse(file);

  const Json& input = document.at("input");
  VectorFile vectors{input.at("seed").get<std::uint32_t>(), input.at("multiplier").get<std::uint32_t>(),
                     input.at("increment").get<std::uint32_t>(), input.at("stream_start").get<std::string>(), {}};
  for (const Json& entry : document.at("cases")) {
    Vector& vector = vectors.cases.emplace_back();
    vector.size = entry.at("size").get<std::size_t>();
    const Json& hashes = entry.at("hashes");
    for (const AlgorithmInfo& row : catalogue) {
      if (!hashes.contains(row.key)) {
        throw std::runtime_error(path + ": the case of size " + std::to_string(vector.size) + " has no " +
                                 std::string(row.key));
      }
      vector.hashes[index_of(row.algorithm)] = hashes.at(row.key).get<std::string>();
    }
  }
  if (vectors.cases.empty()) throw std::runtime_error(path + " has no cases");
  return vectors;
}

const VectorFile& vectors() {
  static const VectorFile file = read_vector_file();
  return file;
}

// The byte stream whose prefixes are the inputs: x = (x * multiplier + increment) mod 2^32 per
// byte, the byte being the top eight bits of x.
const std::vector<std::uint8_t>& stream() {
  static const std::vector<std::uint8_t> bytes = [] {
    std::size_t largest = 0;
    for (const Vector& vector : vectors().cases) largest = std::max(largest, vector.size);
    std::vector<std::uint8_t> out(largest);
    std::uint32_t x = vectors().seed;
    for (std::uint8_t& byte : out) {
      x = x * vectors().multiplier + vectors().increment;
      byte = static_cast<std::uint8_t>(x >> 24);
    }
    return out;
  }();
  return bytes;
}

Bytes input_of(const Vector& vector) { return Bytes(stream()).first(vector.size); }

// Slice lengths that add up to `total`: mostly up to 64 KiB, with every fourth or so tiny (0 to
// 16 bytes, empty slices included) so that partial blocks are carried across many updates.
std::vector<std::size_t> random_slices(std::size_t total, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::size_t> slices;
  std::size_t left = total;
  while (left > 0) {
    const bool tiny = random() % 4 == 0;
    const std::size_t wanted = tiny ? random() % 17 : random() % (64 * 1024 + 1);
    slices.push_back(std::min(wanted, left));
    left -= slices.back();
  }
  return slices;
}

std::string context(const AlgorithmInfo& row, const Vector& vector, const std::string& mode) {
  std::ostringstream out;
  out << row.label << " of " << vector.size << " bytes fed " << mode;
  return out.str();
}

// Runs every algorithm over every vector up to max_size, feeding the input with `feed`, which
// returns a description of how it fed (for the failure message).
template <typename Feed>
void check_every_algorithm(std::size_t max_size, Feed feed) {
  for (const Vector& vector : vectors().cases) {
    if (vector.size > max_size) continue;
    for (const AlgorithmInfo& row : catalogue) {
      AlgorithmHasher hasher(row.algorithm);
      const std::string mode = feed(hasher, input_of(vector));
      EXPECT_EQ(std::move(hasher).finalise().hash, vector.hashes[index_of(row.algorithm)])
          << context(row, vector, mode);
    }
  }
}

TEST(OracleVectors, GeneratorReproducesTheRecordedStream) {
  ASSERT_GE(stream().size(), 16u);
  EXPECT_EQ(hex_bytes(stream().data(), 16), vectors().stream_start)
      << "the input rule here differs from the one in hash_vectors.json";
}

TEST(OracleVectors, OneUpdate) {
  check_every_algorithm(SIZE_MAX, [](AlgorithmHasher& hasher, Bytes input) {
    hasher.update(input);
    return std::string("in one update");
  });
}

TEST(OracleVectors, RandomSlices) {
  check_every_algorithm(SIZE_MAX, [](AlgorithmHasher& hasher, Bytes input) {
    // A different split for every algorithm and size, reproducible from the seed in the message.
    const auto seed = static_cast<std::uint32_t>(input.size() * 31 + index_of(hasher.algorithm()));
    std::size_t offset = 0;
    for (std::size_t length : random_slices(input.size(), seed)) {
      hasher.update(input.subspan(offset, length));
      offset += length;
    }
    return "in random slices (seed " + std::to_string(seed) + ")";
  });
}

TEST(OracleVectors, ByteByByte) {
  // Larger inputs one byte at a time would take long in a debug build.
  check_every_algorithm(65537, [](AlgorithmHasher& hasher, Bytes input) {
    for (std::size_t i = 0; i < input.size(); ++i) hasher.update(input.subspan(i, 1));
    return std::string("byte by byte");
  });
}

TEST(OracleVectors, AllHashersOfOneListInterleaved) {
  for (const Vector& vector : vectors().cases) {
    const Bytes input = input_of(vector);
    std::vector<AlgorithmHasher> hashers = build_hashers(HashOptions::all());
    ASSERT_EQ(hashers.size(), algorithm_count);

    // Every slice goes to every hasher in turn, split at a point that differs per hasher, so the
    // hashers hold partial blocks of different lengths at the same time.
    const auto seed = static_cast<std::uint32_t>(vector.size);
    std::size_t offset = 0;
    for (std::size_t length : random_slices(input.size(), seed)) {
      const Bytes slice = input.subspan(offset, length);
      for (std::size_t k = 0; k < hashers.size(); ++k) {
        const std::size_t split = (k * 7919 + offset) % (length + 1);
        hashers[k].update(slice.first(split));
        hashers[k].update(slice.subspan(split));
      }
      offset += length;
    }

    for (std::size_t position = 0; position < hashers.size(); ++position) {
      const AlgorithmInfo& row = info(result_order[position]);
      const HashResult result = std::move(hashers[position]).finalise();
      const std::string mode = "interleaved with the other eighteen (seed " + std::to_string(seed) + ")";
      EXPECT_EQ(result.type, row.label) << "result " << position + 1 << " of " << vector.size << " bytes";
      EXPECT_EQ(result.hash, vector.hashes[index_of(row.algorithm)]) << context(row, vector, mode);
    }
  }
}

}  // namespace
}  // namespace tarnwick::hasher
