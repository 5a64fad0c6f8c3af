/*
 * Turns a start-up path or page into one request value, and writes that value as the JSON the page
 * receives.
 */
#include "app/open_request.h"

#include "app/path_text.h"
#include "checksums/list_recognition.h"

namespace tarnwick::app {

std::optional<OpenRequest> open_request(platform::Os& os, const std::optional<std::string>& path,
                                        std::optional<StartPage> page) {
  if (path) {
    return OpenRequest{checksums::is_checksum_list(os, *path) ? StartPage::checksums : StartPage::file, *path};
  }
  if (page) return OpenRequest{*page, std::nullopt};
  return std::nullopt;
}

Json open_request_json(const OpenRequest& request) {
  const char* page = request.page == StartPage::text ? "text" : request.page == StartPage::checksums ? "checksums" : "file";
  Json json = {{"page", page}};
  // The key is left out, not set to null, when the request names only a page.
  if (request.path) json["path"] = path_to_text(*request.path);
  return json;
}

}  // namespace tarnwick::app
