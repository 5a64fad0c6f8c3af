#pragma once
// XXH3-64's streaming state. Its layout does not depend on the vector level, so one state can be
// fed by the kernels of any path. Every file that includes this header first includes <xxhash.h>
// with XXH_INLINE_ALL (and its own XXH_VECTOR): the library's functions are then static to that
// file, so the copies compiled for different instruction sets cannot clash.

#ifndef XXH_INLINE_ALL_31684351384
#error "include <xxhash.h> with XXH_INLINE_ALL before this header"
#endif

namespace tarnwick::hasher::kernels {

struct Xxh3State {
  XXH3_state_t xxh;
};

}  // namespace tarnwick::hasher::kernels
