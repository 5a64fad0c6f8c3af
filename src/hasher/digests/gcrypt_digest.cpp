// MD4, RIPEMD-160 and SHA-3 from libgcrypt. Its RIPEMD-160 is 1.8 times as fast as OpenSSL's and
// its SHA3-256 and SHA3-512 a few per cent faster (bench/README.md). OpenSSL's MD4 is about 6 per
// cent faster, but it lives in the legacy provider, which would have to be loaded into the whole
// process (and may be missing); libgcrypt's is within the speed we aim for.
//
// The Windows build has no OpenSSL, and takes MD5, SHA-1, SHA-2 and BLAKE2 from libgcrypt too.

#include <gcrypt.h>

#include <mutex>
#include <stdexcept>

#include "hasher/hash_state.h"
#include "hasher/hex.h"

namespace tarnwick::hasher {
namespace {

void initialise_gcrypt() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The library must be initialised by its version check before first use.
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) throw std::runtime_error("libgcrypt version mismatch");
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

int gcrypt_algorithm(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::md4: return GCRY_MD_MD4;
    case Algorithm::ripemd160: return GCRY_MD_RMD160;
    case Algorithm::sha3_256: return GCRY_MD_SHA3_256;
    case Algorithm::sha3_512: return GCRY_MD_SHA3_512;
#ifdef _WIN32
    case Algorithm::md5: return GCRY_MD_MD5;
    case Algorithm::sha1: return GCRY_MD_SHA1;
    case Algorithm::sha224: return GCRY_MD_SHA224;
    case Algorithm::sha256: return GCRY_MD_SHA256;
    case Algorithm::sha384: return GCRY_MD_SHA384;
    case Algorithm::sha512: return GCRY_MD_SHA512;
    case Algorithm::blake2b_512: return GCRY_MD_BLAKE2B_512;
    case Algorithm::blake2s_256: return GCRY_MD_BLAKE2S_256;
#endif
    default: throw std::logic_error("not a libgcrypt algorithm");
  }
}

class GcryptState final : public HashState {
 public:
  explicit GcryptState(int algorithm) : algorithm_(algorithm) {
    if (gcry_md_open(&handle_, algorithm, 0) != 0) throw std::runtime_error("libgcrypt digest initialisation failed");
  }
  GcryptState(const GcryptState&) = delete;
  GcryptState& operator=(const GcryptState&) = delete;
  ~GcryptState() override { gcry_md_close(handle_); }

  void update(const std::uint8_t* data, std::size_t size) override { gcry_md_write(handle_, data, size); }

  std::string finish() override {
    const unsigned char* digest = gcry_md_read(handle_, algorithm_);
    return hex_bytes(digest, gcry_md_get_algo_dlen(algorithm_));
  }

 private:
  int algorithm_;
  gcry_md_hd_t handle_ = nullptr;
};

}  // namespace

std::unique_ptr<HashState> make_gcrypt_state(Algorithm algorithm) {
  initialise_gcrypt();
  return std::make_unique<GcryptState>(gcrypt_algorithm(algorithm));
}

}  // namespace tarnwick::hasher
