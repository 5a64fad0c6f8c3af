// Digests from OpenSSL 3 libcrypto: the fastest implementations on x86-64 for these algorithms
// (SHA-NI for SHA-1 and SHA-256, AVX2 for the others).

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "hasher/hash_state.h"
#include "hasher/hex.h"

namespace tarnwick::hasher {
namespace {

const char* openssl_name(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::md5: return "MD5";
    case Algorithm::sha1: return "SHA1";
    case Algorithm::sha224: return "SHA2-224";
    case Algorithm::sha256: return "SHA2-256";
    case Algorithm::sha384: return "SHA2-384";
    case Algorithm::sha512: return "SHA2-512";
    case Algorithm::blake2b_512: return "BLAKE2B-512";
    case Algorithm::blake2s_256: return "BLAKE2S-256";
    default: return nullptr;
  }
}

// Fetching an EVP_MD walks the provider tables under a lock; do it once per algorithm. The
// fetched objects are immutable and shared by every thread for the life of the process.
const EVP_MD* fetched_md(Algorithm algorithm) {
  static const std::array<EVP_MD*, algorithm_count> mds = [] {
    std::array<EVP_MD*, algorithm_count> fetched{};
    for (const AlgorithmInfo& row : catalogue) {
      if (const char* name = openssl_name(row.algorithm)) {
        fetched[index_of(row.algorithm)] = EVP_MD_fetch(nullptr, name, nullptr);
      }
    }
    return fetched;
  }();
  const EVP_MD* md = mds[index_of(algorithm)];
  if (md == nullptr) throw std::runtime_error("OpenSSL does not provide " + std::string(info(algorithm).label));
  return md;
}

class OpensslState final : public HashState {
 public:
  explicit OpensslState(const EVP_MD* md) : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr || EVP_DigestInit_ex2(context_, md, nullptr) != 1) {
      EVP_MD_CTX_free(context_);
      throw std::runtime_error("OpenSSL digest initialisation failed");
    }
  }
  OpensslState(const OpensslState&) = delete;
  OpensslState& operator=(const OpensslState&) = delete;
  ~OpensslState() override { EVP_MD_CTX_free(context_); }

  void update(const std::uint8_t* data, std::size_t size) override {
    // Cannot fail for an initialised software digest.
    EVP_DigestUpdate(context_, data, size);
  }

  std::string finish() override {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest, &length);
    return hex_bytes(digest, length);
  }

 private:
  EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<HashState> make_openssl_state(Algorithm algorithm) {
  return std::make_unique<OpensslState>(fetched_md(algorithm));
}

}  // namespace tarnwick::hasher
