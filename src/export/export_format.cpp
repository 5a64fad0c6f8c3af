/*
 * Keeps each format's code, filter name and extension in one constant table, which is searched by
 * code when parsing and indexed by enumerator otherwise.
 */
#include "export/export_format.h"

#include <array>

namespace tarnwick::exporting {
namespace {

struct FormatRow {
  ExportFormat format;
  std::string_view code;
  std::string_view filter_name;
  std::string_view extension;
};

// Indexed by ExportFormat.
constexpr std::array<FormatRow, 4> formats{{
    {ExportFormat::txt, "txt", "Text", "txt"},
    {ExportFormat::html, "html", "HTML", "html"},
    {ExportFormat::json, "json", "JSON", "json"},
    {ExportFormat::csv, "csv", "CSV", "csv"},
}};

// There is no bounds check: the value must be a declared enumerator, and the rows must stay in the
// enum's order.
const FormatRow& row(ExportFormat format) { return formats[static_cast<std::size_t>(format)]; }

}  // namespace

std::optional<ExportFormat> parse_export_format(std::string_view code) {
  for (const FormatRow& candidate : formats) {
    if (candidate.code == code) return candidate.format;
  }
  return std::nullopt;
}

std::string_view filter_name(ExportFormat format) { return row(format).filter_name; }

std::string_view filter_extension(ExportFormat format) { return row(format).extension; }

}  // namespace tarnwick::exporting
