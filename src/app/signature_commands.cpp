// The signature commands: check_signature, read_signing_key and import_signing_key. Their
// answers are written in wire/signature_json.h.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/signature_arguments.h"
#include "signatures/data_reading.h"
#include "signatures/file_signature.h"
#include "signatures/signing_keys.h"
#include "wire/path_text.h"
#include "wire/signature_json.h"

namespace tarnwick::app {
namespace {

namespace sig = signatures;

constexpr const char* signature_task_failed = "Signature task failed: ";

// What one check needs, held by value: the request is moved into the task given to run_blocking,
// which then borrows nothing from the command's arguments.
struct CheckRequest {
  std::string path;
  std::optional<std::string> signature_path;
  std::optional<std::string> key_path;
  std::vector<std::string> pins;
};

// Has three outcomes for the caller to tell apart: a problem becomes a failure reply, a check
// becomes its JSON, and finding nothing to check is a success that answers null.
Reply check(platform::Os& os, const CheckRequest& request) {
  auto checked = sig::check_file_signature(
      {request.path, request.signature_path, request.key_path, request.pins, sig::OpenPgpSetup{os, "", "", ""}});
  if (auto* problem = std::get_if<sig::Problem>(&checked)) return Reply::failure(wire::for_display(problem->failure));
  const std::optional<sig::FileSignatureCheck>& found = std::get<std::optional<sig::FileSignatureCheck>>(checked);
  if (!found) return Reply::success(nullptr);
  return Reply::success(sig::to_json(*found));
}

// The key file's bytes, or the reply that says why there are none.
std::variant<std::string, Reply> key_file_bytes(platform::Os& os, const std::string& path) {
  // Reading is bounded by max_key_file_bytes; the code passed last is the one given for a key file
  // beyond that limit.
  auto key = sig::read_small_file(os, path, sig::max_key_file_bytes, failures::Code::key_file_too_large);
  if (auto* error = std::get_if<sig::SmallFileError>(&key)) return Reply::failure(wire::for_display(*error));
  return std::move(std::get<sig::SmallFile>(key).bytes);
}

}  // namespace

// Arguments are decoded before run_blocking is called, so a missing path or a malformed pin throws
// here and no task is started.
void check_signature(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  CheckRequest request{arguments.required_path("path"), optional_path(arguments, "signaturePath"),
                       optional_path(arguments, "keyPath"), decode_pins(arguments)};
  // The task captures this by reference, unlike the request, so the environment's Os must outlive
  // the task.
  platform::Os& os = context.environment.os;
  run_blocking(context, call, signature_task_failed, [&os, request = std::move(request)] { return check(os, request); });
}

// Only describes the keys of the file: bytes are read, then parsed, and the first step that fails
// decides the reply. Nothing here asks for an import, which import_signing_key does with the
// fingerprints it is given.
void read_signing_key(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("keyPath");
  platform::Os& os = context.environment.os;
  run_blocking(context, call, signature_task_failed, [&os, path = std::move(path)] {
    auto bytes = key_file_bytes(os, path);
    if (auto* reply = std::get_if<Reply>(&bytes)) return std::move(*reply);
    auto described = sig::describe_key_file(std::get<std::string>(bytes), sig::OpenPgpSetup{os, "", "", ""});
    if (auto* problem = std::get_if<sig::Problem>(&described)) return Reply::failure(wire::for_display(problem->failure));
    return Reply::success(sig::keys_answer(std::get<std::vector<sig::KeyDescription>>(described)));
  });
}

// Imports from a key file, given the fingerprints agreed to. An absent or empty list is an
// argument error, so an import is not started without at least one of them.
void import_signing_key(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("keyPath");
  std::vector<std::string> agreed = arguments.decode("fingerprints", [](const Json& value) {
    if (!value.is_array() || value.empty()) throw std::invalid_argument("invalid value: expected a list of fingerprints");
    std::vector<std::string> fingerprints;
    for (const Json& item : value) {
      auto fingerprint = item.is_string() ? sig::normalised_fingerprint(item.get<std::string>()) : std::nullopt;
      // normalised_fingerprint also takes the 16 digits of a minisign or signify key id, which
      // decode_pins accepts as a pin. Here they are refused by length, leaving 40 or 64 digits.
      if (!fingerprint || fingerprint->size() == 16) {
        throw std::invalid_argument("invalid value: `" + (item.is_string() ? item.get<std::string>() : item.dump()) +
                                    "` is no OpenPGP fingerprint (40 or 64 hexadecimal digits)");
      }
      fingerprints.push_back(std::move(*fingerprint));
    }
    return fingerprints;
  });
  platform::Os& os = context.environment.os;
  run_blocking(context, call, signature_task_failed, [&os, path = std::move(path), agreed = std::move(agreed)] {
    // The file is read again here and may have changed since read_signing_key described it, so the
    // agreed fingerprints are handed to import_key_file along with the bytes.
    auto bytes = key_file_bytes(os, path);
    if (auto* reply = std::get_if<Reply>(&bytes)) return std::move(*reply);
    auto imported = sig::import_key_file(std::get<std::string>(bytes), agreed, sig::OpenPgpSetup{os, "", "", ""});
    if (auto* problem = std::get_if<sig::Problem>(&imported)) return Reply::failure(wire::for_display(problem->failure));
    return Reply::success(sig::to_json(std::get<sig::ImportSummary>(imported)));
  });
}

}  // namespace tarnwick::app
