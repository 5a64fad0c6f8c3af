#pragma once
// The engine's errors as a user meets them: each one of a closed table of codes, with the named
// values that go into its text, and the English text made of them. The English texts are the
// ones scripts, the command line and the page have always read ("Failed to open file: No such
// file or directory"); the code and its values let the page say the same in the user's language
// (docs/commands.md lists the table). A text outside the table is a Failure without a code.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system_error.h"

namespace tarnwick::failures {

// In the order of the table in docs/commands.md.
enum class Code {
  file_open_failed,          // "Failed to open file: {reason}"
  file_metadata_failed,      // "Failed to read file metadata: {reason}"
  file_read_failed,          // "Failed to read file: {reason}"
  path_is_directory,         // "Selected path is a directory, not a file"
  path_not_regular,          // "Selected path is not a regular file"
  list_too_large,            // "Checksum list is larger than {megabytes} MB"
  list_is_signature,         // "This is a signature of {name}; open the list itself"
  list_changed,              // "The checksum list has changed since it was read; open it again"
  export_failed,             // "Failed to export file: {reason}"
  export_no_temporary_name,  // "Failed to export file: could not create temporary file"
  help_not_found,            // "Help documentation file (docs/help.pdf) could not be found"
  help_open_failed,          // "Failed to open help documentation: {reason}"
  folder_read_failed,        // "Failed to read folder: {reason}"
  folder_link_not_followed,  // "Symbolic link to a folder, not followed"
  list_being_written,        // "The list being written"
  signature_being_replaced,  // "A signature of the list being replaced"
  signature_file_too_large,            // "Signature file is larger than {mebibytes} MiB"
  key_file_too_large,                  // "Key file is larger than {mebibytes} MiB"
  file_too_large,                      // "File is larger than {mebibytes} MiB"
  signature_file_unreadable,           // "The signature file cannot be read: {reason}"
  key_file_unreadable,                 // "The key file cannot be read: {reason}"
  gpg_missing,                         // "OpenPGP signatures cannot be checked: gpg is not installed"
  signatures_not_built,                // "{scheme} signatures cannot be checked in this build"
  not_a_signature,                     // "This is no signature: it is neither OpenPGP data nor a minisign or ..."
  signature_is_clear_signed,           // "This is a clear-signed message, not a detached signature: check ..."
  openpgp_signature_damaged,           // "This is no detached OpenPGP signature: {reason}"
  openpgp_signature_other_block,       // "This is no detached OpenPGP signature: its armour holds a PGP ..."
  openpgp_signature_blocks,            // "This is no detached OpenPGP signature: its armour holds a series ..."
  openpgp_signature_other_data,        // "This is no detached OpenPGP signature: it holds other OpenPGP data ..."
  gpg_found_no_signature,              // "gpg found no signature in it"
  clear_signed_damaged,                // "This clear-signed message cannot be read: {reason}"
  clear_signed_other_data,             // "This clear-signed message cannot be read: its signature block ..."
  carried_list_too_large,              // "The file is larger than {mebibytes} MiB, the most a list may be"
  signed_data_too_large,               // "The file is larger than {mebibytes} MiB, the most this kind of ..."
  openpgp_key_damaged,                 // "This is no OpenPGP public key: {reason}"
  openpgp_key_other_block,             // "This is no OpenPGP public key: its armour holds a PGP {label}, not ..."
  openpgp_key_no_packets,              // "This is no OpenPGP public key: it holds no OpenPGP key packets"
  openpgp_key_not_found,               // "This is no OpenPGP public key: gpg found no key in it"
  secret_key_file,                     // "This file holds a secret key: only public keys are taken, and a ..."
  key_file_given,                      // "The key file given: {reason}"
  key_file_unusable,                   // "The key file given holds no OpenPGP key gpg can use"
  keys_not_agreed,                     // "The key file does not hold the keys agreed to: it was changed ..."
  keys_not_importable,                 // "minisign and signify keys are not imported: a check takes the key ..."
  given_key_not_minisign_or_signify,   // "The key given is no minisign or signify public key: {reason}"
  key_not_minisign_or_signify,         // "This is no minisign or signify public key: {reason}"
  minisign_signature_invalid,          // "This is no minisign signature: {reason}"
  signify_signature_invalid,           // "This is no signify signature: {reason}"
  signify_signature_embedded,          // "This signify signature carries the message it signs after it: ..."
};

// A value put into the text in place of {name}. The names of a system error's values: "reason",
// the system's text, and "errno", the error's name (ENOENT), when it has one.
struct Parameter {
  std::string name;
  std::string value;

  bool operator==(const Parameter&) const = default;
};

struct Failure {
  Failure() = default;
  // A text outside the table ("Command x not found", "Hash task failed: ..."): no code.
  Failure(std::string text) : message(std::move(text)) {}  // NOLINT(google-explicit-constructor)
  Failure(const char* text) : message(text) {}             // NOLINT(google-explicit-constructor)

  std::string message;  // the English text
  std::optional<Code> code;
  std::vector<Parameter> parameters;  // in the order of their places in the text
  // For an error whose reason is another error of the table ("The key file cannot be read:
  // Failed to open file: ..."), that error, whose text is the value of "reason": the page says the
  // reason in its own words from it.
  std::shared_ptr<const Failure> cause;
  // No comparison: a text converts to a Failure, and would compare unequal to the same text with
  // its code. Compare the members.
};

// The error `code` with its values, its text made from the table's English form.
Failure failure(Code code, std::vector<Parameter> parameters = {});

// The error `code` about the system error `error`: its text as "reason", its name as "errno".
Failure system_failure(Code code, platform::SystemError error);

// The same with a reason that is no system error's (an exception's description): no "errno".
Failure failure_with_reason(Code code, std::string reason);

// The error `code` whose reason is the error `cause`: its text as "reason", and the error itself
// as the cause when it is one of the table's.
Failure failure_caused_by(Code code, Failure cause);

// Every code, in the table's order.
std::span<const Code> all_codes();

// The code as the page reads it: "file_open_failed".
std::string_view code_name(Code code);

// The English form of the code's text, with its placeholders: "Failed to open file: {reason}".
std::string_view english_form(Code code);

// The symbolic name of an errno value ("ENOENT"), for the values a file operation may give;
// nothing for others.
std::optional<std::string_view> errno_name(int error);

}  // namespace tarnwick::failures
