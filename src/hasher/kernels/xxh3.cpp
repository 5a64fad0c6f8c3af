#include "hasher/kernels/xxh3.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace tarnwick::hasher::kernels {

struct Xxh3Stream::State {
  XXH3_state_t xxh;
};

Xxh3Stream::Xxh3Stream() : state_(std::make_unique<State>()) { XXH3_64bits_reset(&state_->xxh); }
Xxh3Stream::~Xxh3Stream() = default;

void Xxh3Stream::update(const std::uint8_t* data, std::size_t size) { XXH3_64bits_update(&state_->xxh, data, size); }

std::uint64_t Xxh3Stream::digest() const { return XXH3_64bits_digest(&state_->xxh); }

}  // namespace tarnwick::hasher::kernels
