/*
 * Sorts out what an OpenPGP file holds before gpg sees it. Signature files and key files, armoured
 * or binary, are brought down to plain packets and refused if they hold the wrong kind; checked()
 * then hands them to the engine and turns its reports, together with the pins, into one
 * SignatureCheck. A refusal travels as a Problem: the checks turn its kind into a verdict, while
 * describing and importing keys return it as it is.
 */
#include "signatures/openpgp.h"

#include <algorithm>
#include <utility>

#include "signatures/armour.h"
#include "signatures/clear_signed.h"
#include "signatures/openpgp_engine.h"
#include "signatures/openpgp_packets.h"

namespace tarnwick::signatures {
namespace {

using failures::Code;

// There is no default case, so a compiler can warn when a new kind is not handled; failed leaves
// the switch for the common return.
Verdict verdict_of(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::invalid: return Verdict::invalid;
    case ProblemKind::unavailable: return Verdict::unavailable;
    case ProblemKind::failed: break;
  }
  return Verdict::failed;
}

// The packets of a detached signature file, binary or armoured.
std::variant<std::string, Problem> signature_packets(std::string_view file) {
  std::string packets;
  if (looks_armoured(file)) {
    auto blocks = dearmour(file);
    if (auto* error = std::get_if<ArmourError>(&blocks)) {
      return invalid_input(failures::failure_with_reason(Code::openpgp_signature_damaged, error->message));
    }
    auto& found = std::get<std::vector<ArmouredBlock>>(blocks);
    // No block and several blocks are both refused, so there is never a choice to make between
    // signatures from different blocks.
    if (found.size() != 1) return invalid_input(failures::failure(Code::openpgp_signature_blocks));
    if (found.front().label != "SIGNATURE") {
      return invalid_input(failures::failure(Code::openpgp_signature_other_block, {{"label", found.front().label}}));
    }
    packets = std::move(found.front().packets);
  } else if (file.find(clear_signed_begin) != std::string_view::npos) {
    return invalid_input(failures::failure(Code::signature_is_clear_signed));
  } else if (!packet_tags(file)) {
    // Reached when the bytes are neither armour nor clear-signed text and packet_tags() finds no
    // packets in them.
    return invalid_input(failures::failure(Code::not_a_signature));
  } else {
    packets = std::string(file);
  }
  // A signed message (signature and literal data packets) would be checked by gpg on its own
  // content, whatever data lies beside it: only signature packets are taken.
  if (!holds_only_signatures(packets)) {
    return invalid_input(failures::failure(Code::openpgp_signature_other_data));
  }
  return packets;
}

// The public keys of a key file, binary or armoured (one or more blocks).
std::variant<std::string, Problem> public_key_packets(std::string_view file) {
  std::string packets;
  if (looks_armoured(file)) {
    auto blocks = dearmour(file);
    if (auto* error = std::get_if<ArmourError>(&blocks)) {
      return invalid_input(failures::failure_with_reason(Code::openpgp_key_damaged, error->message));
    }
    for (ArmouredBlock& block : std::get<std::vector<ArmouredBlock>>(blocks)) {
      // Tested ahead of the general label check, so that the user is told of a secret key and not
      // merely of a block of the wrong sort.
      if (block.label == "PRIVATE KEY BLOCK") return invalid_input(failures::failure(Code::secret_key_file));
      if (block.label != "PUBLIC KEY BLOCK") {
        return invalid_input(failures::failure(Code::openpgp_key_other_block, {{"label", block.label}}));
      }
      // The blocks are joined into one run of packets: two blocks with a key each are handled like
      // one binary file with both keys.
      packets += block.packets;
    }
  } else {
    packets = std::string(file);
  }
  // A label is only text, and a binary file has none, so the packets themselves decide in the end,
  // whatever the armour called them.
  switch (key_packets(packets)) {
    case KeyPackets::public_keys: return packets;
    case KeyPackets::secret_keys: return invalid_input(failures::failure(Code::secret_key_file));
    case KeyPackets::not_keys: break;
  }
  return invalid_input(failures::failure(Code::openpgp_key_no_packets));
}

// The common end of the detached and clear-signed checks. Only a null key_file means the user's
// keyring: a key file that cannot be used ends the check and does not fall back to the keyring.
SignatureCheck checked(std::string_view packets, const SignedData& data, const std::string* key_file,
                       const std::vector<std::string>& pins, const OpenPgpSetup& setup, Form form) {
  std::string key_packets;
  if (key_file != nullptr) {
    auto keys = public_key_packets(*key_file);
    if (auto* problem = std::get_if<Problem>(&keys)) {
      // The cause is kept inside key_file_given, which sets a fault in the key file apart from one
      // in the signature.
      return problem_check(Scheme::openpgp, form, verdict_of(problem->kind),
                           failures::failure_caused_by(Code::key_file_given, std::move(problem->failure)));
    }
    key_packets = std::move(std::get<std::string>(keys));
  }
  // The engine takes null, not an empty string, as the sign to use the user's keyring, so the
  // address is passed only when there is a key file.
  auto reports = engine::verify(packets, data, key_file != nullptr ? &key_packets : nullptr, setup);
  if (auto* problem = std::get_if<Problem>(&reports)) {
    return problem_check(Scheme::openpgp, form, verdict_of(problem->kind), std::move(problem->failure));
  }
  SignatureCheck check;
  check.scheme = Scheme::openpgp;
  check.form = form;
  check.signatures = std::move(std::get<std::vector<SignatureReport>>(reports));
  // The pins are compared first, because the verdict is then drawn from the same reports. Whether
  // there are pins at all is passed separately, so that a check without them can be told from one
  // where none matched.
  mark_pinned(Scheme::openpgp, check.signatures, pins);
  check.verdict = overall_verdict(check.signatures, !pins.empty());
  return check;
}

}  // namespace

SignatureCheck check_openpgp_detached(std::string_view signature_file, const SignedData& data,
                                      const std::string* key_file, const std::vector<std::string>& pins,
                                      const OpenPgpSetup& setup) {
  auto packets = signature_packets(signature_file);
  if (auto* problem = std::get_if<Problem>(&packets)) {
    return problem_check(Scheme::openpgp, Form::detached, verdict_of(problem->kind), std::move(problem->failure));
  }
  return checked(std::get<std::string>(packets), data, key_file, pins, setup, Form::detached);
}

ClearSignedCheck check_clear_signed(std::string_view content, const std::string* key_file,
                                    const std::vector<std::string>& pins, const OpenPgpSetup& setup) {
  auto split = split_clear_signed(content);
  if (auto* error = std::get_if<ClearSignedError>(&split)) {
    // Without a split there is no text to hand back; the two returns further down give the text
    // along with the check, whatever the verdict.
    return {problem_check(Scheme::openpgp, Form::clear_signed, Verdict::invalid,
                          failures::failure_with_reason(Code::clear_signed_damaged, error->message)),
            std::nullopt};
  }
  ClearSignedMessage& message = std::get<ClearSignedMessage>(split);
  if (!holds_only_signatures(message.signature)) {
    return {problem_check(Scheme::openpgp, Form::clear_signed, Verdict::invalid,
                          failures::failure(Code::clear_signed_other_data)),
            std::move(message.signed_text)};
  }
  // gpg is given the text that the split produced, not the content as it stands, and that same
  // text is returned, so the caller holds what was checked.
  SignatureCheck check =
      checked(message.signature, std::string_view(message.signed_text.text), key_file, pins, setup, Form::clear_signed);
  // checked() has returned and no longer needs its view of the text, so the text can be moved out.
  return {std::move(check), std::move(message.signed_text)};
}

std::variant<std::vector<KeyDescription>, Problem> describe_openpgp_keys(std::string_view key_file,
                                                                         const OpenPgpSetup& setup) {
  auto packets = public_key_packets(key_file);
  if (auto* problem = std::get_if<Problem>(&packets)) return std::move(*problem);
  return engine::list_keys(std::get<std::string>(packets), setup);
}

std::variant<ImportSummary, Problem> import_openpgp_keys(std::string_view key_file,
                                                         const std::vector<std::string>& agreed_fingerprints,
                                                         const OpenPgpSetup& setup) {
  auto packets = public_key_packets(key_file);
  if (auto* problem = std::get_if<Problem>(&packets)) return std::move(*problem);
  const std::string& keys = std::get<std::string>(packets);
  // The packets listed here are the same ones imported at the end; the file is not read again in
  // between.
  auto described = engine::list_keys(keys, setup);
  if (auto* problem = std::get_if<Problem>(&described)) return std::move(*problem);
  std::vector<std::string> held;
  for (const KeyDescription& key : std::get<std::vector<KeyDescription>>(described)) held.push_back(key.fingerprint);
  std::vector<std::string> agreed = agreed_fingerprints;
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  std::sort(agreed.begin(), agreed.end());
  agreed.erase(std::unique(agreed.begin(), agreed.end()), agreed.end());
  // Compared as sets, since order and repeats carry no meaning: B, A, B in the file equals A, B
  // agreed to, but A alone is refused, and so is A, B, C. The strings must match exactly, so the
  // fingerprints have to be written as describe_openpgp_keys gave them.
  if (held != agreed) {
    return invalid_input(failures::failure(Code::keys_not_agreed));
  }
  return engine::import_keys(keys, setup);
}

}  // namespace tarnwick::signatures
