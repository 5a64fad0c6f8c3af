/*
 * Turns the result of a signature check into one line of words. signature_verdict_text has
 * deciding_report pick the signature that explains the verdict, describes it with verdict_words,
 * and appends the others in brief. When no single signature explains the verdict, problem_words
 * reports the check's own problem instead. Text such as key ids, user ids and problem messages
 * passes through the quoting helpers on its way in.
 */
#include "cli/signature_verdicts.h"

#include <algorithm>
#include <vector>

#include "cli/shell_quoting.h"

namespace tarnwick::cli {
namespace {

namespace sig = signatures;

const char* scheme_name(sig::Scheme scheme) {
  switch (scheme) {
    case sig::Scheme::openpgp: return "OpenPGP";
    case sig::Scheme::minisign: return "minisign";
    case sig::Scheme::signify: break;
  }
  return "signify";
}

// "OpenPGP key 0123...CDEF 'Alice <alice@example.org>'", with the subkey that signed when it
// is not the primary key; the key id alone when the key is not known.
std::string key_words(sig::Scheme scheme, const sig::SignatureReport& report) {
  std::string words = std::string(scheme_name(scheme)) + " key ";
  // Only an OpenPGP report with a primary fingerprint gets the long form. The others are named by
  // key id, as in "minisign key of unknown id" when that is empty too.
  if (scheme != sig::Scheme::openpgp || report.primary_fingerprint.empty()) {
    return words + (report.key_id.empty() ? "of unknown id" : printable_text(report.key_id));
  }
  words += report.primary_fingerprint;
  if (!report.signing_fingerprint.empty() && report.signing_fingerprint != report.primary_fingerprint) {
    words += " (subkey " + report.signing_fingerprint + ")";
  }
  // Only the first user id is shown. Quoting it always marks where it begins and ends, so a user
  // id cannot pass for the message's own words.
  if (!report.user_ids.empty()) words += " " + quoted_always(report.user_ids.front());
  return words;
}

// The short form, for the signatures the verdict does not rest on. "expired" alone means the
// signature itself; an expired key is named as such.
const char* state_words(sig::SignatureState state) {
  switch (state) {
    case sig::SignatureState::good: return "good";
    case sig::SignatureState::bad: return "BAD";
    case sig::SignatureState::unknown_key: return "unknown key";
    case sig::SignatureState::expired_key: return "expired key";
    case sig::SignatureState::revoked_key: return "revoked key";
    case sig::SignatureState::expired_signature: return "expired";
    case sig::SignatureState::unusable: break;
  }
  return "unusable";
}

// The signature the verdict rests on: the first in the state the verdict names.
const sig::SignatureReport* deciding_report(const sig::SignatureCheck& check) {
  // The pointer leads into check.signatures, so it is valid only as long as the check is, and
  // signature_verdict_text later compares it by address.
  const auto first = [&](auto wanted) -> const sig::SignatureReport* {
    const auto found = std::find_if(check.signatures.begin(), check.signatures.end(), wanted);
    return found == check.signatures.end() ? nullptr : &*found;
  };
  const auto in_state = [&](sig::SignatureState state) {
    return first([state](const sig::SignatureReport& report) { return report.state == state; });
  };
  switch (check.verdict) {
    case sig::Verdict::good: {
      // With --fingerprint, the good signature that counted.
      const sig::SignatureReport* pinned = first([](const sig::SignatureReport& report) {
        return report.state == sig::SignatureState::good && report.pinned;
      });
      // Of two good signatures where only the second is pinned, the second is named. Without a
      // pinned one, the first good signature is.
      return pinned != nullptr ? pinned : in_state(sig::SignatureState::good);
    }
    // The signature itself is good here; what is missing is a match with the fingerprints given,
    // so a good report is the one to name.
    case sig::Verdict::not_pinned: return in_state(sig::SignatureState::good);
    case sig::Verdict::bad: return in_state(sig::SignatureState::bad);
    case sig::Verdict::revoked_key: return in_state(sig::SignatureState::revoked_key);
    case sig::Verdict::expired_key: return in_state(sig::SignatureState::expired_key);
    case sig::Verdict::expired_signature: return in_state(sig::SignatureState::expired_signature);
    case sig::Verdict::unknown_key: return in_state(sig::SignatureState::unknown_key);
    case sig::Verdict::unusable: return in_state(sig::SignatureState::unusable);
    // These verdicts are about the check as a whole, so no signature is looked for. The null sends
    // the caller to problem_words, as does a verdict whose state no report has.
    case sig::Verdict::invalid:
    case sig::Verdict::unavailable:
    case sig::Verdict::failed: break;
  }
  return nullptr;
}

// Without --key the user can still supply one, so the advice says how; with it, the key given was
// the wrong one. Only OpenPGP has a keyring to mention.
std::string unknown_key_advice(sig::Scheme scheme, bool key_given) {
  if (scheme == sig::Scheme::openpgp) {
    return key_given ? "not in the key file given with --key" : "not in the keyring; give its key file with --key";
  }
  return key_given ? "not the key given with --key" : "give its public key with --key";
}

std::string verdict_words(const sig::SignatureCheck& check, const sig::SignatureReport& report, std::string_view what,
                          bool key_given) {
  const std::string key = key_words(check.scheme, report);
  // A minisign signature file also signs its trusted comment, so a bad result does not tell which
  // of the two was changed, and the words name both.
  const std::string signed_data = check.scheme == sig::Scheme::minisign
                                      ? "the " + std::string(what) + " or the trusted comment"
                                      : "the " + std::string(what);
  switch (check.verdict) {
    case sig::Verdict::good: return "good signature by " + key;
    case sig::Verdict::not_pinned: return "good signature by " + key + ", but by no key given with --fingerprint";
    case sig::Verdict::bad: return "BAD signature by " + key + ": " + signed_data + " is not the one signed";
    case sig::Verdict::revoked_key: return "signature by a revoked key, " + key + ": its owner revoked it";
    case sig::Verdict::expired_key: return "signature by an expired key, " + key;
    case sig::Verdict::expired_signature: return "expired signature by " + key;
    case sig::Verdict::unknown_key:
      return "signature by an unknown key, " + key + ": " + unknown_key_advice(check.scheme, key_given);
    case sig::Verdict::unusable:
      return "unusable signature by " + key + (report.detail.empty() ? "" : ": " + printable_text(report.detail));
    case sig::Verdict::invalid:
    case sig::Verdict::unavailable:
    case sig::Verdict::failed: break;
  }
  // Not reached from signature_verdict_text: deciding_report returns null for these three
  // verdicts, and the caller has turned to problem_words by then.
  return {};
}

std::string problem_words(const sig::SignatureCheck& check) {
  const std::string problem = printable_text(check.problem.message);
  switch (check.verdict) {
    case sig::Verdict::unavailable: return "signature not checked: " + problem;
    case sig::Verdict::failed: return "signature check failed: " + problem;
    default: break;
  }
  // Stands for the invalid verdict, and for one that names a state no signature in the check is
  // in.
  return "unreadable signature: " + problem;
}

}  // namespace

std::string signature_verdict_text(const sig::SignatureCheck& check, std::string_view what, bool key_given) {
  const sig::SignatureReport* deciding = deciding_report(check);
  if (deciding == nullptr) return problem_words(check);
  std::string text = verdict_words(check, *deciding, what, key_given);
  std::vector<std::string> others;
  for (const sig::SignatureReport& report : check.signatures) {
    // Compares addresses, not contents, so a second signature by the same key in the same state is
    // still told. The loop must therefore go by reference: a copy would never match, and the
    // deciding signature would be listed twice.
    if (&report != deciding) others.push_back(std::string(state_words(report.state)) + ", " + key_words(check.scheme, report));
  }
  if (others.size() == 1) text += "; another signature: " + others.front();
  if (others.size() > 1) {
    // Three signatures, the first deciding, end in "; 2 other signatures: BAD, OpenPGP key ...;
    // expired key, OpenPGP key ...".
    text += "; " + std::to_string(others.size()) + " other signatures: ";
    for (std::size_t i = 0; i < others.size(); ++i) text += (i == 0 ? "" : "; ") + others[i];
  }
  return text;
}

// An unknown or expired key, or a check that could not be made, so leads to a message alone.
// check_signature_first asks this only when no good signature is required; otherwise everything
// but good fails.
bool fails_a_list(sig::Verdict verdict) { return verdict == sig::Verdict::bad || verdict == sig::Verdict::revoked_key; }

}  // namespace tarnwick::cli
