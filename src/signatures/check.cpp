/*
 * Routes a signature to the checker for its kind, passing on the pins and the key, if one was
 * given. A detached signature that starts with an untrusted comment goes to minisign or signify,
 * any other to OpenPGP; content with its own signature goes to signify or to the clear-signed
 * check. For the Ed25519 kinds the key file is parsed first, and one that does not parse ends the
 * check with an invalid verdict.
 */
#include "signatures/check.h"

#include "signatures/clear_signed.h"
#include "signatures/ed25519_files.h"
#include "signatures/minisign.h"
#include "signatures/openpgp.h"
#include "signatures/signify.h"

namespace tarnwick::signatures {
namespace {

// The key of a minisign or signify check; `problem` set when the key file given is none.
std::optional<Ed25519PublicKey> ed25519_key(const CheckOptions& options, Scheme scheme, Form form,
                                            std::optional<SignatureCheck>& problem) {
  // An empty result has two meanings: here no key was given and `problem` stays unset; below, the
  // key was refused and `problem` is set. Callers have to test `problem` before they use the key.
  if (!options.key_file) return std::nullopt;
  auto read = read_ed25519_public_key(*options.key_file);
  if (auto* error = std::get_if<std::string>(&read)) {
    problem = problem_check(scheme, form, Verdict::invalid,
                            failures::failure_with_reason(failures::Code::given_key_not_minisign_or_signify, *error));
    return std::nullopt;
  }
  return std::get<Ed25519PublicKey>(read);
}

}  // namespace

SignatureCheck check_detached(std::string_view signature_file, const SignedData& data, const CheckOptions& options) {
  // OpenPGP is the fallback, so a file of no recognised kind is left for that check to judge.
  if (!starts_with_untrusted_comment(signature_file)) {
    const std::string* key_file = options.key_file ? &*options.key_file : nullptr;
    return check_openpgp_detached(signature_file, data, key_file, options.pins, options.openpgp);
  }
  const Scheme scheme = looks_like_minisign(signature_file) ? Scheme::minisign : Scheme::signify;
  std::optional<SignatureCheck> problem;
  const std::optional<Ed25519PublicKey> key = ed25519_key(options, scheme, Form::detached, problem);
  if (problem) return std::move(*problem);
  const Ed25519PublicKey* given = key ? &*key : nullptr;
  return scheme == Scheme::minisign ? check_minisign(signature_file, data, given, options.pins)
                                    : check_signify_detached(signature_file, data, given, options.pins);
}

bool carries_signature(std::string_view content) { return is_signify_embedded(content) || is_clear_signed(content); }

CarriedCheck check_carried(std::string_view content, const CheckOptions& options) {
  // The size is tested before the content is taken apart. is_signify_embedded only picks the
  // labels here: oversized content that is neither kind is reported as clear-signed OpenPGP.
  if (content.size() > max_whole_message_bytes) {
    const Scheme scheme = is_signify_embedded(content) ? Scheme::signify : Scheme::openpgp;
    const Form form = scheme == Scheme::signify ? Form::embedded : Form::clear_signed;
    // Shifting by 20 turns bytes into MiB, so 64 << 20 is shown as "64".
    const std::string mebibytes = std::to_string(max_whole_message_bytes >> 20);
    return {problem_check(scheme, form, Verdict::invalid,
                          failures::failure(failures::Code::carried_list_too_large, {{"mebibytes", mebibytes}})),
            std::nullopt};
  }
  // Whatever fails the signify test goes to the clear-signed check, which reports content that is
  // neither.
  if (is_signify_embedded(content)) {
    std::optional<SignatureCheck> problem;
    const std::optional<Ed25519PublicKey> key = ed25519_key(options, Scheme::signify, Form::embedded, problem);
    if (problem) return {std::move(*problem), std::nullopt};
    SignifyMessageCheck checked = check_signify_embedded(content, key ? &*key : nullptr, options.pins);
    return {std::move(checked.check), std::move(checked.signed_text)};
  }
  const std::string* key_file = options.key_file ? &*options.key_file : nullptr;
  ClearSignedCheck checked = check_clear_signed(content, key_file, options.pins, options.openpgp);
  return {std::move(checked.check), std::move(checked.signed_text)};
}

}  // namespace tarnwick::signatures
