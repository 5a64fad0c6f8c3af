/*
 * Reduces the states of the signatures on one piece of data to a single verdict, and matches their
 * keys against the user's pins. With pins given, mark_pinned has to run before overall_verdict,
 * which reads the `pinned` flags and never the pins themselves. The pins should have passed
 * through normalised_fingerprint, because mark_pinned compares strings exactly, case included.
 */
#include "signatures/verdict.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/ascii.h"

namespace tarnwick::signatures {

Verdict overall_verdict(const std::vector<SignatureReport>& signatures, bool pins_given) {
  const auto any = [&](auto predicate) { return std::any_of(signatures.begin(), signatures.end(), predicate); };
  if (any([](const SignatureReport& s) { return s.state == SignatureState::bad; })) return Verdict::bad;
  if (any([&](const SignatureReport& s) { return s.state == SignatureState::good && (!pins_given || s.pinned); })) {
    return Verdict::good;
  }
  if (any([](const SignatureReport& s) { return s.state == SignatureState::good; })) return Verdict::not_pinned;
  // The rows are tried from the top, so one revoked key outweighs several unknown ones. Good and
  // bad have returned by now; a new SignatureState needs a row here, or a list holding nothing
  // else ends as invalid.
  constexpr std::array<std::pair<SignatureState, Verdict>, 5> gravest_first{{
      {SignatureState::revoked_key, Verdict::revoked_key},
      {SignatureState::expired_key, Verdict::expired_key},
      {SignatureState::expired_signature, Verdict::expired_signature},
      {SignatureState::unknown_key, Verdict::unknown_key},
      {SignatureState::unusable, Verdict::unusable},
  }};
  for (const auto& [state, verdict] : gravest_first) {
    // The lambda captures this copy because C++17 does not let it capture a structured binding.
    const SignatureState wanted = state;
    if (any([wanted](const SignatureReport& s) { return s.state == wanted; })) return verdict;
  }
  return Verdict::invalid;  // no signature at all
}

SignatureCheck problem_check(Scheme scheme, Form form, Verdict verdict, failures::Failure problem) {
  SignatureCheck check;
  check.scheme = scheme;
  check.form = form;
  check.verdict = verdict;
  check.problem = std::move(problem);
  return check;
}

std::optional<std::string> normalised_fingerprint(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c == ' ') continue;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return std::nullopt;
    digits.push_back(platform::ascii_upper(c));
  }
  // Counted once the spaces are gone: "0123 4567 89ab cdef" is 19 characters but 16 digits, and
  // passes as "0123456789ABCDEF".
  if (digits.size() != 16 && digits.size() != 40 && digits.size() != 64) return std::nullopt;
  return digits;
}

void mark_pinned(Scheme scheme, std::vector<SignatureReport>& signatures, const std::vector<std::string>& pins) {
  const auto pinned = [&](const std::string& fingerprint) {
    // Reports may leave a fingerprint empty, which must not match even if an empty string got into
    // the pins.
    return !fingerprint.empty() && std::find(pins.begin(), pins.end(), fingerprint) != pins.end();
  };
  for (SignatureReport& signature : signatures) {
    // An OpenPGP key counts by its whole fingerprint only, never by a key id it shares with others.
    signature.pinned = scheme == Scheme::openpgp
                           ? pinned(signature.primary_fingerprint) || pinned(signature.signing_fingerprint)
                           : pinned(signature.key_id);
  }
}

}  // namespace tarnwick::signatures
