// The value algorithms: the byte sum, the four CRCs and XXH3-64, written as fixed-width
// big-endian hexadecimal numbers.

#include <stdexcept>

#include "hasher/hash_state.h"
#include "hasher/hex.h"
#include "hasher/kernels/byte_sum.h"
#include "hasher/kernels/crc.h"
#include "hasher/kernels/xxh3.h"

namespace tarnwick::hasher {
namespace {

// The running sum is kept in 8 bits, so it wraps modulo 256 and always fits the two digits
// written.
class ByteSumState final : public HashState {
 public:
  void update(const std::uint8_t* data, std::size_t size) override { sum_ = kernels::byte_sum_update(sum_, data, size); }
  std::string finish() override { return hex_value(sum_, 2); }

 private:
  std::uint8_t sum_ = 0;
};

// Carries the raw register from one update to the next; the model's closing step is applied only
// in finish, so input may arrive in pieces.
class CrcState final : public HashState {
 public:
  explicit CrcState(const kernels::CrcModel& model) : model_(model), reg_(kernels::crc_start(model)) {}
  void update(const std::uint8_t* data, std::size_t size) override {
    reg_ = kernels::crc_update(model_, reg_, data, size);
  }
  // One hexadecimal digit covers four bits, so a 24-bit model gives 6 digits.
  std::string finish() override { return hex_value(kernels::crc_finish(model_, reg_), model_.width / 4); }

 private:
  // Held by reference, so the model must outlive this state.
  const kernels::CrcModel& model_;
  std::uint32_t reg_;
};

class Xxh3State final : public HashState {
 public:
  void update(const std::uint8_t* data, std::size_t size) override { stream_.update(data, size); }
  std::string finish() override { return hex_value(stream_.digest(), 16); }

 private:
  kernels::Xxh3Stream stream_;
};

}  // namespace

// The cases must match is_checksum, which decides what make_state sends here; an algorithm listed
// there but not here would end in the logic_error.
std::unique_ptr<HashState> make_checksum_state(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::crc1: return std::make_unique<ByteSumState>();
    case Algorithm::crc8: return std::make_unique<CrcState>(kernels::crc8_smbus);
    case Algorithm::crc16: return std::make_unique<CrcState>(kernels::crc16_arc);
    case Algorithm::crc24: return std::make_unique<CrcState>(kernels::crc24_openpgp);
    case Algorithm::crc32: return std::make_unique<CrcState>(kernels::crc32_iso_hdlc);
    case Algorithm::xxh3_64: return std::make_unique<Xxh3State>();
    default: throw std::logic_error("not a checksum algorithm");
  }
}

}  // namespace tarnwick::hasher
