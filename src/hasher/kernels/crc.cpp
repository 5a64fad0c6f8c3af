/*
 * Binds the four catalogue models to constants built at compile time and forwards updates to a
 * kernel table, either the active one or that of a requested path. The model overloads look the
 * constants up on each call, then use the constants overloads. A caller carries the register from
 * crc_start through the updates to crc_finish, with the same model throughout, since no running
 * state is kept here.
 */
#include "hasher/kernels/crc.h"

#include <stdexcept>

#include "hasher/kernels/crc_constants.h"
#include "hasher/kernels/kernel_table.h"

namespace tarnwick::hasher::kernels {
namespace {

constexpr CrcConstants crc8_constants = make_crc_constants(crc8_smbus);
constexpr CrcConstants crc16_constants = make_crc_constants(crc16_arc);
constexpr CrcConstants crc24_constants = make_crc_constants(crc24_openpgp);
constexpr CrcConstants crc32_constants = make_crc_constants(crc32_iso_hdlc);

constexpr bool same_model(const CrcModel& a, const CrcModel& b) {
  return a.width == b.width && a.poly == b.poly && a.init == b.init && a.reflected == b.reflected &&
         a.xorout == b.xorout;
}

}  // namespace

// Models match by value, so a caller's own copy of a catalogue model works. The reference is to a
// namespace-scope constant and stays valid after the call.
const CrcConstants& crc_constants_for(const CrcModel& model) {
  if (same_model(model, crc32_iso_hdlc)) return crc32_constants;
  if (same_model(model, crc16_arc)) return crc16_constants;
  if (same_model(model, crc24_openpgp)) return crc24_constants;
  if (same_model(model, crc8_smbus)) return crc8_constants;
  throw std::invalid_argument("no CRC kernel constants for this model");
}

std::uint32_t crc_update(const CrcConstants& constants, std::uint32_t reg, const std::uint8_t* data,
                         std::size_t size) {
  return active_kernels().crc_update(constants, reg, data, size);
}

std::uint32_t crc_update_on(KernelPath path, const CrcConstants& constants, std::uint32_t reg,
                            const std::uint8_t* data, std::size_t size) {
  return kernels_on(path).crc_update(constants, reg, data, size);
}

std::uint32_t crc_start(const CrcModel& model) { return crc_constants_for(model).start; }

std::uint32_t crc_update(const CrcModel& model, std::uint32_t reg, const std::uint8_t* data, std::size_t size) {
  return crc_update(crc_constants_for(model), reg, data, size);
}

std::uint32_t crc_update_on(KernelPath path, const CrcModel& model, std::uint32_t reg, const std::uint8_t* data,
                            std::size_t size) {
  return crc_update_on(path, crc_constants_for(model), reg, data, size);
}

// For CRC-24 with no input the register is 0xB704CE00; shifting right by 8 gives 0xB704CE, the
// initial value, as xorout is zero.
std::uint32_t crc_finish(const CrcModel& model, std::uint32_t reg) {
  // With refin == refout the reflected register already holds the output bit order.
  const std::uint32_t value = model.reflected ? reg : reg >> (32 - model.width);
  // Width 32 is a separate case because shifting a 32-bit value by 32 is undefined.
  const std::uint32_t mask = model.width == 32 ? 0xffffffffu : (1u << model.width) - 1;
  return (value ^ model.xorout) & mask;
}

}  // namespace tarnwick::hasher::kernels
