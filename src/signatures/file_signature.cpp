/*
 * Checks one file's signature by loading the key file, then the file itself, then choosing the
 * signature. A file within the size limit is held in the result, and both the search for a carried
 * signature and a detached check use those same bytes; a larger one is passed on as a path. A
 * carried signature ends the work early, otherwise the signature is the one given or the first one
 * found.
 */
#include "signatures/file_signature.h"

#include <cstdint>
#include <utility>

#include "failures/file_errors.h"
#include "signatures/check.h"
#include "signatures/data_reading.h"
#include "signatures/finder.h"

namespace tarnwick::signatures {
namespace {

// A file up to the size of the largest list is held whole: its own signature, or a list's
// beside it, is checked on those bytes.
constexpr std::uint64_t held_file_bytes = max_whole_message_bytes;

}  // namespace

std::variant<std::optional<FileSignatureCheck>, Problem> check_file_signature(const FileSignatureRequest& request) {
  platform::Os& os = request.openpgp.os;
  CheckOptions options{request.pins, std::nullopt, request.openpgp};
  if (request.key_path) {
    auto key = read_small_file(os, *request.key_path, max_key_file_bytes, failures::Code::key_file_too_large);
    if (auto* error = std::get_if<SmallFileError>(&key)) return failure(std::move(*error));
    options.key_file = std::move(std::get<SmallFile>(key).bytes);
  }

  // The signed file: held whole when it may be a list, read as the check goes when larger.
  platform::FileStatus status;
  if (const platform::SystemError error = os.stat_path(request.path, status)) {
    return failure(failures::file_open_failed(error));
  }
  FileSignatureCheck made;
  bool held = false;
  if (status.is_regular && status.size <= held_file_bytes) {
    // The limit applies again during the read: a file that has grown past it since its status was
    // taken is an error, not a switch to reading in pieces.
    auto read = read_small_file(os, request.path, held_file_bytes, failures::Code::file_too_large);
    if (auto* error = std::get_if<SmallFileError>(&read)) return failure(std::move(*error));
    made.held = std::move(std::get<SmallFile>(read).bytes);
    held = true;
  } else if (status.is_directory) {
    return invalid_input(failures::path_is_directory());
  } else if (!status.is_regular) {
    return invalid_input(failures::path_not_regular());
  }

  // The paths are compared as text, so another spelling of the same path does not count as the
  // file itself.
  const bool names_itself = request.signature_path && *request.signature_path == request.path;
  // A signature file given under another path takes precedence over one the file carries. Files
  // too large to be held are not searched for a carried signature.
  if ((!request.signature_path || names_itself) && held && carries_signature(made.held)) {
    CarriedCheck carried = check_carried(made.held, options);
    made.check = std::move(carried.check);
    made.signature_path = request.path;
    made.signed_text = std::move(carried.signed_text);
    return std::optional<FileSignatureCheck>(std::move(made));
  }

  if (request.signature_path) {
    made.signature_path = *request.signature_path;
  } else {
    std::vector<std::string> found =
        find_signature_files(os, request.path, held ? SignedKind::list : SignedKind::file);
    // Finding no signature is an empty result, not a problem.
    if (found.empty()) return std::nullopt;
    made.signature_path = std::move(found.front());
    // Starts at the second entry, as the first was moved out above; the test for an empty list
    // makes begin() + 1 valid.
    made.other_signatures.assign(std::make_move_iterator(found.begin() + 1), std::make_move_iterator(found.end()));
  }
  auto signature =
      read_small_file(os, made.signature_path, max_signature_file_bytes, failures::Code::signature_file_too_large);
  if (auto* error = std::get_if<SmallFileError>(&signature)) return failure(std::move(*error));
  // For a held file this is a view into made.held, so `made` must not be moved or its bytes
  // changed until check_detached has returned.
  const SignedData data = held ? SignedData(std::string_view(made.held)) : SignedData(SignedFile{os, request.path});
  made.check = check_detached(std::get<SmallFile>(signature).bytes, data, options);
  return std::optional<FileSignatureCheck>(std::move(made));
}

}  // namespace tarnwick::signatures
