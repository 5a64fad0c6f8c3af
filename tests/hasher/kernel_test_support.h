#pragma once
// Shared by the kernel tests: deterministic inputs, the lengths and offsets that reach every block
// and fold edge, random split points, and a fixture that runs once per vector kernel path and
// skips the paths this CPU lacks.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "hasher/kernels/kernel_path.h"

namespace tarnwick::hasher::kernels::testing {

// Pseudo-random bytes, the same on every run for a given seed.
inline std::vector<std::uint8_t> random_bytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(engine());
  return bytes;
}

// Every length up to 300 (all register widths, fold groups and their tails), 4 KiB and 64 KiB
// plus and minus one, 1 MiB + 7, and a few random lengths.
inline std::vector<std::size_t> edge_lengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (std::size_t n : {4095, 4096, 4097, 65535, 65536, 65537, (1 << 20) + 7}) lengths.push_back(n);
  std::mt19937 engine(2024);
  std::uniform_int_distribution<std::size_t> random_length(301, 200000);
  for (int i = 0; i < 4; ++i) lengths.push_back(random_length(engine));
  return lengths;
}

// Starting offsets into an aligned buffer: aligned and three misalignments.
inline constexpr std::size_t start_offsets[] = {0, 1, 13, 63};

// A split of `size` bytes into pieces (zero-length pieces included) at random points.
inline std::vector<std::size_t> random_pieces(std::size_t size, std::mt19937& engine) {
  std::uniform_int_distribution<std::size_t> kind(0, 3);
  std::vector<std::size_t> pieces;
  while (size > 0) {
    // Mostly short pieces, which start and stop inside blocks, with some long ones.
    const std::size_t limit = kind(engine) == 0 ? 70000 : 300;
    const std::size_t piece = std::min(size, std::uniform_int_distribution<std::size_t>(0, limit)(engine));
    pieces.push_back(piece);
    size -= piece;
  }
  return pieces;
}

class VectorPathTest : public ::testing::TestWithParam<KernelPath> {
 protected:
  void SetUp() override {
    const std::string missing = missing_cpu_features(GetParam());
    if (!missing.empty()) GTEST_SKIP() << "this CPU lacks " << missing << " for path " << kernel_path_name(GetParam());
  }
};

inline constexpr KernelPath vector_paths[] = {KernelPath::sse41_pclmul, KernelPath::avx2, KernelPath::avx2_vpclmul,
                                              KernelPath::avx512};

inline std::string path_test_name(const ::testing::TestParamInfo<KernelPath>& info) {
  std::string name(kernel_path_name(info.param));
  for (char& c : name) {
    if (c == '.' || c == '+') c = '_';
  }
  return name;
}

}  // namespace tarnwick::hasher::kernels::testing
