/*
 * Tells by content whether a key file is in the minisign and signify form or is to be treated as
 * OpenPGP, and routes it. Both public functions ask looks_like_ed25519_key: describe_key_file then
 * reads such a key itself, while import_key_file refuses it; other input goes on to the OpenPGP
 * functions.
 */
#include "signatures/signing_keys.h"

#include "signatures/ed25519_files.h"
#include "signatures/openpgp.h"
#include "signatures/text_lines.h"

namespace tarnwick::signatures {
namespace {

// A minisign or signify key: its comment line first, or its base64 line alone.
bool looks_like_ed25519_key(std::string_view key_file) {
  // The comment line alone is enough, so a damaged key below it gets the minisign or signify error
  // and is not tried as OpenPGP.
  return starts_with_untrusted_comment(key_file) ||
         std::holds_alternative<Ed25519PublicKey>(read_ed25519_public_key(key_file));
}

}  // namespace

std::variant<std::vector<KeyDescription>, Problem> describe_key_file(std::string_view key_file,
                                                                     const OpenPgpSetup& setup) {
  if (!looks_like_ed25519_key(key_file)) return describe_openpgp_keys(key_file, setup);
  auto read = read_ed25519_public_key(key_file);
  if (auto* error = std::get_if<std::string>(&read)) {
    return invalid_input(failures::failure_with_reason(failures::Code::key_not_minisign_or_signify, *error));
  }
  const Ed25519PublicKey& key = std::get<Ed25519PublicKey>(read);
  KeyDescription description;
  // Any other comment, an empty one included, counts as signify.
  description.scheme = key.comment.starts_with("minisign") ? Scheme::minisign : Scheme::signify;
  description.fingerprint = key_id_text(key.key_number);
  description.comment = key.comment;
  return std::vector<KeyDescription>{description};
}

std::variant<ImportSummary, Problem> import_key_file(std::string_view key_file,
                                                     const std::vector<std::string>& agreed_fingerprints,
                                                     const OpenPgpSetup& setup) {
  if (looks_like_ed25519_key(key_file)) {
    return invalid_input(failures::failure(failures::Code::keys_not_importable));
  }
  return import_openpgp_keys(key_file, agreed_fingerprints, setup);
}

}  // namespace tarnwick::signatures
