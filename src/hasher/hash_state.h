#pragma once
// The incremental state of one algorithm, behind one small interface so that every
// implementation (library or in-house) plugs into AlgorithmHasher the same way.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hasher/catalogue.h"

namespace tarnwick::hasher {

class HashState {
 public:
  virtual ~HashState() = default;
  virtual void update(const std::uint8_t* data, std::size_t size) = 0;
  // The hash text: lower-case hexadecimal of the algorithm's fixed length. Called once.
  virtual std::string finish() = 0;
};

// One fresh state per call. Defined beside each family of implementations.
std::unique_ptr<HashState> make_openssl_state(Algorithm algorithm);
std::unique_ptr<HashState> make_gcrypt_state(Algorithm algorithm);
std::unique_ptr<HashState> make_blake3_state();
std::unique_ptr<HashState> make_checksum_state(Algorithm algorithm);

}  // namespace tarnwick::hasher
