#pragma once
// Turning the save dialog's answer into the local file to write.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "export/export_format.h"

namespace tarnwick::exporting {

struct ExportPath {
  std::optional<std::filesystem::path> path;  // the local file to write, when the answer is usable
  std::string error;                          // "Invalid export path: <reason>" otherwise
};

// Accepts an absolute path or a file URI (RFC 8089: empty host or "localhost", percent escapes
// decoded) and refuses everything else: relative paths, other schemes, other hosts, a query or
// fragment, an escaped '/' or NUL, and answers that name no file.
//
// The GTK save dialog does not add the filter's extension to a typed name, so a file name with
// no '.' after its first character gets "." and the format's extension; a name that already has
// any extension is kept as chosen.
ExportPath export_path_from_dialog(std::string_view answer, ExportFormat format);

}  // namespace tarnwick::exporting
