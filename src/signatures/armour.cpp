/*
 * Turns armoured text into decoded packets, line by line. dearmour and looks_armoured skip a
 * byte-order mark and blank lines, then test the next line with armour_begin_label. dearmour hands
 * its LineReader on to read_armoured_block, which continues after the BEGIN line and leaves the
 * reader just past the END line, so the loop can go on to another block. The first error ends the
 * whole read, and blocks already decoded are dropped with it.
 */
#include "signatures/armour.h"

#include <cstdint>
#include <optional>

#include "signatures/base64.h"

namespace tarnwick::signatures {
namespace {

constexpr std::string_view dashes = "-----";
constexpr std::string_view begin_prefix = "-----BEGIN PGP ";
constexpr std::string_view end_prefix = "-----END PGP ";

// CRC-24 of RFC 4880, section 6.1: polynomial 0x864CFB, initial value 0xB704CE.
std::uint32_t crc24(std::string_view bytes) {
  std::uint32_t crc = 0xB704CE;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
    for (int bit = 0; bit < 8; ++bit) {
      crc <<= 1;
      // Bit 24 is the one just shifted out of the 24-bit register; the constant's own top bit
      // clears it, so crc is back within 24 bits after each step.
      if (crc & 0x1000000) crc ^= 0x1864CFB;
    }
  }
  return crc & 0xFFFFFF;
}

// "Version: GnuPG v2" (RFC 4880, section 6.2): a key of letters, digits and hyphens, ": ".
bool is_armour_header(std::string_view line) {
  // Base64 has no colon, so a data line can't pass for a header.
  const std::size_t colon = line.find(": ");
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (const char c : line.substr(0, colon)) {
    const bool key_char = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!key_char) return false;
  }
  return true;
}

ArmourError truncated(std::string_view label) {
  return ArmourError{"the armour ends before its \"-----END PGP " + std::string(label) + "-----\" line"};
}

}  // namespace

std::string_view armour_begin_label(std::string_view line) {
  line = without_trailing_blanks(line);
  if (!line.starts_with(begin_prefix) || !line.ends_with(dashes)) return {};
  if (line.size() <= begin_prefix.size() + dashes.size()) return {};
  // For "-----BEGIN PGP SIGNATURE-----" this takes 29 - 15 - 5 = 9 characters from position 15.
  // The result is a view into the caller's line, not a copy.
  return line.substr(begin_prefix.size(), line.size() - begin_prefix.size() - dashes.size());
}

std::variant<ArmouredBlock, ArmourError> read_armoured_block(std::string_view label, LineReader& lines) {
  const std::string end_line = std::string(end_prefix) + std::string(label) + std::string(dashes);
  TextLine line;
  // Armour headers until the blank line. Some writers leave the blank line out when there are
  // no headers; the first line that is no header then begins the base64.
  bool have_line = false;
  while (lines.next(line)) {
    const std::string_view text = without_trailing_blanks(line.text);
    if (text.empty()) break;
    if (!is_armour_header(text)) {
      // This line has already been read from the reader, so the flag makes the loop below use it
      // before reading another; without it the first base64 line would be lost.
      have_line = true;
      break;
    }
  }
  std::string base64;
  std::optional<std::string> checksum;
  for (;;) {
    if (!have_line && !lines.next(line)) return truncated(label);
    have_line = false;
    const std::string_view text = without_trailing_blanks(line.text);
    // Compared before the dashes check below, which the right END line would also meet. An END
    // line with another label falls through to that error.
    if (text == end_line) break;
    if (text.starts_with(dashes)) {
      return ArmourError{"the armour's line " + std::to_string(line.number) + " is \"" + std::string(text) +
                         "\", not \"" + end_line + "\""};
    }
    // Even a blank line is refused here, while among the base64 lines a blank one adds nothing and
    // passes.
    if (checksum) return ArmourError{"the armour has lines after its checksum"};
    // A 24-bit CRC is three bytes, so four base64 characters, five with the "=".
    if (text.starts_with('=') && text.size() == 5) {
      checksum = std::string(text.substr(1));
      continue;
    }
    base64 += text;
  }
  std::optional<std::string> packets = decode_base64(base64);
  if (!packets) return ArmourError{"the armour's base64 is damaged"};
  if (packets->empty()) return ArmourError{"the armour holds no data"};
  if (checksum) {
    const std::optional<std::string> crc = decode_base64(*checksum);
    if (!crc || crc->size() != 3) return ArmourError{"the armour's checksum line is damaged"};
    // The CRC is stored high byte first: 0x12, 0x34, 0x56 give 0x123456. Going through unsigned
    // char keeps a byte from 0x80 up from being sign-extended over the other bits.
    const std::uint32_t stated = (static_cast<std::uint32_t>(static_cast<unsigned char>((*crc)[0])) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>((*crc)[1])) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>((*crc)[2]));
    if (stated != crc24(*packets)) return ArmourError{"the armour's checksum does not match its data: it is damaged"};
  }
  return ArmouredBlock{std::string(label), std::move(*packets)};
}

std::variant<std::vector<ArmouredBlock>, ArmourError> dearmour(std::string_view text) {
  if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  LineReader lines(text);
  std::vector<ArmouredBlock> blocks;
  TextLine line;
  while (lines.next(line)) {
    if (without_trailing_blanks(line.text).empty()) continue;
    const std::string_view label = armour_begin_label(line.text);
    if (label.empty()) {
      return ArmourError{"line " + std::to_string(line.number) + " is neither armour nor blank"};
    }
    auto block = read_armoured_block(label, lines);
    if (auto* error = std::get_if<ArmourError>(&block)) return std::move(*error);
    blocks.push_back(std::move(std::get<ArmouredBlock>(block)));
  }
  if (blocks.empty()) return ArmourError{"it holds no armour"};
  return blocks;
}

bool looks_armoured(std::string_view text) {
  if (text.starts_with(utf8_byte_order_mark)) text.remove_prefix(utf8_byte_order_mark.size());
  LineReader lines(text);
  TextLine line;
  while (lines.next(line)) {
    if (without_trailing_blanks(line.text).empty()) continue;
    // The first line that isn't blank decides alone; the block it begins may still fail in
    // dearmour.
    return !armour_begin_label(line.text).empty();
  }
  return false;
}

}  // namespace tarnwick::signatures
