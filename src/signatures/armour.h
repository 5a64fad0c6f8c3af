#pragma once
// OpenPGP's ASCII armour (RFC 4880, section 6.2; RFC 9580, section 6.2): a block from a
// "-----BEGIN PGP <LABEL>-----" line to its "-----END PGP <LABEL>-----" line, with armour headers
// ("Version: ..."), a blank line, the packets in base64 lines and, optionally, "=" and the
// base64 of their CRC-24, which is checked when present.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "signatures/text_lines.h"

namespace tarnwick::signatures {

struct ArmouredBlock {
  std::string label;    // "SIGNATURE", "PUBLIC KEY BLOCK"...
  std::string packets;  // the decoded bytes
};

struct ArmourError {
  std::string message;  // e.g. "the armour ends before its END line"
};

// "-----BEGIN PGP SIGNATURE-----" gives "SIGNATURE"; "" for any other line (trailing blanks
// are ignored, as gpg ignores them).
std::string_view armour_begin_label(std::string_view line);

// Reads one block whose BEGIN line has just been read from `lines`; stops after its END line.
std::variant<ArmouredBlock, ArmourError> read_armoured_block(std::string_view label, LineReader& lines);

// The blocks of a text that holds armour and blank lines only (a byte-order mark first allowed):
// one for a detached signature, one or more for a key file.
std::variant<std::vector<ArmouredBlock>, ArmourError> dearmour(std::string_view text);

// Whether the text's first line that is not blank begins an armoured block.
bool looks_armoured(std::string_view text);

}  // namespace tarnwick::signatures
