#pragma once
// The engine's errors as a user meets them: each one of a closed table of codes, with the named
// values that go into its text, and the English text made of them. The English texts are the
// ones scripts, the command line and the page have always read ("Failed to open file: No such
// file or directory"); the code and its values let the page say the same in the user's language
// (docs/commands.md lists the table). A text outside the table is a Failure without a code.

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
  export_failed,             // "Failed to export file: {reason}"
  export_no_temporary_name,  // "Failed to export file: could not create temporary file"
  help_not_found,            // "Help documentation file (docs/help.pdf) could not be found"
  help_open_failed,          // "Failed to open help documentation: {reason}"
  folder_read_failed,        // "Failed to read folder: {reason}"
  folder_link_not_followed,  // "Symbolic link to a folder, not followed"
  list_being_written,        // "The list being written"
  signature_being_replaced,  // "A signature of the list being replaced"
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
  // No comparison: a text converts to a Failure, and would compare unequal to the same text with
  // its code. Compare the members.
};

// The error `code` with its values, its text made from the table's English form.
Failure failure(Code code, std::vector<Parameter> parameters = {});

// The error `code` about the system error `error`: its text as "reason", its name as "errno".
Failure system_failure(Code code, platform::SystemError error);

// The same with a reason that is no system error's (an exception's description): no "errno".
Failure failure_with_reason(Code code, std::string reason);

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
