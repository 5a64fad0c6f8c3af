#pragma once
// The four export formats, their codes on the command protocol and their save-dialog filters.

#include <optional>
#include <string_view>

namespace tarnwick::exporting {

enum class ExportFormat { txt, html, json, csv };

// Exactly "txt", "html", "json" or "csv", compared byte for byte: "TXT" is not a format.
std::optional<ExportFormat> parse_export_format(std::string_view code);

// The save dialog's single file-type filter: its name ("Text", "HTML", "JSON", "CSV") and its
// one extension without the dot ("txt", "html", "json", "csv").
std::string_view filter_name(ExportFormat format);
std::string_view filter_extension(ExportFormat format);

}  // namespace tarnwick::exporting
