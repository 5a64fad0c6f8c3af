// The byte sum on 256-bit registers. Compiled with -mavx2.
//
// vpsadbw against zero adds each group of eight bytes into a 64-bit lane (at most 2040 per
// instruction, so the lanes cannot overflow for any slice a process can hold); four accumulators
// keep the additions independent. Only the total modulo 256 is kept.

#include "hasher/kernels/kernel_table.h"
#include "hasher/kernels/simd_intrinsics.h"

namespace tarnwick::hasher::kernels {

std::uint8_t byte_sum_update_avx2(std::uint8_t sum, const std::uint8_t* data, std::size_t size) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
  const auto sums_of = [&](std::size_t offset) {
    return _mm256_sad_epu8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + offset)), zero);
  };
  std::size_t i = 0;
  for (; i + 128 <= size; i += 128) {
    acc0 = _mm256_add_epi64(acc0, sums_of(i));
    acc1 = _mm256_add_epi64(acc1, sums_of(i + 32));
    acc2 = _mm256_add_epi64(acc2, sums_of(i + 64));
    acc3 = _mm256_add_epi64(acc3, sums_of(i + 96));
  }
  for (; i + 32 <= size; i += 32) acc0 = _mm256_add_epi64(acc0, sums_of(i));

  const __m256i acc = _mm256_add_epi64(_mm256_add_epi64(acc0, acc1), _mm256_add_epi64(acc2, acc3));
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
  const __m128i total = _mm_add_epi64(half, _mm_unpackhi_epi64(half, half));
  const auto vector_sum = static_cast<std::uint8_t>(sum + _mm_cvtsi128_si32(total));
  return byte_sum_update_portable(vector_sum, data + i, size - i);
}

}  // namespace tarnwick::hasher::kernels
