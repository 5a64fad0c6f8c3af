#include "hasher/kernels/xxh3.h"

// Only the state type and the reset, which uses no vector code, are taken from this copy.
#define XXH_INLINE_ALL
#define XXH_VECTOR XXH_SCALAR
#include <xxhash.h>

#include "hasher/kernels/kernel_table.h"
#include "hasher/kernels/xxh3_state.h"

namespace tarnwick::hasher::kernels {

Xxh3Stream::Xxh3Stream() : state_(std::make_unique<Xxh3State>()) { XXH3_64bits_reset(&state_->xxh); }
Xxh3Stream::~Xxh3Stream() = default;

void Xxh3Stream::update(const std::uint8_t* data, std::size_t size) {
  active_kernels().xxh3_update(*state_, data, size);
}

std::uint64_t Xxh3Stream::digest() const { return active_kernels().xxh3_digest(*state_); }

void Xxh3Stream::update_on(KernelPath path, const std::uint8_t* data, std::size_t size) {
  kernels_on(path).xxh3_update(*state_, data, size);
}

std::uint64_t Xxh3Stream::digest_on(KernelPath path) const { return kernels_on(path).xxh3_digest(*state_); }

}  // namespace tarnwick::hasher::kernels
