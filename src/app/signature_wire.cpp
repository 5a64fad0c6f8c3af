/*
 * Translates between the page's JSON and the core's signature types. Inbound, the optional
 * arguments become normalised pins and paths, or an exception. Outbound, check_json writes the
 * record of one check from its reports, and list_signature_json extends that same record for a
 * checksum list; key_json stands apart and describes one key. User ids, comments and paths pass
 * through the display helpers before they are written, and a value that is not known is sent as
 * null or left out, depending on the field.
 */
#include "app/signature_wire.h"

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "app/path_text.h"
#include "wire/failure_json.h"

namespace tarnwick::app {
namespace {

namespace sig = signatures;

// The last enumerator breaks out to the final return, so the function has an answer for any value.
// With no default label, a compiler that checks switches can point out an enumerator added later.
const char* scheme_name(sig::Scheme scheme) {
  switch (scheme) {
    case sig::Scheme::openpgp: return "openpgp";
    case sig::Scheme::minisign: return "minisign";
    case sig::Scheme::signify: break;
  }
  return "signify";
}

const char* form_name(sig::Form form) {
  switch (form) {
    case sig::Form::detached: return "detached";
    case sig::Form::clear_signed: return "clearSigned";
    case sig::Form::embedded: break;
  }
  return "embedded";
}

// The fallback is "unusable", so a state not listed here can't reach the page as a good signature.
const char* state_name(sig::SignatureState state) {
  switch (state) {
    case sig::SignatureState::good: return "good";
    case sig::SignatureState::bad: return "bad";
    case sig::SignatureState::unknown_key: return "unknownKey";
    case sig::SignatureState::expired_key: return "expiredKey";
    case sig::SignatureState::revoked_key: return "revokedKey";
    case sig::SignatureState::expired_signature: return "expiredSignature";
    case sig::SignatureState::unusable: break;
  }
  return "unusable";
}

// As with the states, whatever is not listed falls to the worst reading, "failed". The page
// receives these exact strings, so renaming one changes what it must compare with.
const char* verdict_name(sig::Verdict verdict) {
  switch (verdict) {
    case sig::Verdict::good: return "good";
    case sig::Verdict::bad: return "bad";
    case sig::Verdict::not_pinned: return "notPinned";
    case sig::Verdict::revoked_key: return "revokedKey";
    case sig::Verdict::expired_key: return "expiredKey";
    case sig::Verdict::expired_signature: return "expiredSignature";
    case sig::Verdict::unknown_key: return "unknownKey";
    case sig::Verdict::unusable: return "unusable";
    case sig::Verdict::invalid: return "invalid";
    case sig::Verdict::unavailable: return "unavailable";
    case sig::Verdict::failed: break;
  }
  return "failed";
}

// Zero stands for no time: 0 becomes null, 1700000000 stays that number. A real time of 0 can't be
// told from none.
Json time_or_null(std::int64_t seconds) { return seconds == 0 ? Json() : Json(seconds); }

// Starts from an explicit array, so that no values give [] and not null.
Json texts(const std::vector<std::string>& values) {
  Json out = Json::array();
  for (const std::string& value : values) out.push_back(display_name(value));
  return out;
}

// The two fingerprints and the two times keep their place as null when unknown, while
// trustedComment and detail are left out when empty; a reader must allow for both.
Json signature_json(const sig::SignatureReport& report) {
  Json out{{"state", state_name(report.state)},
           {"keyId", report.key_id},
           {"primaryFingerprint", report.primary_fingerprint.empty() ? Json() : Json(report.primary_fingerprint)},
           {"signingFingerprint", report.signing_fingerprint.empty() ? Json() : Json(report.signing_fingerprint)},
           {"userIds", texts(report.user_ids)},
           {"created", time_or_null(report.created)},
           {"expires", time_or_null(report.expires)},
           {"keyCertified", report.key_certified},
           {"pinned", report.pinned}};
  if (!report.trusted_comment.empty()) out["trustedComment"] = display_name(report.trusted_comment);
  if (!report.detail.empty()) out["detail"] = display_name(report.detail);
  return out;
}

}  // namespace

// An absent list and an empty one both give no pins. Otherwise each item must normalise, or the
// whole argument is refused.
std::vector<std::string> decode_pins(const Arguments& arguments) {
  if (!arguments.present("pinned")) return {};
  return arguments.decode("pinned", [](const Json& value) {
    if (!value.is_array()) throw std::invalid_argument("invalid value: expected a list of fingerprints");
    std::vector<std::string> pins;
    for (const Json& item : value) {
      const std::string text = item.is_string() ? item.get<std::string>() : item.dump();
      auto pin = item.is_string() ? sig::normalised_fingerprint(text) : std::nullopt;
      if (!pin) {
        throw std::invalid_argument("invalid value: `" + text +
                                    "` is no fingerprint (40 or 64 hexadecimal digits, 16 for a minisign or "
                                    "signify key id)");
      }
      pins.push_back(std::move(*pin));
    }
    return pins;
  });
}

// A path that is present is held to the same rules as a required one; only absence is forgiven.
std::optional<std::string> optional_path(const Arguments& arguments, const std::string& key) {
  if (!arguments.present(key)) return std::nullopt;
  return arguments.required_path(key);
}

Json check_json(const sig::SignatureCheck& check, const std::string& signature_path) {
  Json signatures = Json::array();
  for (const sig::SignatureReport& report : check.signatures) signatures.push_back(signature_json(report));
  Json out{{"scheme", scheme_name(check.scheme)},
           {"form", form_name(check.form)},
           {"signaturePath", path_to_text(signature_path)},
           {"verdict", verdict_name(check.verdict)},
           {"signatures", std::move(signatures)}};
  // An empty message means there was no problem. The verdict is written in either case, so the
  // problem only adds to it.
  if (!check.problem.message.empty()) failures::put_failure(out, "problem", for_display(check.problem));
  return out;
}


Json list_signature_json(const checksums::ListSignature& signature) {
  Json out = check_json(signature.check, signature.signature_path);
  // A detached signature gets otherSignatures even when there are none, as []; for the other forms
  // the field is absent.
  if (signature.check.form == sig::Form::detached) {
    Json others = Json::array();
    for (const std::string& other : signature.other_signatures) others.push_back(path_to_text(other));
    out["otherSignatures"] = std::move(others);
  }
  // Unset leaves out both fields, whereas a set but empty list is sent as [], which tells "none
  // found" from "not known". The count comes from its own field, not from the length of the array.
  if (signature.unsigned_lines) {
    Json lines = Json::array();
    for (const checksums::UnsignedListLine& line : *signature.unsigned_lines) {
      lines.push_back({{"line", line.line}, {"text", display_name(line.text)}, {"after", line.after}});
    }
    out["unsignedLines"] = std::move(lines);
    out["unsignedLineCount"] = signature.unsigned_line_count;
  }
  return out;
}

// Importable follows from the scheme alone: an expired or revoked OpenPGP key still says true, a
// minisign or signify key says false. The page has to look at the other flags as well.
Json key_json(const sig::KeyDescription& key) {
  Json out{{"scheme", scheme_name(key.scheme)},
           {"fingerprint", key.fingerprint},
           {"userIds", texts(key.user_ids)},
           {"created", time_or_null(key.created)},
           {"expires", time_or_null(key.expires)},
           {"revoked", key.revoked},
           {"expired", key.expired},
           {"inKeyring", key.in_keyring},
           {"importable", key.scheme == sig::Scheme::openpgp}};
  if (!key.comment.empty()) out["comment"] = display_name(key.comment);
  return out;
}

}  // namespace tarnwick::app
