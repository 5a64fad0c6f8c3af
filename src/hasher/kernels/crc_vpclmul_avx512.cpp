// CRC folding on 512-bit registers with VPCLMULQDQ. Compiled with -mavx512f -mavx512bw -mavx512vl
// -mpclmul -mvpclmulqdq.
//
// For CRC-32 this runs as fast as ISA-L's crc32_gzip_refl on AMD Zen 5 (both about 55 GB/s from
// L2 with 64 KiB slices), so CRC-32 needs no routine of its own. Eight registers in flight
// instead of four gained nothing there.

#include "hasher/kernels/crc_fold.h"

namespace tarnwick::hasher::kernels {
namespace {

struct Zmm {
  using Vector = __m512i;
  static constexpr std::size_t lanes = 4;
  static constexpr std::size_t parallel = 4;

  static Vector load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
  static void store(std::uint8_t* p, Vector v) { _mm512_storeu_si512(p, v); }
  static Vector broadcast(__m128i v) { return _mm512_broadcast_i32x4(v); }
  static Vector widen(__m128i v) { return _mm512_zextsi128_si512(v); }
  static Vector add(Vector a, Vector b) { return _mm512_xor_si512(a, b); }
  static Vector byte_swap(Vector v) {
    return _mm512_shuffle_epi8(v, broadcast(_mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
  }
  // One three-way XOR instruction adds both products and the next block.
  static Vector fold(Vector acc, Vector k, Vector next) {
    return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(acc, k, 0x00), _mm512_clmulepi64_epi128(acc, k, 0x11),
                                     next, 0x96);
  }
};

}  // namespace

std::uint32_t crc_update_vpclmul_avx512(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data,
                                        std::size_t size) {
  return crc_fold::update<Zmm>(c, reg, data, size);
}

}  // namespace tarnwick::hasher::kernels
