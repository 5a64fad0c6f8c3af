#pragma once
// The CRC folding routine, written once for every vector width and every model in crc_constants.h.
// Included only by the per-instruction-set files (crc_pclmul.cpp, crc_vpclmul_avx2.cpp,
// crc_vpclmul_avx512.cpp), each of which supplies a traits class V for its registers:
//
//   Vector                      the register type; lanes: 128-bit lanes per register
//   parallel                    registers folded side by side in the main loop
//   load, store                 unaligned
//   broadcast(m128)             the 128-bit value in every lane
//   widen(m128)                 the 128-bit value in lane 0, zeros elsewhere
//   add(a, b)                   addition of polynomials (XOR)
//   byte_swap(v)                reverses the bytes of every lane
//   fold(acc, k, next)          clmul(acc.lo, k.lo) + clmul(acc.hi, k.hi) + next, per lane
//
// Every function here is a template over V, and every V has internal linkage, so each file gets
// its own copy compiled with its own -m flags. A plain inline function would be emitted by several
// of those files and the linker would keep one of them, possibly an AVX-512 copy for the SSE path.
//
// The method (see crc_constants.h for the multipliers): the register is added into the first four
// message bytes, which turns the CRC into that of a message with a zero register. The message is
// read in 128-bit blocks held in the order of polynomial degree (byte-swapped when unreflected);
// `parallel` accumulators of `lanes` blocks each fold forward over the bulk; they are folded into
// one register, then one 128-bit block, which absorbs the remaining whole blocks. That block is
// congruent modulo G' to all the message before it, so by linearity the CRC of its 16 bytes
// followed by the last 0-15 bytes, from a zero register, is the CRC of the whole message: the
// portable table code computes it. This avoids a Barrett reduction for each width and reflection
// at the cost of 16 table bytes per call.

#include <cstddef>
#include <cstdint>

#include "hasher/kernels/crc_constants.h"
#include "hasher/kernels/kernel_table.h"
#include "hasher/kernels/simd_intrinsics.h"

namespace tarnwick::hasher::kernels::crc_fold {

// Shorter inputs stay on the table code: with the fold's set-up and its 16-byte table finish
// there is little left to gain (measured: at 64 bytes the fold already takes 60% of the table's time).
inline constexpr std::size_t min_fold_bytes = 64;

// The index into CrcConstants::fold for a distance of `bytes` (a power of two, 16 or more).
// Only ever evaluated at compile time: its one caller stores the result in a constexpr variable.
// (Not consteval: clang 14 refuses a consteval call whose argument is a template parameter.)
constexpr std::size_t fold_level(std::size_t bytes) {
  std::size_t level = 0;
  while ((std::size_t{16} << level) < bytes) ++level;
  return (std::size_t{16} << level) == bytes ? level : crc_fold_levels;
}

// The multipliers that move a block forward by `Bytes` bytes.
template <class V, std::size_t Bytes>
__m128i multipliers(const CrcConstants& c) {
  constexpr std::size_t level = fold_level(Bytes);
  static_assert(level < crc_fold_levels, "no multipliers for this distance");
  return _mm_load_si128(reinterpret_cast<const __m128i*>(&c.fold[level]));
}

template <class V>
__m128i load128(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <class V>
__m128i fold128(__m128i acc, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(acc, k, 0x00), _mm_clmulepi64_si128(acc, k, 0x11)), next);
}

// Message bytes to degree order and back (its own inverse).
template <class V, bool Reflected>
__m128i order128(__m128i block) {
  if constexpr (Reflected) {
    return block;
  } else {
    return _mm_shuffle_epi8(block, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  }
}

template <class V, bool Reflected>
typename V::Vector load_ordered(const std::uint8_t* p) {
  if constexpr (Reflected) {
    return V::load(p);
  } else {
    return V::byte_swap(V::load(p));
  }
}

// The register as a 128-bit block to add to the first message block: reflected registers meet the
// first bytes with their low bits, left-aligned unreflected registers with their high bits.
template <class V, bool Reflected>
__m128i register_block(std::uint32_t reg) {
  if constexpr (Reflected) {
    return _mm_cvtsi32_si128(static_cast<int>(reg));
  } else {
    return _mm_set_epi32(static_cast<int>(reg), 0, 0, 0);
  }
}

// Folds the whole vectors at the front of [p, p + n), at least one, into one 128-bit block, with
// `first` added to the first block; advances p and n.
template <class V, bool Reflected>
__m128i fold_vectors(const CrcConstants& c, __m128i first, const std::uint8_t*& p_ref, std::size_t& n_ref) {
  using Vector = typename V::Vector;
  // Local copies stay in registers; through the references they would be stored on every step.
  const std::uint8_t* p = p_ref;
  std::size_t n = n_ref;
  constexpr std::size_t vector_bytes = 16 * V::lanes;
  constexpr std::size_t group_bytes = vector_bytes * V::parallel;
  const Vector k_vector = V::broadcast(multipliers<V, vector_bytes>(c));

  Vector acc;
  if (n >= group_bytes) {
    Vector accs[V::parallel];
    for (std::size_t i = 0; i < V::parallel; ++i) accs[i] = load_ordered<V, Reflected>(p + i * vector_bytes);
    accs[0] = V::add(accs[0], V::widen(first));
    p += group_bytes;
    n -= group_bytes;
    const Vector k_group = V::broadcast(multipliers<V, group_bytes>(c));
    for (; n >= group_bytes; p += group_bytes, n -= group_bytes) {
      for (std::size_t i = 0; i < V::parallel; ++i) {
        accs[i] = V::fold(accs[i], k_group, load_ordered<V, Reflected>(p + i * vector_bytes));
      }
    }
    acc = accs[0];
    for (std::size_t i = 1; i < V::parallel; ++i) acc = V::fold(acc, k_vector, accs[i]);
  } else {
    acc = V::add(load_ordered<V, Reflected>(p), V::widen(first));
    p += vector_bytes;
    n -= vector_bytes;
  }
  for (; n >= vector_bytes; p += vector_bytes, n -= vector_bytes) {
    acc = V::fold(acc, k_vector, load_ordered<V, Reflected>(p));
  }

  p_ref = p;
  n_ref = n;

  alignas(64) std::uint8_t lanes[vector_bytes];
  V::store(lanes, acc);
  const __m128i k_128 = multipliers<V, 16>(c);
  __m128i block = load128<V>(lanes);
  for (std::size_t j = 1; j < V::lanes; ++j) block = fold128<V>(block, k_128, load128<V>(lanes + 16 * j));
  return block;
}

template <class V, bool Reflected>
std::uint32_t fold_update(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* p, std::size_t n) {
  static_assert(min_fold_bytes >= 16 * V::lanes, "the fold needs one whole vector");
  if (n < min_fold_bytes) return crc_update_portable(c, reg, p, n);

  __m128i block = fold_vectors<V, Reflected>(c, register_block<V, Reflected>(reg), p, n);
  const __m128i k_128 = multipliers<V, 16>(c);
  for (; n >= 16; p += 16, n -= 16) block = fold128<V>(block, k_128, order128<V, Reflected>(load128<V>(p)));

  alignas(16) std::uint8_t bytes[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), order128<V, Reflected>(block));
  return crc_update_portable(c, crc_update_portable(c, 0, bytes, 16), p, n);
}

template <class V>
std::uint32_t update(const CrcConstants& c, std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
  return c.reflected ? fold_update<V, true>(c, reg, data, size) : fold_update<V, false>(c, reg, data, size);
}

}  // namespace tarnwick::hasher::kernels::crc_fold
