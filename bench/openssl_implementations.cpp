// OpenSSL 3 libcrypto through EVP. MD4 lives in the legacy provider; loading a provider by name
// stops the default one from loading implicitly, so both are loaded.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>

#include "implementation.h"

namespace tarnwick::bench {
namespace {

using hasher::Algorithm;

struct OpensslDigest {
  Algorithm algorithm;
  const char* name;
};

constexpr OpensslDigest digests[] = {
    {Algorithm::md4, "MD4"},          {Algorithm::md5, "MD5"},
    {Algorithm::sha1, "SHA1"},        {Algorithm::sha224, "SHA2-224"},
    {Algorithm::sha256, "SHA2-256"},  {Algorithm::sha384, "SHA2-384"},
    {Algorithm::sha512, "SHA2-512"},  {Algorithm::sha3_256, "SHA3-256"},
    {Algorithm::sha3_512, "SHA3-512"}, {Algorithm::ripemd160, "RIPEMD-160"},
    {Algorithm::blake2b_512, "BLAKE2B-512"}, {Algorithm::blake2s_256, "BLAKE2S-256"},
};

void hash_with(const EVP_MD* md, Bytes input) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex2(context, md, nullptr);
  for_each_slice(input, [&](Bytes slice) { EVP_DigestUpdate(context, slice.data(), slice.size()); });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  benchmark::DoNotOptimize(digest);
}

}  // namespace

std::vector<Implementation> openssl_implementations() {
  if (OSSL_PROVIDER_load(nullptr, "default") == nullptr) std::fprintf(stderr, "OpenSSL: no default provider\n");
  if (OSSL_PROVIDER_load(nullptr, "legacy") == nullptr) std::fprintf(stderr, "OpenSSL: no legacy provider (MD4)\n");

  std::vector<Implementation> implementations;
  for (const OpensslDigest& digest : digests) {
    // Fetched once and kept for the life of the process, as the engine does.
    const EVP_MD* md = EVP_MD_fetch(nullptr, digest.name, nullptr);
    if (md == nullptr) {
      std::fprintf(stderr, "OpenSSL: %s is not available, not measured\n", digest.name);
      continue;
    }
    implementations.push_back({digest.algorithm, "openssl", [md](Bytes input) { hash_with(md, input); }});
  }
  return implementations;
}

}  // namespace tarnwick::bench
