#pragma once
// Signatures as they travel between the page and the core: the arguments that ask for a check
// (check_signature, read_checksum_list, verify_checksum_list), and the JSON of its verdict record
// and of the keys a key file holds (docs/commands.md, "Signatures").

#include <optional>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "checksums/signed_list.h"
#include "signatures/signing_keys.h"
#include "signatures/verdict.h"
#include "wire/json.h"

namespace tarnwick::app {

// `pinned`: normalised fingerprints; none when absent. Anything that is no fingerprint is refused
// as an argument error.
std::vector<std::string> decode_pins(const Arguments& arguments);

// A path argument that may be absent.
std::optional<std::string> optional_path(const Arguments& arguments, const std::string& key);

// {scheme, form, signaturePath, verdict, problem?, signatures}
Json check_json(const signatures::SignatureCheck& check, const std::string& signature_path);

// A key of a key file as read_signing_key describes it.
Json key_json(const signatures::KeyDescription& key);

// A list's signature as check_signature answers it, with otherSignatures (detached), or
// unsignedLines and unsignedLineCount (carried, when its message could be taken apart).
Json list_signature_json(const checksums::ListSignature& signature);

}  // namespace tarnwick::app
