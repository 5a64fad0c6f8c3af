#pragma once
// What tarnwick-cli says of a signature check: the verdict in words for its one line on standard
// error, and which verdicts fail a list that needs no good signature.

#include <string>
#include <string_view>

#include "signatures/verdict.h"

namespace tarnwick::cli {

// The verdict in words, as it follows "tarnwick-cli: NAME: " on standard error: "good signature
// by OpenPGP key 0123...CDEF 'Alice <alice@example.org>'", "BAD signature by ...: the list is not
// the one signed", "signature by an unknown key, OpenPGP key ...: not in the keyring; give it
// with --key"... Every signature's state is told: the one the verdict rests on first, then the
// others. `what` names what is signed ("list", "file"); `key_given`: --key gave the key file.
// Outside text (user ids, the problem's words) cannot reach the terminal as a control.
std::string signature_verdict_text(const signatures::SignatureCheck& check, std::string_view what, bool key_given);

// Whether the verdict makes -c's status 1 when no good signature is asked for: a BAD signature,
// or one by a key its owner revoked. Every other verdict leaves the status to the files.
bool fails_a_list(signatures::Verdict verdict);

}  // namespace tarnwick::cli
