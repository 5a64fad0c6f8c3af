/*
 * Encodes signature checks, key descriptions and import summaries as JSON objects for the page.
 * check_json lays out what a file's check and a list's signature have in common, and the to_json
 * of each then appends the members that depend on the form. Enumerations become fixed words, paths
 * go through path_to_text, and user ids, comments and carried lines go through display_name. A
 * value that is not there is written as null in some members and left out in others, so the two
 * are not interchangeable for a reader.
 */
#include "wire/signature_json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "wire/failure_json.h"
#include "wire/path_text.h"

namespace tarnwick::signatures {
namespace {

using wire::display_name;
using wire::for_display;
using wire::path_to_text;

// The last enumerator leaves the switch so that the function returns on every path, and the other
// name functions here do the same. Without a default, a compiler can warn about an enumerator that
// has no case; at run time such a value would get the last word.
const char* scheme_name(Scheme scheme) {
  switch (scheme) {
    case Scheme::openpgp: return "openpgp";
    case Scheme::minisign: return "minisign";
    case Scheme::signify: break;
  }
  return "signify";
}

const char* form_name(Form form) {
  switch (form) {
    case Form::detached: return "detached";
    case Form::clear_signed: return "clearSigned";
    case Form::embedded: break;
  }
  return "embedded";
}

// The words must agree with state_names in src/wire/report_json.cpp, which accepts no others when
// a signature record comes back within a report.
const char* state_name(SignatureState state) {
  switch (state) {
    case SignatureState::good: return "good";
    case SignatureState::bad: return "bad";
    case SignatureState::unknown_key: return "unknownKey";
    case SignatureState::expired_key: return "expiredKey";
    case SignatureState::revoked_key: return "revokedKey";
    case SignatureState::expired_signature: return "expiredSignature";
    case SignatureState::unusable: break;
  }
  return "unusable";
}

// Tied in the same way to verdict_names in src/wire/report_json.cpp.
const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::good: return "good";
    case Verdict::bad: return "bad";
    case Verdict::not_pinned: return "notPinned";
    case Verdict::revoked_key: return "revokedKey";
    case Verdict::expired_key: return "expiredKey";
    case Verdict::expired_signature: return "expiredSignature";
    case Verdict::unknown_key: return "unknownKey";
    case Verdict::unusable: return "unusable";
    case Verdict::invalid: return "invalid";
    case Verdict::unavailable: return "unavailable";
    case Verdict::failed: break;
  }
  return "failed";
}

// Zero stands for no time. The member is still written, as null, and other values pass unchanged.
Json time_or_null(std::int64_t seconds) { return seconds == 0 ? Json() : Json(seconds); }

Json texts(const std::vector<std::string>& values) {
  // Starting from an array makes an empty list come out as [], where a default Json would be null.
  Json out = Json::array();
  for (const std::string& value : values) out.push_back(display_name(value));
  return out;
}

Json signature_json(const SignatureReport& report) {
  Json out{{"state", state_name(report.state)},
           {"keyId", report.key_id},
           {"primaryFingerprint", report.primary_fingerprint.empty() ? Json() : Json(report.primary_fingerprint)},
           {"signingFingerprint", report.signing_fingerprint.empty() ? Json() : Json(report.signing_fingerprint)},
           {"userIds", texts(report.user_ids)},
           {"created", time_or_null(report.created)},
           {"expires", time_or_null(report.expires)},
           {"keyCertified", report.key_certified},
           {"pinned", report.pinned}};
  // Left out rather than null when empty. For `detail` this matters to signer_of in the report
  // decoder, which takes an absent key but refuses null.
  if (!report.trusted_comment.empty()) out["trustedComment"] = display_name(report.trusted_comment);
  if (!report.detail.empty()) out["detail"] = display_name(report.detail);
  return out;
}

// {scheme, form, signaturePath, verdict, signatures, problem?...}: what a file's and a list's
// signature share.
Json check_json(const SignatureCheck& check, const std::string& signature_path) {
  Json reports = Json::array();
  for (const SignatureReport& report : check.signatures) reports.push_back(signature_json(report));
  Json out{{"scheme", scheme_name(check.scheme)},
           {"form", form_name(check.form)},
           {"signaturePath", path_to_text(signature_path)},
           {"verdict", verdict_name(check.verdict)},
           {"signatures", std::move(reports)}};
  // An empty message means there was no problem, and then none of the problem members appear.
  if (!check.problem.message.empty()) failures::put_failure(out, "problem", for_display(check.problem));
  return out;
}

// The offsets and lengths count bytes of content, so it must be the very text the lines were found
// in; an offset beyond its end makes substr throw. A line with offset 10 and length 4 covers bytes
// 10 to 13.
Json unsigned_lines_json(const SignedText& text, std::string_view content) {
  Json lines = Json::array();
  for (const UnsignedLine& line : text.unsigned_lines) {
    lines.push_back({{"line", line.line},
                     {"text", display_name(content.substr(line.offset, line.length))},
                     {"after", line.after}});
  }
  return lines;
}

}  // namespace

Json to_json(const FileSignatureCheck& found) {
  Json answer = check_json(found.check, found.signature_path);
  // A detached signature always gets otherSignatures, even if it is an empty array. For the other
  // forms the unsigned lines appear only when signed_text is there, so their absence differs from
  // an empty list.
  if (found.check.form == Form::detached) {
    Json other_paths = Json::array();
    for (const std::string& other : found.other_signatures) other_paths.push_back(path_to_text(other));
    answer["otherSignatures"] = std::move(other_paths);
  } else if (found.signed_text) {
    answer["unsignedLines"] = unsigned_lines_json(*found.signed_text, found.held);
    // Taken from the record, not from the length of the array written above.
    answer["unsignedLineCount"] = found.signed_text->unsigned_line_count;
  }
  return answer;
}

Json to_json(const KeyDescription& key) {
  Json out{{"scheme", scheme_name(key.scheme)},
           {"fingerprint", key.fingerprint},
           {"userIds", texts(key.user_ids)},
           {"created", time_or_null(key.created)},
           {"expires", time_or_null(key.expires)},
           {"revoked", key.revoked},
           {"expired", key.expired},
           {"inKeyring", key.in_keyring},
           {"importable", key.scheme == Scheme::openpgp}};
  if (!key.comment.empty()) out["comment"] = display_name(key.comment);
  return out;
}

Json keys_answer(const std::vector<KeyDescription>& keys) {
  Json described = Json::array();
  for (const KeyDescription& key : keys) described.push_back(to_json(key));
  // The inner braces are a pair that begins with a string, so the JSON library reads the outer
  // list as an object with one member, not as an array.
  return {{"keys", std::move(described)}};
}

Json to_json(const ImportSummary& summary) {
  Json fingerprints = Json::array();
  for (const std::string& fingerprint : summary.fingerprints) fingerprints.push_back(fingerprint);
  return {{"fingerprints", std::move(fingerprints)},
          {"imported", summary.imported},
          {"updated", summary.updated},
          {"unchanged", summary.unchanged}};
}

}  // namespace tarnwick::signatures

namespace tarnwick::checksums {

Json to_json(const ListSignature& signature) {
  // check_json has internal linkage but can be named from this namespace, as both are in the same
  // source file.
  Json out = signatures::check_json(signature.check, signature.signature_path);
  if (signature.check.form == signatures::Form::detached) {
    Json others = Json::array();
    for (const std::string& other : signature.other_signatures) others.push_back(wire::path_to_text(other));
    out["otherSignatures"] = std::move(others);
  }
  // Tested separately from the form, unlike in the answer for a file, and each line here brings
  // its own text instead of a range in the content.
  if (signature.unsigned_lines) {
    Json lines = Json::array();
    for (const UnsignedListLine& line : *signature.unsigned_lines) {
      lines.push_back({{"line", line.line}, {"text", wire::display_name(line.text)}, {"after", line.after}});
    }
    out["unsignedLines"] = std::move(lines);
    out["unsignedLineCount"] = signature.unsigned_line_count;
  }
  return out;
}

}  // namespace tarnwick::checksums
