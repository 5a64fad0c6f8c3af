#include "signatures/ed25519.h"

// The Windows build: Debian has no libsodium for mingw-w64.

namespace tarnwick::signatures {

bool ed25519_available() { return false; }

Ed25519Outcome verify_ed25519(const Ed25519Signature&, std::string_view, const Ed25519Key&) {
  return Ed25519Outcome::unavailable;
}

}  // namespace tarnwick::signatures
