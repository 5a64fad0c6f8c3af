// CRC folding on 256-bit registers with VPCLMULQDQ. Compiled with -mavx2 -mpclmul -mvpclmulqdq.

#include "hasher/kernels/crc_fold.h"

namespace tarnwick::hasher::kernels {
namespace {

struct Ymm {
  using Vector = __m256i;
  static constexpr std::size_t lanes = 2;
  // Eight registers of two lanes make a 256-byte group, so the group fold moves 2048 bits, the
  // largest distance in CrcConstants::fold. Inputs of 64 to 255 bytes skip the group loop.
  static constexpr std::size_t parallel = 8;

  static Vector load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void store(std::uint8_t* p, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static Vector broadcast(__m128i v) { return _mm256_broadcastsi128_si256(v); }
  // The zero extension matters: a plain cast leaves the upper lane undefined, which would corrupt
  // the second message block.
  static Vector widen(__m128i v) { return _mm256_zextsi128_si256(v); }
  static Vector add(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
  static Vector byte_swap(Vector v) {
    // The shuffle works within each 128-bit lane, so the two blocks keep their message order.
    return _mm256_shuffle_epi8(v, broadcast(_mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)));
  }
  static Vector fold(Vector acc, Vector k, Vector next) {
    return add(add(_mm256_clmulepi64_epi128(acc, k, 0x00), _mm256_clmulepi64_epi128(acc, k, 0x11)), next);
  }
};

}  // namespace

std::uint32_t crc_update_vpclmul_avx2(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data,
                                      std::size_t size) {
  return crc_fold::update<Ymm>(c, reg, data, size);
}

}  // namespace tarnwick::hasher::kernels
