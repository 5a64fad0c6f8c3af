/*
 * Runs gpg through GPGME to check signatures, list the keys of a file and import them. verify()
 * and list_keys() make a temporary home and open a context on it, while import_keys() opens one on
 * the user's real home. Each wraps its input as a GPGME data object, runs the operation and copies
 * the results into the program's own types. Those results belong to the context, and the context
 * works in the home, so both must last long enough; declaring home before context sees to that, as
 * locals are destroyed in reverse order.
 */
#include <gpgme.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

#include "hasher/hex.h"
#include "signatures/gpg_home.h"
#include "signatures/openpgp_engine.h"

namespace tarnwick::signatures::engine {
namespace {

// GPGME's handles are plain pointers; held by a unique_ptr with one of these deleters, they are
// released on an early return too.
struct ReleaseContext {
  void operator()(gpgme_ctx_t context) const { gpgme_release(context); }
};
struct ReleaseData {
  void operator()(gpgme_data_t data) const { gpgme_data_release(data); }
};
// Keys are counted references: this gives back one reference, and the key is freed when the last
// is dropped.
struct ReleaseKey {
  void operator()(gpgme_key_t key) const { gpgme_key_unref(key); }
};
using Context = std::unique_ptr<std::remove_pointer_t<gpgme_ctx_t>, ReleaseContext>;
using Data = std::unique_ptr<std::remove_pointer_t<gpgme_data_t>, ReleaseData>;
using Key = std::unique_ptr<std::remove_pointer_t<gpgme_key_t>, ReleaseKey>;

// gpgme_strerror_r writes into the caller's buffer and so can be used from several threads; a
// message too long for it is cut.
std::string error_text(gpgme_error_t error) {
  std::array<char, 256> text{};
  gpgme_strerror_r(error, text.data(), text.size());
  return text.data();
}

// A fingerprint or key id as gpgme gives it (hexadecimal digits), in upper case.
std::string upper(const char* hex) { return hasher::upper_case_hex(hex != nullptr ? hex : ""); }

bool is_program(const char* path) {
  struct stat status {};
  // access() alone would not do, since a folder that may be searched passes X_OK too.
  return ::stat(path, &status) == 0 && S_ISREG(status.st_mode) && ::access(path, X_OK) == 0;
}

bool library_ready() {
  // Once per process, before any context (GPGME's rule); thread-safe as a static's initialiser.
  static const bool ready = gpgme_check_version(nullptr) != nullptr;
  // The first answer is kept: if GPGME failed to start, it is not asked again in this process.
  return ready;
}

// A context for gpg in `home`, offline: gpg starts no dirmngr, so nothing goes to the network.
std::variant<Context, Problem> new_context(const OpenPgpSetup& setup, const std::string& home) {
  if (!library_ready()) return failure("OpenPGP signatures cannot be checked: GPGME did not start");
  gpgme_ctx_t raw = nullptr;
  if (const gpgme_error_t error = gpgme_new(&raw)) return failure("GPGME did not start: " + error_text(error));
  Context context(raw);
  // context owns the handle from here on, so the returns below release it; raw is only a shorter
  // name for it.
  if (const gpgme_error_t error = gpgme_set_protocol(raw, GPGME_PROTOCOL_OpenPGP)) {
    return failure("GPGME did not start: " + error_text(error));
  }
  // A null path leaves the choice of gpg to GPGME. The home is passed in both cases, so gpg does
  // not pick one by itself.
  const char* engine = setup.engine.empty() ? nullptr : setup.engine.c_str();
  if (const gpgme_error_t error = gpgme_ctx_set_engine_info(raw, GPGME_PROTOCOL_OpenPGP, engine, home.c_str())) {
    return failure("GPGME cannot use gpg: " + error_text(error));
  }
  // GPGME reports a made-up version for an engine it could not run, and fails later with
  // errors that do not say so: gpg must be a program this process may run.
  const gpgme_engine_info_t info = gpgme_ctx_get_engine_info(raw);
  if (info == nullptr || info->file_name == nullptr || info->version == nullptr || !is_program(info->file_name)) {
    return Problem{ProblemKind::unavailable, failures::failure(failures::Code::gpg_missing)};
  }
  gpgme_set_offline(raw, 1);
  gpgme_set_armor(raw, 0);
  return context;
}

std::variant<Data, Problem> memory_data(std::string_view bytes) {
  gpgme_data_t raw = nullptr;
  // The final 0 tells GPGME not to copy: the bytes must stay in place for as long as the returned
  // object is used.
  if (const gpgme_error_t error = gpgme_data_new_from_mem(&raw, bytes.data(), bytes.size(), 0)) {
    return failure("GPGME cannot hold the data: " + error_text(error));
  }
  return Data(raw);
}

ssize_t pull_data(void* handle, void* buffer, size_t size) {
  const std::ptrdiff_t got = static_cast<DataPuller*>(handle)->pull(buffer, size);
  // GPGME learns of a failed read through a negative return and errno, which has no room for a
  // message; verify() asks the puller for that afterwards. A return of 0 means the end of the
  // data.
  if (got < 0) errno = EIO;
  return got;
}

// Imports key packets into a home made for one check (never the user's).
std::optional<Problem> import_into(gpgme_ctx_t context, std::string_view key_packets) {
  auto keys = memory_data(key_packets);
  if (auto* problem = std::get_if<Problem>(&keys)) return std::move(*problem);
  if (const gpgme_error_t error = gpgme_op_import(context, std::get<Data>(keys).get())) {
    return failure("gpg could not read the key file: " + error_text(error));
  }
  const gpgme_import_result_t result = gpgme_op_import_result(context);
  // gpg can finish without an error and still have taken no key, so the counts decide: 1 imported
  // and 0 unchanged passes, 0 and 0 is refused, as the check would have no key to work with.
  if (result == nullptr || result->imported + result->unchanged == 0) {
    return invalid_input(failures::failure(failures::Code::key_file_unusable));
  }
  return std::nullopt;
}

SignatureState state_of(const gpgme_signature_t signature) {
  switch (gpgme_err_code(signature->status)) {
    // A signature can verify and yet come from a key that is not meant for signing, so the usage
    // is looked at before it is called good.
    case GPG_ERR_NO_ERROR: return signature->wrong_key_usage ? SignatureState::unusable : SignatureState::good;
    case GPG_ERR_BAD_SIGNATURE: return SignatureState::bad;
    case GPG_ERR_NO_PUBKEY: return SignatureState::unknown_key;
    case GPG_ERR_KEY_EXPIRED: return SignatureState::expired_key;
    case GPG_ERR_CERT_REVOKED: return SignatureState::revoked_key;
    case GPG_ERR_SIG_EXPIRED: return SignatureState::expired_signature;
    // A status not named above must not pass for good; report_of() adds gpg's own text for it.
    default: return SignatureState::unusable;
  }
}

// The key's fingerprints and user ids, from the keyring of the check.
void describe_signer(gpgme_ctx_t context, const std::string& key_id, SignatureReport& report) {
  gpgme_key_t raw = nullptr;
  // A failed lookup only leaves the names and fingerprints out; the state gpg found still stands.
  if (gpgme_get_key(context, key_id.c_str(), &raw, 0) != 0 || raw == nullptr) return;
  const Key key(raw);
  report.primary_fingerprint = upper(key->fpr);
  for (gpgme_subkey_t subkey = key->subkeys; subkey != nullptr; subkey = subkey->next) {
    // gpg may name the signer by fingerprint or by key id, so both are compared. key_id refers to
    // report.key_id itself when report_of() calls, so that field must not be changed in this
    // function.
    if (upper(subkey->fpr) == key_id || upper(subkey->keyid) == key_id) report.signing_fingerprint = upper(subkey->fpr);
  }
  for (gpgme_user_id_t uid = key->uids; uid != nullptr; uid = uid->next) {
    if (!uid->revoked && !uid->invalid && uid->uid != nullptr) report.user_ids.emplace_back(uid->uid);
  }
}

// The state and the key id are filled in first, because the detail and the lookup of the signer
// depend on them. With an unknown key there is nothing to look up.
SignatureReport report_of(gpgme_ctx_t context, const gpgme_signature_t signature) {
  SignatureReport report;
  report.state = state_of(signature);
  report.key_id = upper(signature->fpr);
  report.created = static_cast<std::int64_t>(signature->timestamp);
  report.expires = static_cast<std::int64_t>(signature->exp_timestamp);
  // Marginal validity does not count as certified; only these two levels do.
  report.key_certified = signature->validity == GPGME_VALIDITY_FULL || signature->validity == GPGME_VALIDITY_ULTIMATE;
  if (report.state == SignatureState::unusable) {
    report.detail = signature->wrong_key_usage ? "the key that made it may not make signatures" : error_text(signature->status);
  }
  if (report.state != SignatureState::unknown_key && !report.key_id.empty()) describe_signer(context, report.key_id, report);
  return report;
}

KeyDescription description_of(const gpgme_key_t key) {
  KeyDescription description;
  description.scheme = Scheme::openpgp;
  description.fingerprint = upper(key->fpr);
  for (gpgme_user_id_t uid = key->uids; uid != nullptr; uid = uid->next) {
    // Unlike describe_signer(), this keeps revoked and invalid user ids.
    if (uid->uid != nullptr) description.user_ids.emplace_back(uid->uid);
  }
  if (key->subkeys != nullptr) {
    // The first entry in GPGME's list of subkeys is the primary key, so these are the dates of the
    // key itself; an expiry of 0 means that it has none.
    description.created = key->subkeys->timestamp;
    description.expires = key->subkeys->expires;
  }
  description.revoked = key->revoked;
  description.expired = key->expired;
  return description;
}

}  // namespace

std::variant<std::vector<SignatureReport>, Problem> verify(std::string_view signature_packets, const SignedData& data,
                                                           const std::string* key_packets, const OpenPgpSetup& setup) {
  // The user's keyring is copied only when no key file was given. With one, the home starts
  // without keys, so that only the file's keys can confirm the signature.
  auto home = TemporaryGpgHome::make(setup, key_packets == nullptr);
  if (auto* problem = std::get_if<Problem>(&home)) return std::move(*problem);
  auto made = new_context(setup, std::get<std::unique_ptr<TemporaryGpgHome>>(home)->path());
  if (auto* problem = std::get_if<Problem>(&made)) return std::move(*problem);
  gpgme_ctx_t context = std::get<Context>(made).get();
  if (key_packets != nullptr) {
    if (auto problem = import_into(context, *key_packets)) return std::move(*problem);
  }

  auto signature = memory_data(signature_packets);
  if (auto* problem = std::get_if<Problem>(&signature)) return std::move(*problem);
  DataPuller puller(data);
  // Only reading is provided: no write, seek or release. GPGME keeps pointers to this struct and
  // to the puller, so both are declared before text and outlive it.
  gpgme_data_cbs callbacks{pull_data, nullptr, nullptr, nullptr};
  gpgme_data_t raw_text = nullptr;
  if (const gpgme_error_t error = gpgme_data_new_from_cbs(&raw_text, &callbacks, &puller)) {
    return failure("GPGME cannot read the data: " + error_text(error));
  }
  const Data text(raw_text);
  // For a detached signature the signed data go in the third argument; the last is for text taken
  // out of a signed message and stays null.
  const gpgme_error_t error = gpgme_op_verify(context, std::get<Data>(signature).get(), text.get(), nullptr);
  // Asked before GPGME's own error, because a failed read also makes the operation fail, and the
  // puller knows the reason.
  if (puller.error()) return failure(*puller.error());
  if (error) return failure("gpg could not check the signature: " + error_text(error));
  const gpgme_verify_result_t result = gpgme_op_verify_result(context);
  std::vector<SignatureReport> reports;
  for (gpgme_signature_t s = result != nullptr ? result->signatures : nullptr; s != nullptr; s = s->next) {
    reports.push_back(report_of(context, s));
  }
  // An operation without an error may still have found nothing, and an empty list of reports would
  // leave the caller nothing to judge.
  if (reports.empty()) return invalid_input(failures::failure(failures::Code::gpg_found_no_signature));
  return reports;
}

std::variant<std::vector<KeyDescription>, Problem> list_keys(std::string_view key_packets, const OpenPgpSetup& setup) {
  // The user's keyring is copied in to tell which keys it holds already.
  auto home = TemporaryGpgHome::make(setup, true);
  if (auto* problem = std::get_if<Problem>(&home)) return std::move(*problem);
  auto made = new_context(setup, std::get<std::unique_ptr<TemporaryGpgHome>>(home)->path());
  if (auto* problem = std::get_if<Problem>(&made)) return std::move(*problem);
  gpgme_ctx_t context = std::get<Context>(made).get();
  auto keys = memory_data(key_packets);
  if (auto* problem = std::get_if<Problem>(&keys)) return std::move(*problem);

  std::vector<KeyDescription> descriptions;
  // This reads the keys without importing them, so the lookups after the loop find only what was
  // copied from the user's keyring.
  if (const gpgme_error_t error = gpgme_op_keylist_from_data_start(context, std::get<Data>(keys).get(), 0)) {
    return failure("gpg could not read the key file: " + error_text(error));
  }
  for (;;) {
    gpgme_key_t raw = nullptr;
    const gpgme_error_t error = gpgme_op_keylist_next(context, &raw);
    // The end of the list arrives as an error code. gpgme_err_code strips the part that names the
    // error's source, without which the comparison could miss.
    if (gpgme_err_code(error) == GPG_ERR_EOF) break;
    if (error) {
      gpgme_op_keylist_end(context);
      return failure("gpg could not read the key file: " + error_text(error));
    }
    const Key key(raw);
    descriptions.push_back(description_of(key.get()));
  }
  gpgme_op_keylist_end(context);
  if (descriptions.empty()) return invalid_input(failures::failure(failures::Code::openpgp_key_not_found));
  for (KeyDescription& description : descriptions) {
    gpgme_key_t raw = nullptr;
    if (gpgme_get_key(context, description.fingerprint.c_str(), &raw, 0) == 0 && raw != nullptr) {
      description.in_keyring = true;
      // No Key owner takes this handle, so its reference is given back by hand.
      gpgme_key_unref(raw);
    }
  }
  return descriptions;
}

std::variant<ImportSummary, Problem> import_keys(std::string_view key_packets, const OpenPgpSetup& setup) {
  auto user_home = user_gnupg_home(setup);
  if (auto* problem = std::get_if<Problem>(&user_home)) return std::move(*problem);
  // No temporary home here: the import is meant to last, so the context works on the user's own.
  auto made = new_context(setup, std::get<std::string>(user_home));
  if (auto* problem = std::get_if<Problem>(&made)) return std::move(*problem);
  gpgme_ctx_t context = std::get<Context>(made).get();
  auto keys = memory_data(key_packets);
  if (auto* problem = std::get_if<Problem>(&keys)) return std::move(*problem);
  if (const gpgme_error_t error = gpgme_op_import(context, std::get<Data>(keys).get())) {
    return failure("gpg could not import the keys: " + error_text(error));
  }
  const gpgme_import_result_t result = gpgme_op_import_result(context);
  if (result == nullptr) return failure("gpg said nothing of the import");
  ImportSummary summary;
  for (gpgme_import_status_t status = result->imports; status != nullptr; status = status->next) {
    const std::string fingerprint = upper(status->fpr);
    // The operation is over by now, so other keys of the file may already be in the keyring when
    // this failure is returned.
    if (status->result != 0) return failure("gpg could not import the key " + fingerprint + ": " + error_text(status->result));
    // A key listed more than once is counted by its first entry, so the three counts add up to the
    // number of fingerprints.
    if (std::find(summary.fingerprints.begin(), summary.fingerprints.end(), fingerprint) != summary.fingerprints.end()) continue;
    summary.fingerprints.push_back(fingerprint);
    // The status is a set of flags, so NEW is tested by its bit: a new key with further flags is
    // imported, a known key that gained a user id is updated, and 0 is unchanged.
    if (status->status & GPGME_IMPORT_NEW) {
      ++summary.imported;
    } else if (status->status != 0) {
      ++summary.updated;
    } else {
      ++summary.unchanged;
    }
  }
  return summary;
}

}  // namespace tarnwick::signatures::engine
