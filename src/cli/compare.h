#pragma once
// Normalising a published hash for comparison, the way the app's compare field does: white
// space trimmed, one leading 0x dropped, inner spaces and colons removed; letter case is left
// alone and ignored when matching.

#include <string>
#include <string_view>

namespace tarnwick::cli {

// "0xAB:CD:EF:01" and " AB CD EF 01 " become "ABCDEF01". A text that is not hexadecimal after
// that comes back trimmed and otherwise as typed.
std::string normalise_compare_hash(std::string_view text);

bool is_hex(std::string_view text);

// Equal as hexadecimal numbers written with the same digits, ignoring letter case.
bool same_hash(std::string_view a, std::string_view b);

}  // namespace tarnwick::cli
