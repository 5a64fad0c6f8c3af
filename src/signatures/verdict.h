#pragma once
// The verdict record of one signature check: what each signature on the data says, and the one
// verdict they come to together.
//
// The rule for the whole (overall_verdict):
// - bad when any signature is bad: the data, or minisign's trusted comment, changed after it was
//   signed, whatever the other signatures say;
// - otherwise good when at least one signature is good and made by an acceptable key: any key
//   when no fingerprints are pinned, else a key whose fingerprint (OpenPGP: the primary key's or
//   the signing subkey's) or key id (minisign, signify) is one of them;
// - otherwise not_pinned when a good signature exists but by no pinned key;
// - otherwise the gravest state any signature is in, in this order: revoked key, expired key,
//   expired signature, unknown key, unusable.
// A good signature by a key that is only present in the keyring, not certified, still counts:
// the record says so (key_certified), and the user compares the fingerprint with the publisher's.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failures/failure.h"

namespace tarnwick::signatures {

enum class Scheme { openpgp, minisign, signify };

// How the signature travels: in a file of its own, around the signed text (OpenPGP's
// clear-signed message), or before it (signify -e).
enum class Form { detached, clear_signed, embedded };

enum class SignatureState {
  good,               // made by the key over exactly these bytes
  bad,                // the bytes (or the trusted comment) are not the ones signed
  unknown_key,        // no key at hand to check it: not in the keyring, or another key than the one given
  expired_key,        // made by a key that has expired
  revoked_key,        // made by a key its owner revoked
  expired_signature,  // the signature itself has expired
  unusable,           // cannot be checked (an algorithm gpg does not know, a key that may not sign...)
};

enum class Verdict {
  good,
  bad,
  not_pinned,
  revoked_key,
  expired_key,
  expired_signature,
  unknown_key,
  unusable,
  invalid,      // no signature could be read: not a signature, truncated, too large...
  unavailable,  // this kind of signature cannot be checked here (gpg missing, a build without it)
  failed,       // the check could not be made: the data could not be read, gpg failed
};

struct SignatureReport {
  SignatureState state = SignatureState::unusable;
  // The key the signature names: OpenPGP its issuer's fingerprint, or its long key id when it
  // carries no fingerprint; minisign and signify the key id, as minisign shows it. Upper-case
  // hexadecimal.
  std::string key_id;
  // OpenPGP, when the key is known: the primary key's fingerprint, the fingerprint of the key
  // that made the signature (a subkey, or the primary key itself), and the user ids.
  std::string primary_fingerprint;
  std::string signing_fingerprint;
  std::vector<std::string> user_ids;
  std::int64_t created = 0;  // seconds since 1970; 0 when the signature does not say
  std::int64_t expires = 0;  // the signature's own expiry; 0 for none
  // OpenPGP: the key is valid in the keyring (gpg's validity full or ultimate: the user's own key
  // or one certified through the web of trust), not only present.
  bool key_certified = false;
  bool pinned = false;  // the key is one of the pinned ones
  std::string trusted_comment;  // minisign: the comment its global signature covers
  std::string detail;  // for an unusable signature: why, in gpg's words
};

struct SignatureCheck {
  Scheme scheme = Scheme::openpgp;
  Form form = Form::detached;
  Verdict verdict = Verdict::invalid;
  // For invalid, unavailable and failed: a sentence for the user, with its code when it is one of
  // the engine's errors.
  failures::Failure problem;
  std::vector<SignatureReport> signatures;  // in the order they come in the signature data
};

Verdict overall_verdict(const std::vector<SignatureReport>& signatures, bool pins_given);

// A record that says no signature could be checked.
SignatureCheck problem_check(Scheme scheme, Form form, Verdict verdict, failures::Failure problem);

// Fingerprints and key ids as they are compared: hexadecimal digits only, upper case; nothing
// when `text` holds anything but hexadecimal digits and spaces, or is not 16 (a minisign or
// signify key id), 40 (an OpenPGP v4 fingerprint) or 64 (v5, v6) digits long. Short OpenPGP key
// ids are refused: another key can have them.
std::optional<std::string> normalised_fingerprint(std::string_view text);

// Sets `pinned` on each report whose key is one of `pins` (normalised): for OpenPGP the primary
// key's or the signing key's fingerprint, for minisign and signify the key id.
void mark_pinned(Scheme scheme, std::vector<SignatureReport>& signatures, const std::vector<std::string>& pins);

}  // namespace tarnwick::signatures
