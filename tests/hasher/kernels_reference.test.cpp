// The portable kernels, which every vector path is compared with, against independent definitions:
// the CRCs against a bit-at-a-time computation straight from the Rocksoft model and the catalogue's
// check values, the byte sum against its definition, XXH3-64 against values printed by xxhsum.

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <span>
#include <stdexcept>
#include <string_view>

#include "crc_test_models.h"
#include "hasher/kernels/byte_sum.h"
#include "hasher/kernels/xxh3.h"
#include "kernel_test_support.h"

namespace tarnwick::hasher::kernels::testing {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The Rocksoft model as written: a `width`-bit register shifted one message bit at a time, most
// significant bit first; reflected models reverse each input byte and the final register.
std::uint32_t reverse_bits(std::uint32_t value, unsigned width) {
  std::uint32_t out = 0;
  for (unsigned i = 0; i < width; ++i) out |= ((value >> i) & 1u) << (width - 1 - i);
  return out;
}

std::uint32_t crc_bitwise(const CrcModel& model, std::span<const std::uint8_t> data) {
  const std::uint32_t top = 1u << (model.width - 1);
  const std::uint32_t mask = model.width == 32 ? 0xffffffffu : (1u << model.width) - 1;
  std::uint32_t reg = model.init;
  for (std::uint8_t byte : data) {
    const std::uint32_t in = model.reflected ? reverse_bits(byte, 8) : byte;
    for (int bit = 7; bit >= 0; --bit) {
      const bool feedback = ((reg & top) != 0) != (((in >> bit) & 1u) != 0);
      reg = (reg << 1) & mask;
      if (feedback) reg ^= model.poly;
    }
  }
  if (model.reflected) reg = reverse_bits(reg, model.width);
  return reg ^ model.xorout;
}

std::uint32_t portable_crc(const TestCrcModel& crc, std::span<const std::uint8_t> data,
                           std::span<const std::size_t> pieces) {
  std::uint32_t reg = crc.constants.start;
  std::size_t at = 0;
  for (std::size_t piece : pieces) {
    reg = crc_update_on(KernelPath::portable, crc.constants, reg, data.data() + at, piece);
    at += piece;
  }
  return crc_finish(crc.model, reg);
}

std::uint32_t portable_crc(const TestCrcModel& crc, std::span<const std::uint8_t> data) {
  const std::size_t whole[] = {data.size()};
  return portable_crc(crc, data, whole);
}

TEST(PortableCrc, GivesTheCatalogueCheckValues) {
  for (const TestCrcModel& crc : test_crc_models) {
    SCOPED_TRACE(crc.name);
    EXPECT_EQ(crc_bitwise(crc.model, bytes_of("123456789")), crc.check);
    EXPECT_EQ(portable_crc(crc, bytes_of("123456789")), crc.check);
  }
}

TEST(PortableCrc, EmptyInputGivesTheInitialRegisterAfterTheFinalXor) {
  for (const TestCrcModel& crc : test_crc_models) {
    SCOPED_TRACE(crc.name);
    EXPECT_EQ(portable_crc(crc, {}), crc_bitwise(crc.model, {}));
  }
  EXPECT_EQ(crc_finish(crc24_openpgp, crc_start(crc24_openpgp)), 0xB704CEu);
  EXPECT_EQ(crc_finish(crc32_iso_hdlc, crc_start(crc32_iso_hdlc)), 0u);
}

TEST(PortableCrc, AgreesWithTheBitwiseDefinitionInOneUpdateAndInPieces) {
  // Offset 1 so that no 32-bit load in the table code is aligned.
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (std::size_t n : {4095, 4096, 4097, 19997}) lengths.push_back(n);
  const auto buffer = random_bytes(lengths.back() + 1, 11);
  std::mt19937 engine(12);
  for (const TestCrcModel& crc : test_crc_models) {
    SCOPED_TRACE(crc.name);
    for (std::size_t length : lengths) {
      SCOPED_TRACE(length);
      const std::span<const std::uint8_t> input(buffer.data() + 1, length);
      const std::uint32_t expected = crc_bitwise(crc.model, input);
      EXPECT_EQ(portable_crc(crc, input), expected);
      EXPECT_EQ(portable_crc(crc, input, random_pieces(length, engine)), expected);
    }
  }
}

TEST(CrcModels, ModelBasedFunctionsRejectModelsWithoutConstants) {
  const std::uint8_t byte = 0;
  EXPECT_THROW(crc_start(crc32_bzip2), std::invalid_argument);
  EXPECT_THROW(crc_update(crc16_xmodem, 0, &byte, 1), std::invalid_argument);
  EXPECT_THROW(crc_update_on(KernelPath::portable, crc8_maxim_dow, 0, &byte, 1), std::invalid_argument);
}

TEST(PortableByteSum, IsTheSumOfTheBytesModulo256) {
  EXPECT_EQ(byte_sum_update_on(KernelPath::portable, 0, bytes_of("abc").data(), 3), 0x26);
  EXPECT_EQ(byte_sum_update_on(KernelPath::portable, 0, bytes_of("123456789").data(), 9), 0xDD);
  const auto buffer = random_bytes(70000, 13);
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{4097}, buffer.size()}) {
    SCOPED_TRACE(length);
    const unsigned total = std::accumulate(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length), 0u);
    // The running sum carries over from earlier slices.
    EXPECT_EQ(byte_sum_update_on(KernelPath::portable, 0x80, buffer.data(), length), (0x80 + total) % 256);
  }
}

// XXH3-64 (seed 0) of the inputs whose byte i is (31 * i + 7) mod 251, at lengths on each side of
// XXH3's internal boundaries (1-3, 4-8, 9-16, 17-128, 129-240 bytes, 1 KiB blocks, 256-byte
// stream buffer), as printed by `xxhsum -H3` 0.8.1.
struct Xxh3Vector {
  std::size_t length;
  std::uint64_t hash;
};

constexpr Xxh3Vector xxhsum_vectors[] = {
    {0, 0x2d06800538d394c2},       {1, 0x4c5cca45d0f4811f},     {3, 0x15f7093b173d005c},
    {4, 0xdca012f95811b6b9},       {8, 0xdec6a9a43575982e},     {9, 0x15e553b97e27735d},
    {16, 0xa7683b861e585aa6},      {17, 0x637c1aa907698945},    {128, 0x6d0f64c82ddaad27},
    {129, 0xeaf3fc97c05f44f3},     {240, 0x22f28cbbfaf0447f},   {241, 0x07525dbc14902c7f},
    {1024, 0xe2898655db7bc9ee},    {1025, 0x134c652ba3d6fb9e},  {65536, 0x804c62b879e03431},
    {1048583, 0x32fa32363a6c3da3},
};

TEST(PortableXxh3, MatchesXxhsumInOneUpdateAndInPieces) {
  std::vector<std::uint8_t> input(xxhsum_vectors[std::size(xxhsum_vectors) - 1].length);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>((31 * i + 7) % 251);
  std::mt19937 engine(14);
  for (const Xxh3Vector& vector : xxhsum_vectors) {
    SCOPED_TRACE(vector.length);
    Xxh3Stream whole;
    whole.update_on(KernelPath::portable, input.data(), vector.length);
    EXPECT_EQ(whole.digest_on(KernelPath::portable), vector.hash);

    Xxh3Stream pieces;
    std::size_t at = 0;
    for (std::size_t piece : random_pieces(vector.length, engine)) {
      pieces.update_on(KernelPath::portable, input.data() + at, piece);
      at += piece;
    }
    EXPECT_EQ(pieces.digest_on(KernelPath::portable), vector.hash);
  }
}

}  // namespace
}  // namespace tarnwick::hasher::kernels::testing
