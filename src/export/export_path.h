#pragma once
// Turning the save dialog's answer into the local file to write.

#include <filesystem>
#include <functional>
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

// The file name an export is written under for `name` (bytes, no folder): unchanged when it has
// a '.' after its first byte, else with "." and `extension` added.
std::string export_file_name(std::string_view name, std::string_view extension);

// What the save dialog makes of the local path the user accepted.
struct SaveDialogChoice {
  std::string path;                  // the file the export will be written to
  bool confirm_replacement = false;  // the user must agree first to replacing the file at `path`
};

// The dialog asks before replacing the file it was given, `accepted`, and no other. When the
// extension makes the export's file another one and `exists` (a symbolic link counts, even a
// dangling one) says it is there, nobody agreed to replace it yet: the choice asks for a
// confirmation. A path that names no file comes back as it was, for the export to refuse.
SaveDialogChoice choose_export_file(std::string_view accepted, std::string_view extension,
                                    const std::function<bool(const std::string& path)>& exists);

}  // namespace tarnwick::exporting
