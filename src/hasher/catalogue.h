#pragma once
// The nineteen algorithms: their keys, labels, text lengths, cost weights, result order and
// which of them a fresh installation enables. The page's algorithm table
// (ui/src/settings/algorithms.ts) is held to this one by ui/src/settings/catalogue.test.ts.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnwick::hasher {

inline constexpr std::size_t algorithm_count = 19;

// The catalogue index: the position of the algorithm's field in HashOptions.
enum class Algorithm : std::uint8_t {
  md4 = 0,
  md5,
  sha1,
  sha224,
  sha256,
  sha384,
  sha512,
  sha3_256,
  sha3_512,
  ripemd160,
  blake2b_512,
  blake2s_256,
  blake3,
  crc1,
  crc8,
  crc16,
  crc24,
  crc32,
  xxh3_64,
};

struct AlgorithmInfo {
  Algorithm algorithm;
  std::string_view key;      // option key, e.g. "sha256"
  std::string_view label;    // result label, e.g. "SHA-256"
  unsigned text_length;      // length of the hexadecimal hash text
  unsigned cost_weight;      // relative cost per byte, used to balance worker threads
  unsigned result_position;  // 1-based place in every result list
  bool enabled_at_first;     // on before any choice: the app's first settings, tarnwick-cli without -a
};

inline constexpr std::array<AlgorithmInfo, algorithm_count> catalogue{{
    {Algorithm::md4, "md4", "MD4", 32, 1, 10, true},
    {Algorithm::md5, "md5", "MD5", 32, 2, 11, true},
    {Algorithm::sha1, "sha1", "SHA-1", 40, 2, 12, true},
    {Algorithm::sha224, "sha224", "SHA-224", 56, 3, 1, true},
    {Algorithm::sha256, "sha256", "SHA-256", 64, 3, 2, true},
    {Algorithm::sha384, "sha384", "SHA-384", 96, 2, 3, true},
    {Algorithm::sha512, "sha512", "SHA-512", 128, 2, 4, true},
    {Algorithm::sha3_256, "sha3256", "SHA3-256", 64, 4, 5, false},
    {Algorithm::sha3_512, "sha3512", "SHA3-512", 128, 6, 6, false},
    {Algorithm::ripemd160, "ripemd160", "RIPEMD-160", 40, 5, 13, true},
    {Algorithm::blake2b_512, "blake2b512", "BLAKE2b-512", 128, 1, 7, true},
    {Algorithm::blake2s_256, "blake2s256", "BLAKE2s-256", 64, 2, 8, true},
    {Algorithm::blake3, "blake3", "BLAKE3", 64, 1, 9, true},
    // "CRC1" is no cyclic redundancy check (a CRC-1 would be one parity bit): it is the 8-bit
    // byte sum, every byte added modulo 256 (kernels/byte_sum.h), two hexadecimal digits.
    {Algorithm::crc1, "crc1", "CRC1", 2, 1, 14, false},
    {Algorithm::crc8, "crc8", "CRC8", 2, 1, 15, false},
    {Algorithm::crc16, "crc16", "CRC16", 4, 1, 16, false},
    {Algorithm::crc24, "crc24", "CRC24", 6, 1, 17, false},
    {Algorithm::crc32, "crc32", "CRC32", 8, 1, 18, true},
    {Algorithm::xxh3_64, "xxh364", "XXH3-64", 16, 1, 19, false},
}};

constexpr std::size_t index_of(Algorithm algorithm) { return static_cast<std::size_t>(algorithm); }

constexpr const AlgorithmInfo& info(Algorithm algorithm) { return catalogue[index_of(algorithm)]; }

// The checksums: the 8-bit byte sum (labelled CRC1), the four CRCs and XXH3-64, computed by the
// program's own SIMD kernels; the digests come from OpenSSL, libgcrypt and BLAKE3's sources.
constexpr bool is_checksum(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::crc1:
    case Algorithm::crc8:
    case Algorithm::crc16:
    case Algorithm::crc24:
    case Algorithm::crc32:
    case Algorithm::xxh3_64:
      return true;
    default:
      return false;
  }
}

// The algorithms in result order (SHA-224 first, XXH3-64 last).
inline constexpr std::array<Algorithm, algorithm_count> result_order = [] {
  std::array<Algorithm, algorithm_count> order{};
  for (const AlgorithmInfo& row : catalogue) order[row.result_position - 1] = row.algorithm;
  return order;
}();

std::optional<Algorithm> algorithm_from_key(std::string_view key);

}  // namespace tarnwick::hasher
