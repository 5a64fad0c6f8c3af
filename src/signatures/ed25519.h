#pragma once
// Ed25519 signature verification (RFC 8032), which minisign and signify signatures rest on:
// libsodium on Linux; the Windows build has no libsodium and checks none.

#include <array>
#include <cstdint>
#include <string_view>

namespace tarnwick::signatures {

using Ed25519Signature = std::array<std::uint8_t, 64>;
using Ed25519Key = std::array<std::uint8_t, 32>;

enum class Ed25519Outcome { valid, invalid, unavailable };

// Whether this build verifies Ed25519 signatures.
bool ed25519_available();

// Whether `signature` is the key's over `message`. Thread-safe.
Ed25519Outcome verify_ed25519(const Ed25519Signature& signature, std::string_view message, const Ed25519Key& key);

}  // namespace tarnwick::signatures
