// CRC folding on 128-bit registers with PCLMULQDQ. Compiled with -msse4.1 -mpclmul.

#include "hasher/kernels/crc_fold.h"

namespace tarnwick::hasher::kernels {
namespace {

struct Xmm {
  using Vector = __m128i;
  static constexpr std::size_t lanes = 1;
  // Eight blocks in flight cover the multiplier's latency on the cores that have only this path.
  static constexpr std::size_t parallel = 8;

  static Vector load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void store(std::uint8_t* p, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static Vector broadcast(__m128i v) { return v; }
  static Vector widen(__m128i v) { return v; }
  static Vector add(Vector a, Vector b) { return _mm_xor_si128(a, b); }
  static Vector byte_swap(Vector v) {
    return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  }
  static Vector fold(Vector acc, Vector k, Vector next) {
    return add(add(_mm_clmulepi64_si128(acc, k, 0x00), _mm_clmulepi64_si128(acc, k, 0x11)), next);
  }
};

}  // namespace

std::uint32_t crc_update_pclmul(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
  return crc_fold::update<Xmm>(c, reg, data, size);
}

}  // namespace tarnwick::hasher::kernels
