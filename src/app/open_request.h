#pragma once
// What the program is asked to show when it is started with arguments, or started again while it
// runs: a file (on the File page, as if picked there), a checksum list (on the Checksums page's
// Verify tab), or a page. The page takes it with "shell:take_open_request".

#include <optional>
#include <string>

#include "platform/os.h"
#include "wire/json.h"

namespace tarnwick::app {

enum class StartPage { file, text, checksums };

struct OpenRequest {
  StartPage page = StartPage::file;
  std::optional<std::string> path;  // bytes; for the File page or the Checksums page
};

// A file given wins over a page asked for: it goes to the Checksums page when it is a checksum
// list (by name or content), else to the File page. Nothing to show without either.
std::optional<OpenRequest> open_request(platform::Os& os, const std::optional<std::string>& path,
                                        std::optional<StartPage> page);

// {"page": "file" | "text" | "checksums", "path"?: path in the page's form (app/path_text.h)}
Json open_request_json(const OpenRequest& request);

}  // namespace tarnwick::app
