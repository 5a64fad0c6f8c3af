#pragma once
// The arguments that ask for a signature check: check_signature, read_checksum_list and
// verify_checksum_list (docs/commands.md, "Signatures"). Their answers are written in
// wire/signature_json.h.

#include <optional>
#include <string>
#include <vector>

#include "app/arguments.h"

namespace tarnwick::app {

// `pinned`: normalised fingerprints; none when absent. Anything that is no fingerprint is refused
// as an argument error.
std::vector<std::string> decode_pins(const Arguments& arguments);

// A path argument that may be absent.
std::optional<std::string> optional_path(const Arguments& arguments, const std::string& key);

}  // namespace tarnwick::app
