#pragma once
// Signatures as the page reads them: the JSON of a check's verdict record, of the keys a key file
// holds and of a list's signature (docs/commands.md, "Signatures" and "A list's signature").
// Members are written in the order documented there. The functions sit in the namespace of the
// records they encode.

#include <string>

#include "checksums/signed_list.h"
#include "signatures/signing_keys.h"
#include "signatures/verdict.h"
#include "wire/json.h"

namespace tarnwick::signatures {

// {scheme, form, signaturePath, verdict, signatures, problem?}
Json check_json(const SignatureCheck& check, const std::string& signature_path);

// A key of a key file as read_signing_key describes it.
Json to_json(const KeyDescription& key);

}  // namespace tarnwick::signatures

namespace tarnwick::checksums {

// A list's signature as check_signature answers it, with otherSignatures (detached), or
// unsignedLines and unsignedLineCount (carried, when its message could be taken apart).
Json to_json(const ListSignature& signature);

}  // namespace tarnwick::checksums
