#pragma once
// Which algorithm a checksum list means: by the tag a line carries, by the list's file name, or
// by the digest's length.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hasher/catalogue.h"

namespace tarnwick::checksums {

// The algorithm a line's tag names, for the tags of coreutils (`cksum -a`, `*sum --tag`),
// OpenSSL (`openssl dgst`), rhash (`--bsd`), b3sum, xxhsum and our own writer; letter case,
// "-" and "_" do not matter ("SHA256", "SHA2-256", "sha-256", "RMD160", "BLAKE2b",
// "BLAKE2b-512", "BLAKE2s", "XXH3", "CRC32"...). Nothing for a tag of an algorithm we do not
// compute (e.g. "BLAKE2b-256", "SM3", "XXH128").
std::optional<hasher::Algorithm> algorithm_from_tag(std::string_view tag);

// A tag or file-name word as algorithm_from_tag compares it: its ASCII letters upper-cased and
// "-" and "_" dropped, so that "SHA2-256", "sha_256" and "Sha256" read "SHA2256" or "SHA256".
std::string normalized_tag(std::string_view text);

// The tag our writer puts before "(NAME) = ": coreutils' own where it has one ("SHA256",
// "BLAKE2b", "SHA3-256"), else the short name rhash, b3sum and xxhsum use ("MD4", "RIPEMD160",
// "BLAKE2s", "BLAKE3", "CRC32", "XXH3"). algorithm_from_tag reads every one of them back.
std::string_view bsd_tag(hasher::Algorithm algorithm);

// The algorithm a list's file name points to, e.g. "SHA256SUMS", "sha512sum.txt",
// "foo.iso.sha256", "x.sha1", "x.md5", "x.b3", "B2SUMS", "x.sfv" (CRC32). Only the last path
// component counts; nothing when the name says nothing.
std::optional<hasher::Algorithm> algorithm_from_list_name(std::string_view list_file_name);

// The algorithms whose digest has this many hexadecimal digits, in result order; empty for a
// length no algorithm has.
std::vector<hasher::Algorithm> algorithms_of_length(std::size_t hex_digits);

}  // namespace tarnwick::checksums
