#pragma once
// Key files as the user hands them over: described before anything is done with them, used for
// one check, or (OpenPGP only, after the user agreed) imported into the user's keyring.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "signatures/openpgp_setup.h"
#include "signatures/problem.h"
#include "signatures/verdict.h"

namespace tarnwick::signatures {

struct KeyDescription {
  Scheme scheme = Scheme::openpgp;
  // OpenPGP: the primary key's fingerprint; minisign and signify: the key id, as minisign shows
  // it. Upper-case hexadecimal.
  std::string fingerprint;
  std::vector<std::string> user_ids;  // OpenPGP
  std::int64_t created = 0;           // seconds since 1970; 0 when not known
  std::int64_t expires = 0;           // 0 for never
  bool revoked = false;
  bool expired = false;
  bool in_keyring = false;  // OpenPGP: the user's keyring holds this key already
  std::string comment;      // minisign and signify: the key file's untrusted comment
};

struct ImportSummary {
  std::vector<std::string> fingerprints;  // of the keys in the file, each primary key's
  std::size_t imported = 0;               // keys the keyring did not have
  std::size_t updated = 0;                // keys it had, which got new user ids, subkeys, signatures or revocations
  std::size_t unchanged = 0;              // keys it had as they are
};

// What a key file holds, nothing imported: an OpenPGP key file's keys (openpgp.h), or the one
// key of a minisign or signify ".pub" file (or its base64 line). The two tools write keys in
// the same form; the comment minisign writes ("minisign public key ...") tells its keys apart.
std::variant<std::vector<KeyDescription>, Problem> describe_key_file(std::string_view key_file,
                                                                     const OpenPgpSetup& setup);

// Imports an OpenPGP key file's keys into the user's keyring, when they are the ones agreed to
// (openpgp.h: import_openpgp_keys). minisign and signify keys have no keyring to go to: refused.
std::variant<ImportSummary, Problem> import_key_file(std::string_view key_file,
                                                     const std::vector<std::string>& agreed_fingerprints,
                                                     const OpenPgpSetup& setup);

}  // namespace tarnwick::signatures
