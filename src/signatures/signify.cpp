/*
 * Reads signify signatures and checks them over a detached or an embedded message.
 * read_signify_signature takes the two leading lines apart and notes where the rest begins; both
 * check functions use it, then give the message to check_message, which compares key numbers,
 * verifies and sets the verdict. What stops a check before that point becomes a SignatureCheck
 * through signify_problem, so callers see one kind of result.
 */
#include "signatures/signify.h"

#include <algorithm>
#include <cstdint>

#include "signatures/text_lines.h"

namespace tarnwick::signatures {
namespace {

failures::Failure not_built() {
  return failures::failure(failures::Code::signatures_not_built, {{"scheme", "signify"}});
}

// `detail` says what in the signature is not as signify writes it.
failures::Failure not_a_signify_signature(const std::string& detail) {
  return failures::failure_with_reason(failures::Code::signify_signature_invalid, detail);
}

SignatureCheck signify_problem(Form form, Verdict verdict, failures::Failure text) {
  return problem_check(Scheme::signify, form, verdict, std::move(text));
}

// The signature's report over `message`, once the signature has been read.
SignatureCheck check_message(const SignifySignature& signature, std::string_view message, const Ed25519PublicKey* key,
                             const std::vector<std::string>& pins, Form form) {
  SignatureCheck check;
  check.scheme = Scheme::signify;
  check.form = form;
  SignatureReport report;
  report.key_id = key_id_text(signature.key_number);
  // A missing key still yields a report with the signature's key id, so the user can learn which
  // key is wanted.
  if (key == nullptr) {
    report.state = SignatureState::unknown_key;
    report.detail = "no public key was given to check it with";
  } else if (key->key_number != signature.key_number) {
    report.state = SignatureState::unknown_key;
    report.detail = "made by the key " + report.key_id + ", not by the key given (" + key_id_text(key->key_number) + ")";
  } else {
    // Any outcome but valid counts as bad.
    report.state = verify_ed25519(signature.signature, message, key->key) == Ed25519Outcome::valid
                       ? SignatureState::good
                       : SignatureState::bad;
  }
  check.signatures.push_back(std::move(report));
  // mark_pinned works on check.signatures, so the report must be in the list by now;
  // overall_verdict comes last, to judge the reports as mark_pinned leaves them.
  mark_pinned(Scheme::signify, check.signatures, pins);
  check.verdict = overall_verdict(check.signatures, !pins.empty());
  return check;
}

}  // namespace

std::variant<SignifySignature, std::string> read_signify_signature(std::string_view text) {
  // signify writes no byte-order mark and takes none: the offsets below are the file's own.
  LineReader lines(text);
  TextLine line;
  if (!lines.next(line) || !line.text.starts_with(untrusted_comment_prefix)) {
    return std::string("its first line is not \"untrusted comment: ...\"");
  }
  if (!lines.next(line)) return std::string("it ends after its comment");
  const std::optional<std::string> bytes = read_base64_line(line.text, signature_line_bytes);
  if (!bytes) return std::string("its second line is not the base64 of an Ed25519 signature");
  if (!bytes->starts_with("Ed")) {
    return "its signature is for the algorithm \"" + bytes->substr(0, 2) + "\", not Ed25519 (\"Ed\")";
  }
  SignifySignature signature;
  // The decoded bytes hold "Ed" at 0, the key number from 2 and the signature from 10. copy_n
  // checks no bounds and takes as many bytes as the target arrays hold, so signature_line_bytes
  // must cover 10 plus the signature's size.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()) + 2, signature.key_number.size(),
              signature.key_number.begin());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes->data()) + 10, signature.signature.size(),
              signature.signature.begin());
  // Taken before the loop below, which overwrites `line`. The end lies past the line feed; without
  // one it is the size of the text, and the message is empty.
  signature.message_offset = line.end;
  // Blank lines alone leave `embedded` false, so a detached signature file may end in some; the
  // first line with other content settles it.
  while (lines.next(line)) {
    if (!without_trailing_blanks(line.text).empty()) {
      signature.embedded = true;
      break;
    }
  }
  return signature;
}

bool is_signify_embedded(std::string_view content) {
  if (!content.starts_with(untrusted_comment_prefix)) return false;
  const auto signature = read_signify_signature(content);
  return std::holds_alternative<SignifySignature>(signature) && std::get<SignifySignature>(signature).embedded;
}

SignatureCheck check_signify_detached(std::string_view signature_file, const SignedData& data,
                                      const Ed25519PublicKey* key, const std::vector<std::string>& pins) {
  if (!ed25519_available()) {
    return signify_problem(Form::detached, Verdict::unavailable, not_built());
  }
  auto read = read_signify_signature(signature_file);
  if (auto* error = std::get_if<std::string>(&read)) {
    return signify_problem(Form::detached, Verdict::invalid, not_a_signify_signature(*error));
  }
  const SignifySignature& signature = std::get<SignifySignature>(read);
  if (signature.embedded) {
    return signify_problem(Form::detached, Verdict::invalid,
                           failures::failure(failures::Code::signify_signature_embedded));
  }
  // The view in `whole` may point into `storage`, which therefore has to live until check_message
  // returns.
  std::string storage;
  auto whole = whole_data(data, max_whole_message_bytes, storage);
  if (auto* error = std::get_if<failures::Failure>(&whole)) {
    return signify_problem(Form::detached, Verdict::failed, std::move(*error));
  }
  return check_message(signature, std::get<std::string_view>(whole), key, pins, Form::detached);
}

SignifyMessageCheck check_signify_embedded(std::string_view content, const Ed25519PublicKey* key,
                                           const std::vector<std::string>& pins) {
  // Read before ed25519_available is asked, unlike in the detached check: the text can then be
  // given back even where it cannot be verified.
  auto read = read_signify_signature(content);
  if (auto* error = std::get_if<std::string>(&read)) {
    return {signify_problem(Form::embedded, Verdict::invalid, not_a_signify_signature(*error)), {}};
  }
  const SignifySignature& signature = std::get<SignifySignature>(read);
  SignedText signed_text;
  // Copied byte for byte, carriage returns and blank lines included, because the signature covers
  // the exact bytes.
  signed_text.text = std::string(content.substr(signature.message_offset));
  signed_text.first_line = 3;
  if (!ed25519_available()) {
    return {signify_problem(Form::embedded, Verdict::unavailable, not_built()), std::move(signed_text)};
  }
  // check_message reads signed_text.text through a view, so it has to finish before signed_text is
  // moved into the result.
  SignatureCheck check = check_message(signature, signed_text.text, key, pins, Form::embedded);
  return {std::move(check), std::move(signed_text)};
}

}  // namespace tarnwick::signatures
