#include "hasher/kernels/crc.h"

#include <array>

namespace tarnwick::hasher::kernels {
namespace {

constexpr std::uint32_t reflect(std::uint32_t value, unsigned width) {
  std::uint32_t out = 0;
  for (unsigned i = 0; i < width; ++i) {
    if (value & (1u << i)) out |= 1u << (width - 1 - i);
  }
  return out;
}

// One-byte table for the register form described in the header.
std::array<std::uint32_t, 256> make_table(const CrcModel& model) {
  std::array<std::uint32_t, 256> table{};
  if (model.reflected) {
    const std::uint32_t poly = reflect(model.poly, model.width);
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      std::uint32_t reg = byte;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ poly : reg >> 1;
      table[byte] = reg;
    }
  } else {
    const std::uint32_t poly = model.poly << (32 - model.width);
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
      std::uint32_t reg = byte << 24;
      for (int bit = 0; bit < 8; ++bit) reg = (reg & 0x80000000u) ? (reg << 1) ^ poly : reg << 1;
      table[byte] = reg;
    }
  }
  return table;
}

const std::array<std::uint32_t, 256>& table_for(const CrcModel& model) {
  static const auto crc8 = make_table(crc8_smbus);
  static const auto crc16 = make_table(crc16_arc);
  static const auto crc24 = make_table(crc24_openpgp);
  static const auto crc32 = make_table(crc32_iso_hdlc);
  switch (model.width) {
    case 8: return crc8;
    case 16: return crc16;
    case 24: return crc24;
    default: return crc32;
  }
}

}  // namespace

std::uint32_t crc_start(const CrcModel& model) {
  return model.reflected ? reflect(model.init, model.width) : model.init << (32 - model.width);
}

std::uint32_t crc_update(const CrcModel& model, std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
  const auto& table = table_for(model);
  if (model.reflected) {
    for (std::size_t i = 0; i < size; ++i) reg = (reg >> 8) ^ table[(reg ^ data[i]) & 0xff];
  } else {
    for (std::size_t i = 0; i < size; ++i) reg = (reg << 8) ^ table[(reg >> 24) ^ data[i]];
  }
  return reg;
}

std::uint32_t crc_finish(const CrcModel& model, std::uint32_t reg) {
  // With refin == refout the reflected register already holds the output bit order.
  const std::uint32_t value = model.reflected ? reg : reg >> (32 - model.width);
  const std::uint32_t mask = model.width == 32 ? 0xffffffffu : (1u << model.width) - 1;
  return (value ^ model.xorout) & mask;
}

}  // namespace tarnwick::hasher::kernels
