// The byte sum on 512-bit registers. Compiled with -mavx512f -mavx512bw.
//
// As the AVX2 kernel: vpsadbw against zero adds each group of eight bytes into a 64-bit lane,
// four accumulators keep the additions independent.

#include "hasher/kernels/kernel_table.h"
#include "hasher/kernels/simd_intrinsics.h"

namespace tarnwick::hasher::kernels {

std::uint8_t byte_sum_update_avx512(std::uint8_t sum, const std::uint8_t* data, std::size_t size) {
  const __m512i zero = _mm512_setzero_si512();
  __m512i acc0 = zero, acc1 = zero, acc2 = zero, acc3 = zero;
  const auto sums_of = [&](std::size_t offset) { return _mm512_sad_epu8(_mm512_loadu_si512(data + offset), zero); };
  std::size_t i = 0;
  for (; i + 256 <= size; i += 256) {
    acc0 = _mm512_add_epi64(acc0, sums_of(i));
    acc1 = _mm512_add_epi64(acc1, sums_of(i + 64));
    acc2 = _mm512_add_epi64(acc2, sums_of(i + 128));
    acc3 = _mm512_add_epi64(acc3, sums_of(i + 192));
  }
  for (; i + 64 <= size; i += 64) acc0 = _mm512_add_epi64(acc0, sums_of(i));

  const __m512i acc = _mm512_add_epi64(_mm512_add_epi64(acc0, acc1), _mm512_add_epi64(acc2, acc3));
  const auto vector_sum = static_cast<std::uint8_t>(sum + _mm512_reduce_add_epi64(acc));
  return byte_sum_update_portable(vector_sum, data + i, size - i);
}

}  // namespace tarnwick::hasher::kernels
