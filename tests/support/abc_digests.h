#pragma once
// Digests of "abc" from the standards' own examples (FIPS 180-2, RFC 1321), and of "abd" as
// sha256sum computes it: the contents the checksum-list tests write.

namespace tarnwick::testing {

inline constexpr const char* abc_sha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
inline constexpr const char* abc_md5 = "900150983cd24fb0d6963f7d28e17f72";
inline constexpr const char* abd_sha256 = "a52d159f262b2c6ddb724a61840befc36eb30c88877a4030b65cbe86298449c9";

}  // namespace tarnwick::testing
