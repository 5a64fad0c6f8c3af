// Checksum libraries: the xxHash shared library (built for SSE2), ISA-L's CRC-32 and zlib's.

#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <isa-l/crc.h>
#include <xxhash.h>
#include <zlib.h>

#include "implementation.h"

namespace tarnwick::bench {
namespace {

using hasher::Algorithm;

void xxh3_shared_library(Bytes input) {
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  for_each_slice(input, [&](Bytes slice) { XXH3_64bits_update(state, slice.data(), slice.size()); });
  benchmark::DoNotOptimize(XXH3_64bits_digest(state));
  XXH3_freeState(state);
}

// ISA-L's AVX-512 CRC leaves the upper vector state dirty, which slows the SSE code that runs
// after it; a caller has to clear it, and so the measurement includes that.
__attribute__((target("avx"))) void clear_upper_vector_state() { _mm256_zeroupper(); }

void crc32_isal(Bytes input) {
  static const bool has_avx = __builtin_cpu_supports("avx");
  std::uint32_t crc = 0;
  for_each_slice(input, [&](Bytes slice) {
    crc = crc32_gzip_refl(crc, slice.data(), slice.size());
    if (has_avx) clear_upper_vector_state();
  });
  benchmark::DoNotOptimize(crc);
}

void crc32_zlib(Bytes input) {
  uLong crc = crc32_z(0, nullptr, 0);
  for_each_slice(input, [&](Bytes slice) { crc = crc32_z(crc, slice.data(), slice.size()); });
  benchmark::DoNotOptimize(crc);
}

}  // namespace

std::vector<Implementation> checksum_library_implementations() {
  return {
      {Algorithm::xxh3_64, "libxxhash", xxh3_shared_library},
      {Algorithm::crc32, "isal", crc32_isal},
      {Algorithm::crc32, "zlib", crc32_zlib},
  };
}

}  // namespace tarnwick::bench
