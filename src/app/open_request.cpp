#include "app/open_request.h"

#include <string_view>

#include "checksums/list_recognition.h"
#include "hasher/file_job.h"
#include "platform/path_syntax.h"
#include "wire/failure_json.h"
#include "wire/path_text.h"

namespace tarnwick::app {
namespace {

// Lists named for what they are rather than for their algorithm, which the desktop hands over as
// checksum lists (packaging/checksum-list.xml): "CHECKSUM", and Fedora's release lists
// "Fedora-Workstation-Live-x86_64-40-1.14-CHECKSUM".
bool named_checksum_list(std::string_view path) {
  const std::string_view name = platform::file_name_of(path);
  return name == "CHECKSUM" || (name.size() > 9 && name.ends_with("-CHECKSUM"));
}

}  // namespace

std::optional<OpenRequest> open_request(platform::Os& os, const std::optional<std::string>& path,
                                        std::optional<StartPage> page) {
  if (path) {
    platform::FileStatus status{};
    const platform::SystemError unusable = os.stat_path(*path, status);
    if (!unusable && status.is_directory) return OpenRequest{StartPage::checksum_creation, *path, std::nullopt};
    // A list by its name goes to the Checksums page even when it is not there: reading it says so.
    if (named_checksum_list(*path) || checksums::is_checksum_list(os, *path)) {
      return OpenRequest{StartPage::checksums, *path, std::nullopt};
    }
    std::optional<failures::Failure> error;
    if (unusable) error = hasher::open_error(unusable);
    return OpenRequest{StartPage::file, *path, std::move(error)};
  }
  if (page) return OpenRequest{*page, std::nullopt, std::nullopt};
  return std::nullopt;
}

Json open_request_json(const OpenRequest& request) {
  Json json;
  switch (request.page) {
    case StartPage::file:
      json = {{"page", "file"}};
      break;
    case StartPage::text:
      json = {{"page", "text"}};
      break;
    case StartPage::checksums:
      json = {{"page", "checksums"}};
      break;
    case StartPage::checksum_creation:
      json = {{"page", "checksums"}, {"tab", "create"}};
      break;
  }
  if (request.path) json["path"] = wire::path_to_text(*request.path);
  if (request.error) failures::put_failure(json, "error", *request.error);
  return json;
}

}  // namespace tarnwick::app
