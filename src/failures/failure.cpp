/*
 * Makes error values from a fixed table that ties each code to its name and its English form. A
 * code's numeric value is its index in the table, and a compile-time check holds the two together.
 * system_failure, failure_with_reason and failure_caused_by only prepare the parameters; all of
 * them end in failure, which fills the form and stores the same parameters beside the text, so
 * message and values agree. A second table turns errno values into their symbolic names. Both
 * tables are constant, so lookups share no changing state between threads.
 */
#include "failures/failure.h"

#include <array>
#include <cerrno>

#include "platform/os.h"

namespace tarnwick::failures {
namespace {

// The views refer to string literals, so what code_name and english_form return stays valid for
// the whole run. The code repeats what the row's position already says; that repetition is what
// the order check compares.
struct Row {
  Code code;
  std::string_view name;
  std::string_view english;
};

// The one table of the engine's error codes; docs/commands.md and the page's message tables
// follow it, and tests hold them to it.
constexpr std::array<Row, 48> table{{
    {Code::file_open_failed, "file_open_failed", "Failed to open file: {reason}"},
    {Code::file_metadata_failed, "file_metadata_failed", "Failed to read file metadata: {reason}"},
    {Code::file_read_failed, "file_read_failed", "Failed to read file: {reason}"},
    {Code::path_is_directory, "path_is_directory", "Selected path is a directory, not a file"},
    {Code::path_not_regular, "path_not_regular", "Selected path is not a regular file"},
    {Code::list_too_large, "list_too_large", "Checksum list is larger than {megabytes} MB"},
    {Code::list_is_signature, "list_is_signature", "This is a signature of {name}; open the list itself"},
    {Code::list_changed, "list_changed", "The checksum list has changed since it was read; open it again"},
    {Code::export_failed, "export_failed", "Failed to export file: {reason}"},
    {Code::export_no_temporary_name, "export_no_temporary_name",
     "Failed to export file: could not create temporary file"},
    {Code::help_not_found, "help_not_found", "Help documentation file (docs/help.pdf) could not be found"},
    {Code::help_open_failed, "help_open_failed", "Failed to open help documentation: {reason}"},
    {Code::folder_read_failed, "folder_read_failed", "Failed to read folder: {reason}"},
    {Code::folder_link_not_followed, "folder_link_not_followed", "Symbolic link to a folder, not followed"},
    {Code::list_being_written, "list_being_written", "The list being written"},
    {Code::signature_being_replaced, "signature_being_replaced", "A signature of the list being replaced"},
    {Code::signature_file_too_large, "signature_file_too_large", "Signature file is larger than {mebibytes} MiB"},
    {Code::key_file_too_large, "key_file_too_large", "Key file is larger than {mebibytes} MiB"},
    {Code::file_too_large, "file_too_large", "File is larger than {mebibytes} MiB"},
    {Code::signature_file_unreadable, "signature_file_unreadable", "The signature file cannot be read: {reason}"},
    {Code::key_file_unreadable, "key_file_unreadable", "The key file cannot be read: {reason}"},
    {Code::gpg_missing, "gpg_missing", "OpenPGP signatures cannot be checked: gpg is not installed"},
    {Code::signatures_not_built, "signatures_not_built", "{scheme} signatures cannot be checked in this build"},
    {Code::not_a_signature, "not_a_signature",
     "This is no signature: it is neither OpenPGP data nor a minisign or signify signature"},
    {Code::signature_is_clear_signed, "signature_is_clear_signed",
     "This is a clear-signed message, not a detached signature: check the message itself"},
    {Code::openpgp_signature_damaged, "openpgp_signature_damaged", "This is no detached OpenPGP signature: {reason}"},
    {Code::openpgp_signature_other_block, "openpgp_signature_other_block",
     "This is no detached OpenPGP signature: its armour holds a PGP {label}, not a PGP SIGNATURE"},
    {Code::openpgp_signature_blocks, "openpgp_signature_blocks",
     "This is no detached OpenPGP signature: its armour holds a series of blocks, not a PGP SIGNATURE"},
    {Code::openpgp_signature_other_data, "openpgp_signature_other_data",
     "This is no detached OpenPGP signature: it holds other OpenPGP data than signatures, or none"},
    {Code::gpg_found_no_signature, "gpg_found_no_signature", "gpg found no signature in it"},
    {Code::clear_signed_damaged, "clear_signed_damaged", "This clear-signed message cannot be read: {reason}"},
    {Code::clear_signed_other_data, "clear_signed_other_data",
     "This clear-signed message cannot be read: its signature block holds other data than signatures"},
    {Code::carried_list_too_large, "carried_list_too_large",
     "The file is larger than {mebibytes} MiB, the most a list may be"},
    {Code::signed_data_too_large, "signed_data_too_large",
     "The file is larger than {mebibytes} MiB, the most this kind of signature is checked over"},
    {Code::openpgp_key_damaged, "openpgp_key_damaged", "This is no OpenPGP public key: {reason}"},
    {Code::openpgp_key_other_block, "openpgp_key_other_block",
     "This is no OpenPGP public key: its armour holds a PGP {label}, not a PGP PUBLIC KEY BLOCK"},
    {Code::openpgp_key_no_packets, "openpgp_key_no_packets",
     "This is no OpenPGP public key: it holds no OpenPGP key packets"},
    {Code::openpgp_key_not_found, "openpgp_key_not_found", "This is no OpenPGP public key: gpg found no key in it"},
    {Code::secret_key_file, "secret_key_file",
     "This file holds a secret key: only public keys are taken, and a secret key is best kept to yourself"},
    {Code::key_file_given, "key_file_given", "The key file given: {reason}"},
    {Code::key_file_unusable, "key_file_unusable", "The key file given holds no OpenPGP key gpg can use"},
    {Code::keys_not_agreed, "keys_not_agreed",
     "The key file does not hold the keys agreed to: it was changed since it was read, or another file was given"},
    {Code::keys_not_importable, "keys_not_importable",
     "minisign and signify keys are not imported: a check takes the key file itself"},
    {Code::given_key_not_minisign_or_signify, "given_key_not_minisign_or_signify",
     "The key given is no minisign or signify public key: {reason}"},
    {Code::key_not_minisign_or_signify, "key_not_minisign_or_signify",
     "This is no minisign or signify public key: {reason}"},
    {Code::minisign_signature_invalid, "minisign_signature_invalid", "This is no minisign signature: {reason}"},
    {Code::signify_signature_invalid, "signify_signature_invalid", "This is no signify signature: {reason}"},
    {Code::signify_signature_embedded, "signify_signature_embedded",
     "This signify signature carries the message it signs after it: check that file itself"},
}};

// all_codes returns a span, which needs the codes next to each other in memory, while in the table
// they lie between names and texts. They are copied out at compile time, so this list follows the
// table by itself.
constexpr std::array<Code, table.size()> codes = [] {
  std::array<Code, table.size()> out{};
  for (std::size_t i = 0; i < table.size(); ++i) out[i] = table[i].code;
  return out;
}();

// Indexes without a bounds check: path_is_directory has the value 3 and gets the fourth row. The
// code must be one of the enumerators, not an arbitrary integer cast to Code.
constexpr const Row& row(Code code) { return table[static_cast<std::size_t>(code)]; }

// A swapped or inserted row stops the build here instead of giving codes each other's texts. An
// array size larger than the number of rows is caught too, as the zero-filled rows at the end
// carry the value 0. The loop covers the table's rows only, so a code added at the end of the enum
// needs its row and a larger size in the same change.
static_assert([] {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].code) != i) return false;
  }
  return true;
}(), "the table lists the codes in their order");

// One errno value with its symbolic name. Several entries may hold the same value, which the cases
// of a switch could not.
struct ErrnoName {
  int value;
  std::string_view name;
};

// Where two names share a value (EAGAIN and EWOULDBLOCK on Linux), the first is the one given.
constexpr ErrnoName errno_names[] = {
    {EPERM, "EPERM"},
    {ENOENT, "ENOENT"},
    {EINTR, "EINTR"},
    {EIO, "EIO"},
    {ENXIO, "ENXIO"},
    {EBADF, "EBADF"},
    {EAGAIN, "EAGAIN"},
    {ENOMEM, "ENOMEM"},
    {EACCES, "EACCES"},
    {EFAULT, "EFAULT"},
    {EBUSY, "EBUSY"},
    {EEXIST, "EEXIST"},
    {EXDEV, "EXDEV"},
    {ENODEV, "ENODEV"},
    {ENOTDIR, "ENOTDIR"},
    {EISDIR, "EISDIR"},
    {EINVAL, "EINVAL"},
    {ENFILE, "ENFILE"},
    {EMFILE, "EMFILE"},
    {ETXTBSY, "ETXTBSY"},
    {EFBIG, "EFBIG"},
    {ENOSPC, "ENOSPC"},
    {ESPIPE, "ESPIPE"},
    {EROFS, "EROFS"},
    {EMLINK, "EMLINK"},
    {EPIPE, "EPIPE"},
    {ENAMETOOLONG, "ENAMETOOLONG"},
    {ENOLCK, "ENOLCK"},
    {ENOSYS, "ENOSYS"},
    {ENOTEMPTY, "ENOTEMPTY"},
    {ELOOP, "ELOOP"},
    {EOVERFLOW, "EOVERFLOW"},
    {EILSEQ, "EILSEQ"},
    {EOPNOTSUPP, "EOPNOTSUPP"},
    {ENOTSUP, "ENOTSUP"},
    {ECANCELED, "ECANCELED"},
    {ETIMEDOUT, "ETIMEDOUT"},
#ifdef EDQUOT
    {EDQUOT, "EDQUOT"},
#endif
#ifdef ESTALE
    {ESTALE, "ESTALE"},
#endif
#ifdef ENOMEDIUM
    {ENOMEDIUM, "ENOMEDIUM"},
#endif
};

// Each {name} of the form in turn, replaced by the value of that name; a value is never searched
// for placeholders itself.
std::string fill(std::string_view form, const std::vector<Parameter>& parameters) {
  std::string text;
  // For "Failed to open file: {reason}" the brace opens at 21 and closes at 28; the 21 characters
  // before it are copied, "reason" is looked up, and 29 characters are removed from the form.
  while (!form.empty()) {
    const std::size_t open = form.find('{');
    // With no opening brace, `close` becomes npos as well, so the one test below covers both a
    // form without further placeholders and a brace that is never closed.
    const std::size_t close = open == std::string_view::npos ? open : form.find('}', open);
    if (close == std::string_view::npos) break;
    text += form.substr(0, open);
    const std::string_view name = form.substr(open + 1, close - open - 1);
    bool found = false;
    // The first parameter of that name wins; a later duplicate has no effect on the text.
    for (const Parameter& parameter : parameters) {
      if (parameter.name == name) {
        text += parameter.value;
        found = true;
        break;
      }
    }
    // A placeholder without a value stays in the text, braces included, so a forgotten parameter
    // shows in the message instead of leaving a gap.
    if (!found) text += form.substr(open, close - open + 1);
    // Only the form is consumed, never the text built so far, which is why a "{label}" inside a
    // file name or reason stays as it is. Each round removes at least the two braces, so the loop
    // ends.
    form.remove_prefix(close + 1);
  }
  // The rest after the last placeholder, or from an unclosed brace on, goes in unchanged; it is
  // empty when the form ended with a placeholder.
  text += form;
  return text;
}

}  // namespace

// The text is filled before the parameters are moved into the result; the other way round, fill
// would find an emptied vector and leave the placeholders standing. Parameters the form does not
// mention are kept all the same.
Failure failure(Code code, std::vector<Parameter> parameters) {
  Failure made(fill(row(code).english, parameters));
  made.code = code;
  made.parameters = std::move(parameters);
  return made;
}

// No English form has an {errno} placeholder, so the name never shows in the message and travels
// only among the parameters. For ENOENT they are the system's text as "reason" and "ENOENT" as
// "errno"; an error number outside the name table leaves "reason" alone.
Failure system_failure(Code code, platform::SystemError error) {
  std::vector<Parameter> parameters{{"reason", platform::error_text(error)}};
  if (const auto name = errno_name(error.code())) parameters.push_back({"errno", std::string(*name)});
  return failure(code, std::move(parameters));
}

Failure failure_with_reason(Code code, std::string reason) {
  return failure(code, {{"reason", std::move(reason)}});
}

// With key_file_unreadable and a file_open_failed cause, the message reads "The key file cannot be
// read: Failed to open file: " and then the system's text. A cause may have a cause of its own,
// which moves along with it, so a chain of reasons is kept.
Failure failure_caused_by(Code code, Failure cause) {
  // The cause's message is copied here, before the cause itself is moved from below; swapping the
  // two steps would lose the reason.
  Failure made = failure_with_reason(code, cause.message);
  // A cause without a code is not kept, since its text is already the whole of what it says.
  // Copies of the resulting Failure share one constant cause through the pointer.
  if (cause.code) made.cause = std::make_shared<const Failure>(std::move(cause));
  return made;
}

std::span<const Code> all_codes() { return codes; }

std::string_view code_name(Code code) { return row(code).name; }

std::string_view english_form(Code code) { return row(code).english; }

// Scans in table order and returns the first match. On Linux ENOTSUP and EOPNOTSUPP are the same
// number, so either gives "EOPNOTSUPP", which is listed earlier; reordering entries can therefore
// change the name reported. An error of 0 matches nothing, as errno constants are positive.
std::optional<std::string_view> errno_name(int error) {
  for (const ErrnoName& entry : errno_names) {
    if (entry.value == error) return entry.name;
  }
  return std::nullopt;
}

}  // namespace tarnwick::failures
