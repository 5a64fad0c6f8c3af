#pragma once
// What --compare is given, read the way the app's compare field reads it: a published hash
// (white space trimmed, one leading 0x dropped, inner spaces and colons removed; letter case left
// alone and ignored when matching), or else one checksum line as the tools write it, read by the
// checksum lists' own line reader.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hasher/catalogue.h"

namespace tarnwick::cli {

struct CompareTarget {
  // Hexadecimal digits: as typed for a bare hash, in lower case from a line (base64 converted).
  std::string digest;
  // The algorithms it can be a hash of, in result order: the one the line's tag names ("SHA256
  // (NAME) = ..."), else those whose hashes have its length.
  std::vector<hasher::Algorithm> candidates;
  // The file the line is for ("HASH  NAME"); none for a hash alone.
  std::optional<std::string> name;
};

// A text that reads as a hash of a known length is one; any other is read as a checksum line:
// GNU ("HASH  NAME", "HASH *NAME"), BSD tag ("SHA256 (NAME) = HASH"), OpenSSL, SFV, or the
// content of a sidecar file (a digest, or a line, with its line end). Otherwise the reason,
// worded to follow "Compare: ".
std::variant<CompareTarget, std::string> read_compare_text(std::string_view text);

// "0xAB:CD:EF:01" and " AB CD EF 01 " become "ABCDEF01". A text that is not hexadecimal after
// that comes back trimmed and otherwise as typed.
std::string normalise_compare_hash(std::string_view text);

bool is_hex(std::string_view text);

// Equal as hexadecimal numbers written with the same digits, ignoring letter case.
bool same_hash(std::string_view a, std::string_view b);

}  // namespace tarnwick::cli
