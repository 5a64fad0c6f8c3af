// The signature commands: check_signature, read_signing_key and import_signing_key. The
// verdict record of the signatures module becomes the JSON the page reads here.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/arguments.h"
#include "app/commands.h"
#include "app/path_text.h"
#include "app/signature_wire.h"
#include "signatures/check.h"
#include "signatures/data_reading.h"
#include "signatures/finder.h"
#include "signatures/signing_keys.h"

namespace tarnwick::app {
namespace {

namespace sig = signatures;

constexpr const char* signature_task_failed = "Signature task failed: ";
// A file up to the size of the largest list is read once, whole: a list's signature, or the list
// itself, is checked on those bytes. A larger one is read as the check goes.
constexpr std::uint64_t held_file_bytes = sig::max_whole_message_bytes;

Json unsigned_lines_json(const sig::SignedText& text, std::string_view content) {
  Json lines = Json::array();
  for (const sig::UnsignedLine& line : text.unsigned_lines) {
    lines.push_back({{"line", line.line},
                     {"text", display_name(content.substr(line.offset, line.length))},
                     {"after", line.after}});
  }
  return lines;
}

struct CheckRequest {
  std::string path;
  std::optional<std::string> signature_path;
  std::optional<std::string> key_path;
  std::vector<std::string> pins;
};

Reply check(platform::Os& os, const CheckRequest& request) {
  sig::CheckOptions options{request.pins, std::nullopt, sig::OpenPgpSetup{os, "", "", ""}};
  if (request.key_path) {
    auto key = sig::read_small_file(os, *request.key_path, sig::max_key_file_bytes, failures::Code::key_file_too_large);
    if (auto* error = std::get_if<sig::SmallFileError>(&key)) return Reply::failure(for_display(*error));
    options.key_file = std::move(std::get<sig::SmallFile>(key).bytes);
  }

  // The signed file: held whole when it may be a list, read as the check goes when larger.
  platform::FileStatus status;
  if (const platform::SystemError error = os.stat_path(request.path, status)) {
    return Reply::failure(for_display(failures::system_failure(failures::Code::file_open_failed, error)));
  }
  std::optional<std::string> held;
  if (status.is_regular && status.size <= held_file_bytes) {
    auto read = sig::read_small_file(os, request.path, held_file_bytes, failures::Code::file_too_large);
    if (auto* error = std::get_if<sig::SmallFileError>(&read)) return Reply::failure(for_display(*error));
    held = std::move(std::get<sig::SmallFile>(read).bytes);
  } else if (status.is_directory) {
    return Reply::failure(failures::failure(failures::Code::path_is_directory));
  } else if (!status.is_regular) {
    return Reply::failure(failures::failure(failures::Code::path_not_regular));
  }
  const sig::SignedData data = held ? sig::SignedData(std::string_view(*held)) : sig::SignedData(sig::SignedFile{os, request.path});

  const bool names_itself = request.signature_path && *request.signature_path == request.path;
  if ((!request.signature_path || names_itself) && held && sig::carries_signature(*held)) {
    const sig::CarriedCheck carried = sig::check_carried(*held, options);
    Json answer = check_json(carried.check, request.path);
    if (carried.signed_text) {
      answer["unsignedLines"] = unsigned_lines_json(*carried.signed_text, *held);
      answer["unsignedLineCount"] = carried.signed_text->unsigned_line_count;
    }
    return Reply::success(std::move(answer));
  }

  std::vector<std::string> others;
  std::string signature_path;
  if (request.signature_path) {
    signature_path = *request.signature_path;
  } else {
    std::vector<std::string> found = sig::find_signature_files(
        os, request.path, held ? sig::SignedKind::list : sig::SignedKind::file);
    if (found.empty()) return Reply::success(nullptr);
    signature_path = found.front();
    others.assign(found.begin() + 1, found.end());
  }
  auto signature =
      sig::read_small_file(os, signature_path, sig::max_signature_file_bytes, failures::Code::signature_file_too_large);
  if (auto* error = std::get_if<sig::SmallFileError>(&signature)) return Reply::failure(for_display(*error));
  Json answer = check_json(sig::check_detached(std::get<sig::SmallFile>(signature).bytes, data, options), signature_path);
  Json other_paths = Json::array();
  for (const std::string& other : others) other_paths.push_back(path_to_text(other));
  answer["otherSignatures"] = std::move(other_paths);
  return Reply::success(std::move(answer));
}

// The key file's bytes, or the reply that says why there are none.
std::variant<std::string, Reply> key_file_bytes(platform::Os& os, const std::string& path) {
  auto key = sig::read_small_file(os, path, sig::max_key_file_bytes, failures::Code::key_file_too_large);
  if (auto* error = std::get_if<sig::SmallFileError>(&key)) return Reply::failure(for_display(*error));
  return std::move(std::get<sig::SmallFile>(key).bytes);
}

}  // namespace

void check_signature(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  CheckRequest request{arguments.required_path("path"), optional_path(arguments, "signaturePath"),
                       optional_path(arguments, "keyPath"), decode_pins(arguments)};
  platform::Os& os = context.environment.os;
  run_blocking(context, call, signature_task_failed, [&os, request = std::move(request)] { return check(os, request); });
}

void read_signing_key(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("keyPath");
  platform::Os& os = context.environment.os;
  run_blocking(context, call, signature_task_failed, [&os, path = std::move(path)] {
    auto bytes = key_file_bytes(os, path);
    if (auto* reply = std::get_if<Reply>(&bytes)) return std::move(*reply);
    auto described = sig::describe_key_file(std::get<std::string>(bytes), sig::OpenPgpSetup{os, "", "", ""});
    if (auto* problem = std::get_if<sig::Problem>(&described)) return Reply::failure(for_display(problem->failure));
    Json keys = Json::array();
    for (const sig::KeyDescription& key : std::get<std::vector<sig::KeyDescription>>(described)) keys.push_back(key_json(key));
    return Reply::success({{"keys", std::move(keys)}});
  });
}

void import_signing_key(CommandContext& context, CallId call, const std::string& command, Json& args) {
  const Arguments arguments(command, args);
  std::string path = arguments.required_path("keyPath");
  std::vector<std::string> agreed = arguments.decode("fingerprints", [](const Json& value) {
    if (!value.is_array() || value.empty()) throw std::invalid_argument("invalid value: expected a list of fingerprints");
    std::vector<std::string> fingerprints;
    for (const Json& item : value) {
      auto fingerprint = item.is_string() ? sig::normalised_fingerprint(item.get<std::string>()) : std::nullopt;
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
    auto bytes = key_file_bytes(os, path);
    if (auto* reply = std::get_if<Reply>(&bytes)) return std::move(*reply);
    auto imported = sig::import_key_file(std::get<std::string>(bytes), agreed, sig::OpenPgpSetup{os, "", "", ""});
    if (auto* problem = std::get_if<sig::Problem>(&imported)) return Reply::failure(for_display(problem->failure));
    const sig::ImportSummary& summary = std::get<sig::ImportSummary>(imported);
    Json fingerprints = Json::array();
    for (const std::string& fingerprint : summary.fingerprints) fingerprints.push_back(fingerprint);
    return Reply::success({{"fingerprints", std::move(fingerprints)},
                           {"imported", summary.imported},
                           {"updated", summary.updated},
                           {"unchanged", summary.unchanged}});
  });
}

}  // namespace tarnwick::app
