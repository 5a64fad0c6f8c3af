// libgcrypt's message digests, including its CRC-32 and CRC-24 (RFC 2440, the OpenPGP CRC).

#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdio>

#include "implementation.h"

namespace tarnwick::bench {
namespace {

using hasher::Algorithm;

// Pairs catalogue algorithms with libgcrypt's digest numbers and turns each pair the library can
// run into a benchmark entry. The list is built once, after the library is initialised; each
// entry's closure carries just the number and passes it to hash_with, which does a complete digest
// per call.
struct GcryptDigest {
  Algorithm algorithm;
  int id;
};

constexpr GcryptDigest digests[] = {
    {Algorithm::md4, GCRY_MD_MD4},
    {Algorithm::md5, GCRY_MD_MD5},
    {Algorithm::sha1, GCRY_MD_SHA1},
    {Algorithm::sha224, GCRY_MD_SHA224},
    {Algorithm::sha256, GCRY_MD_SHA256},
    {Algorithm::sha384, GCRY_MD_SHA384},
    {Algorithm::sha512, GCRY_MD_SHA512},
    {Algorithm::sha3_256, GCRY_MD_SHA3_256},
    {Algorithm::sha3_512, GCRY_MD_SHA3_512},
    {Algorithm::ripemd160, GCRY_MD_RMD160},
    {Algorithm::blake2b_512, GCRY_MD_BLAKE2B_512},
    {Algorithm::blake2s_256, GCRY_MD_BLAKE2S_256},
    {Algorithm::crc24, GCRY_MD_CRC24_RFC2440},
    {Algorithm::crc32, GCRY_MD_CRC32},
};

// Opening and closing the handle is part of what is timed, once per call: a 16 MiB input means one
// open, 256 writes of 64 KiB and one close.
void hash_with(int id, Bytes input) {
  gcry_md_hd_t handle = nullptr;
  gcry_md_open(&handle, id, 0);
  for_each_slice(input, [&](Bytes slice) { gcry_md_write(handle, slice.data(), slice.size()); });
  // gcry_md_read finalises the digest itself and returns a pointer into the handle's own memory,
  // so it has to come before the close.
  benchmark::DoNotOptimize(gcry_md_read(handle, id));
  gcry_md_close(handle);
}

}  // namespace

std::vector<Implementation> gcrypt_implementations() {
  // The version check initialises the library; the engine may have done so already.
  gcry_check_version(GCRYPT_VERSION);
  if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);

  std::vector<Implementation> implementations;
  for (const GcryptDigest& digest : digests) {
    // Zero means usable; a build or mode without the digest loses that one row and the rest still
    // run.
    if (gcry_md_test_algo(digest.id) != 0) {
      std::fprintf(stderr, "libgcrypt: %s is not available, not measured\n", gcry_md_algo_name(digest.id));
      continue;
    }
    implementations.push_back({digest.algorithm, "gcrypt", [id = digest.id](Bytes input) { hash_with(id, input); }});
  }
  return implementations;
}

}  // namespace tarnwick::bench
