#include <sodium.h>

#include "signatures/ed25519.h"

namespace tarnwick::signatures {
namespace {

bool sodium_ready() {
  // sodium_init() may be called more than once and from any thread; 1 says it already ran.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

bool ed25519_available() { return sodium_ready(); }

Ed25519Outcome verify_ed25519(const Ed25519Signature& signature, std::string_view message, const Ed25519Key& key) {
  if (!sodium_ready()) return Ed25519Outcome::unavailable;
  const int result = crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                                 message.size(), key.data());
  return result == 0 ? Ed25519Outcome::valid : Ed25519Outcome::invalid;
}

}  // namespace tarnwick::signatures
