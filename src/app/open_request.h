#pragma once
// What the program is asked to show when it is started with arguments, or started again while it
// runs: a file (on the File page, as if picked there), a checksum list (on the Checksums page's
// Verify tab), a folder (on its Create tab, chosen there), or a page. The page takes it with
// "shell:take_open_request".

#include <optional>
#include <string>

#include "failures/failure.h"
#include "platform/os.h"
#include "wire/json.h"

namespace tarnwick::app {

// `checksum_creation` is the Checksums page's Create tab.
enum class StartPage { file, text, checksums, checksum_creation };

struct OpenRequest {
  StartPage page = StartPage::file;
  std::optional<std::string> path;  // bytes; for the File page or the Checksums page
  // For the File page: why the file cannot be opened, the file job's error ("Failed to open
  // file: No such file or directory", file_open_failed), so that the page says so at once.
  std::optional<failures::Failure> error;
};

// A path given wins over a page asked for: a folder goes to the Create tab, a checksum list (by
// name or content) to the Checksums page, anything else to the File page, with the error when
// there is no such file. Nothing to show without either.
std::optional<OpenRequest> open_request(platform::Os& os, const std::optional<std::string>& path,
                                        std::optional<StartPage> page);

// {"page": "file" | "text" | "checksums", "tab"?: "create", "path"?: path in the page's form
// (wire/path_text.h), "error"?: text, "errorCode"?, "errorParams"?}
Json open_request_json(const OpenRequest& request);

}  // namespace tarnwick::app
