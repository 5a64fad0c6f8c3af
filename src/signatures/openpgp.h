#pragma once
// OpenPGP signatures, checked by gpg through GPGME: detached signatures, binary (".gpg", ".sig")
// and armoured (".asc", ".sign"), and clear-signed messages.
//
// Whose keys: the user's GnuPG keyring ($GNUPGHOME, else ~/.gnupg), or a key file given for one
// check. A check never changes the user's keyring: gpg runs in a home of its own made for that
// check (a private temporary folder, removed after it) that holds a copy of the user's keyring
// and trust database, or the key file's keys, and a gpg.conf that keeps gpg-agent from starting.
// The user's gpg.conf is not read, so that none of its options (auto-key-retrieve,
// auto-key-import, a keyserver) can fetch or import a key during a check; GPGME's offline mode
// keeps gpg from starting dirmngr. No key is ever fetched.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "signatures/data_reading.h"
#include "signatures/openpgp_setup.h"
#include "signatures/problem.h"
#include "signatures/signed_text.h"
#include "signatures/signing_keys.h"
#include "signatures/verdict.h"

namespace tarnwick::signatures {

// `key_file`: the bytes of a key file whose keys alone check the signature; none for the
// user's keyring. Pinned fingerprints are normalised (normalised_fingerprint).
SignatureCheck check_openpgp_detached(std::string_view signature_file, const SignedData& data,
                                      const std::string* key_file, const std::vector<std::string>& pins,
                                      const OpenPgpSetup& setup);

struct ClearSignedCheck {
  SignatureCheck check;
  std::optional<SignedText> signed_text;  // when the message could be taken apart
};

ClearSignedCheck check_clear_signed(std::string_view content, const std::string* key_file,
                                    const std::vector<std::string>& pins, const OpenPgpSetup& setup);

// The keys of an OpenPGP key file (binary or armoured public keys), nothing imported. A file
// with a secret key is refused.
std::variant<std::vector<KeyDescription>, Problem> describe_openpgp_keys(std::string_view key_file,
                                                                         const OpenPgpSetup& setup);

// Imports the key file's keys into the user's keyring, when they are exactly the keys whose
// fingerprints the user agreed to (as describe_openpgp_keys gave them): a file changed since it
// was shown is refused.
std::variant<ImportSummary, Problem> import_openpgp_keys(std::string_view key_file,
                                                         const std::vector<std::string>& agreed_fingerprints,
                                                         const OpenPgpSetup& setup);

}  // namespace tarnwick::signatures
