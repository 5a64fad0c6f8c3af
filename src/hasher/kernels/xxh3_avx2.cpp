// XXH3-64 from xxhash.h, AVX2 accumulator loop. Compiled with -mavx2.

#define XXH_INLINE_ALL
#define XXH_VECTOR XXH_AVX2
#include <xxhash.h>

#include "hasher/kernels/kernel_table.h"
#include "hasher/kernels/xxh3_state.h"

namespace tarnwick::hasher::kernels {

void xxh3_update_avx2(Xxh3State& state, const std::uint8_t* data, std::size_t size) {
  XXH3_64bits_update(&state.xxh, data, size);
}

std::uint64_t xxh3_digest_avx2(const Xxh3State& state) { return XXH3_64bits_digest(&state.xxh); }

}  // namespace tarnwick::hasher::kernels
