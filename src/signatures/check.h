#pragma once
// The signature checks as a caller makes them, whatever the kind of signature: the kind is told
// from the signature's content, never from its file name.
//
// The data is read once. A caller that checks a list reads the list's bytes, hands them here,
// then hands the same bytes (check_detached) or the signed text given back (check_carried) to
// the list parser: what is parsed is what was checked. A single large file is given by its path
// and read as the check goes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signatures/data_reading.h"
#include "signatures/openpgp_setup.h"
#include "signatures/signed_text.h"
#include "signatures/verdict.h"

namespace tarnwick::signatures {

struct CheckOptions {
  // Normalised fingerprints (normalised_fingerprint): when any are given, only a good signature
  // by one of these keys makes the verdict good.
  std::vector<std::string> pins;
  // The bytes of a key file for this check only: OpenPGP keys, used instead of the user's
  // keyring; or the minisign or signify public key, without which those signatures have no key.
  std::optional<std::string> key_file;
  OpenPgpSetup openpgp;
};

// Checks a detached signature file (OpenPGP binary or armoured, minisign, signify) over `data`.
SignatureCheck check_detached(std::string_view signature_file, const SignedData& data, const CheckOptions& options);

// Whether the content carries its own signature: an OpenPGP clear-signed message, or a signify
// signature with its message after it.
bool carries_signature(std::string_view content);

struct CarriedCheck {
  SignatureCheck check;
  // What the signature covers, and the lines outside it, whenever the content could be taken
  // apart (a bad signature included): what a list reader parses.
  std::optional<SignedText> signed_text;
};

// Content beyond the largest list (max_whole_message_bytes) is refused.
CarriedCheck check_carried(std::string_view content, const CheckOptions& options);

}  // namespace tarnwick::signatures
