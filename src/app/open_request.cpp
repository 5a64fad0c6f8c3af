#include "app/open_request.h"

#include <string_view>

#include "app/path_text.h"
#include "checksums/list_recognition.h"
#include "platform/path_syntax.h"

namespace tarnwick::app {
namespace {

// Lists named for what they are rather than for their algorithm, which the desktop hands over as
// checksum lists (packaging/checksum-list.xml): "CHECKSUM", and Fedora's release lists
// "Fedora-Workstation-Live-x86_64-40-1.14-CHECKSUM".
bool named_checksum_list(std::string_view path) {
  const std::size_t slash = platform::last_separator(path);
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return name == "CHECKSUM" || (name.size() > 9 && name.ends_with("-CHECKSUM"));
}

}  // namespace

std::optional<OpenRequest> open_request(platform::Os& os, const std::optional<std::string>& path,
                                        std::optional<StartPage> page) {
  if (path) {
    const bool list = named_checksum_list(*path) || checksums::is_checksum_list(os, *path);
    return OpenRequest{list ? StartPage::checksums : StartPage::file, *path};
  }
  if (page) return OpenRequest{*page, std::nullopt};
  return std::nullopt;
}

Json open_request_json(const OpenRequest& request) {
  const char* page = request.page == StartPage::text ? "text" : request.page == StartPage::checksums ? "checksums" : "file";
  Json json = {{"page", page}};
  if (request.path) json["path"] = path_to_text(*request.path);
  return json;
}

}  // namespace tarnwick::app
