#pragma once
// CRC models for the kernel tests: the catalogue's four and further models of other widths and
// both reflections, to show that the kernels serve any CRC of width 8 to 32 with refin == refout.
// Parameters and check values (the CRC of the nine bytes "123456789") are those of the published
// CRC catalogue (reveng).

#include <cstdint>
#include <string_view>

#include "hasher/kernels/crc.h"
#include "hasher/kernels/crc_constants.h"

namespace tarnwick::hasher::kernels::testing {

inline constexpr CrcModel crc8_maxim_dow{8, 0x31, 0x00, true, 0x00};
inline constexpr CrcModel crc10_atm{10, 0x233, 0x000, false, 0x000};
inline constexpr CrcModel crc14_darc{14, 0x0805, 0x0000, true, 0x0000};
inline constexpr CrcModel crc16_xmodem{16, 0x1021, 0x0000, false, 0x0000};
inline constexpr CrcModel crc24_ble{24, 0x00065B, 0x555555, true, 0x000000};
inline constexpr CrcModel crc31_philips{31, 0x04C11DB7, 0x7FFFFFFF, false, 0x7FFFFFFF};
inline constexpr CrcModel crc32_bzip2{32, 0x04C11DB7, 0xFFFFFFFF, false, 0xFFFFFFFF};
inline constexpr CrcModel crc32_iscsi{32, 0x1EDC6F41, 0xFFFFFFFF, true, 0xFFFFFFFF};

template <const CrcModel& Model>
inline constexpr CrcConstants constants_of = make_crc_constants(Model);

struct TestCrcModel {
  std::string_view name;
  const CrcModel& model;
  const CrcConstants& constants;
  std::uint32_t check;
  bool in_catalogue;  // reachable through the public model-based functions
};

inline const TestCrcModel test_crc_models[] = {
    {"CRC-8/SMBUS", crc8_smbus, constants_of<crc8_smbus>, 0xF4, true},
    {"CRC-16/ARC", crc16_arc, constants_of<crc16_arc>, 0xBB3D, true},
    {"CRC-24/OPENPGP", crc24_openpgp, constants_of<crc24_openpgp>, 0x21CF02, true},
    {"CRC-32/ISO-HDLC", crc32_iso_hdlc, constants_of<crc32_iso_hdlc>, 0xCBF43926, true},
    {"CRC-8/MAXIM-DOW", crc8_maxim_dow, constants_of<crc8_maxim_dow>, 0xA1, false},
    {"CRC-10/ATM", crc10_atm, constants_of<crc10_atm>, 0x199, false},
    {"CRC-14/DARC", crc14_darc, constants_of<crc14_darc>, 0x082D, false},
    {"CRC-16/XMODEM", crc16_xmodem, constants_of<crc16_xmodem>, 0x31C3, false},
    {"CRC-24/BLE", crc24_ble, constants_of<crc24_ble>, 0xC25A56, false},
    {"CRC-31/PHILIPS", crc31_philips, constants_of<crc31_philips>, 0x0CE9E46C, false},
    {"CRC-32/BZIP2", crc32_bzip2, constants_of<crc32_bzip2>, 0xFC891918, false},
    {"CRC-32/ISCSI", crc32_iscsi, constants_of<crc32_iscsi>, 0xE3069283, false},
};

}  // namespace tarnwick::hasher::kernels::testing
