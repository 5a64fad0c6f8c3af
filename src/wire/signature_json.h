#pragma once
// Signatures as the page reads them (docs/commands.md, "Signatures" and "A list's signature"):
// the answers of the signature commands (a check's verdict record, the keys a key file holds, an
// import's counts) and a list's signature. Members are written in the order the page receives
// them, which is the order listed with each function. The functions sit in the namespace of the
// records they encode.

#include <vector>

#include "checksums/signed_list.h"
#include "signatures/file_signature.h"
#include "signatures/signing_keys.h"
#include "wire/json.h"

namespace tarnwick::signatures {

// check_signature's answer: {scheme, form, signaturePath, verdict, signatures, problem?,
// problemCode?, problemParams?, problemCause?}, then otherSignatures (detached), or unsignedLines
// and unsignedLineCount (carried, when the file could be taken apart).
Json to_json(const FileSignatureCheck& found);

// A key of a key file as read_signing_key describes it.
Json to_json(const KeyDescription& key);

// read_signing_key's answer: {keys: [key]}.
Json keys_answer(const std::vector<KeyDescription>& keys);

// import_signing_key's answer: {fingerprints, imported, updated, unchanged}.
Json to_json(const ImportSummary& summary);

}  // namespace tarnwick::signatures

namespace tarnwick::checksums {

// A list's signature as check_signature answers it, with otherSignatures (detached), or
// unsignedLines and unsignedLineCount (carried, when its message could be taken apart).
Json to_json(const ListSignature& signature);

}  // namespace tarnwick::checksums
