// BLAKE3 from its official C implementation, which picks SSE4.1, AVX2 or AVX-512 at run time.

#include <blake3.h>

#include "hasher/hash_state.h"
#include "hasher/hex.h"

namespace tarnwick::hasher {
namespace {

class Blake3State final : public HashState {
 public:
  Blake3State() { blake3_hasher_init(&hasher_); }

  void update(const std::uint8_t* data, std::size_t size) override { blake3_hasher_update(&hasher_, data, size); }

  std::string finish() override {
    std::uint8_t digest[BLAKE3_OUT_LEN];
    blake3_hasher_finalize(&hasher_, digest, sizeof digest);
    return hex_bytes(digest, sizeof digest);
  }

 private:
  blake3_hasher hasher_;
};

// The official implementation reads the processor's features on its first hash and keeps them in
// a global it writes without a lock (blake3_dispatch.c), so two workers hashing their first files
// at once race on it. One hash of nothing, made under the guard of a function-local static (which
// allocates nothing, so it cannot be abandoned), has it written before any worker reads it.
void detect_blake3_features_once() {
  static const bool detected = [] {
    blake3_hasher hasher;
    blake3_hasher_init(&hasher);
    std::uint8_t digest[BLAKE3_OUT_LEN];
    blake3_hasher_finalize(&hasher, digest, sizeof digest);
    return true;
  }();
  (void)detected;
}

}  // namespace

std::unique_ptr<HashState> make_blake3_state() {
  detect_blake3_features_once();
  return std::make_unique<Blake3State>();
}

}  // namespace tarnwick::hasher
