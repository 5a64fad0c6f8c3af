/*
 * Builds a whole export document in memory as one string, with render_export choosing the renderer
 * by format. The CSV, JSON and HTML renderers leave quoting to the helpers of escaping.h, while
 * the text format writes type and hash as they are. An HTML page is its rows between head() and
 * tail, which html_head and html_tail also hand out, so a change to either reaches their callers
 * too.
 */
#include "export/render.h"

#include "export/escaping.h"
#include "export/utf8.h"

namespace tarnwick::exporting {
namespace {

using hasher::HashResult;

// The document up to the first row, around the style sheet every HTML export shares.
constexpr std::string_view head_before_style =
    "<!doctype html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"UTF-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
    "<title>Tarnwick Export</title>\n"
    "<style>\n";

constexpr std::string_view head_after_style =
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>Tarnwick Export</h1>\n"
    "<table>\n"
    "<thead>\n"
    "<tr><th>Algorithm</th><th>Hash</th></tr>\n"
    "</thead>\n"
    "<tbody>\n";

// Joined on the first call and kept until the program ends, so the view html_head returns stays
// valid.
const std::string& head() {
  static const std::string text =
      std::string(head_before_style).append(html_style_rules).append(head_after_style);
  return text;
}

constexpr std::string_view tail =
    "</tbody>\n"
    "</table>\n"
    "</body>\n"
    "</html>\n";

std::string render_text(const std::vector<HashResult>& results) {
  std::string out;
  for (const HashResult& result : results) {
    out += result.type;
    out += ": ";
    out += result.hash;
    out += '\n';
  }
  return out;
}

// There is no header row: the first line is already a result.
std::string render_csv(const std::vector<HashResult>& results) {
  std::string out;
  for (const HashResult& result : results) {
    append_csv_field(out, result.type);
    out += ',';
    append_csv_field(out, result.hash);
    out += '\n';
  }
  return out;
}

void append_json_field(std::string& out, std::string_view text, std::size_t record, std::string_view field) {
  // The helper refuses only invalid UTF-8, which is why the position can be dereferenced here. The
  // throw abandons the whole document, so no partial JSON is returned.
  if (!append_json_string(out, text)) {
    throw RenderError("Failed to serialize JSON: invalid UTF-8 byte at index " +
                      std::to_string(*first_invalid_utf8_byte(text)) + " of record " + std::to_string(record) + "'s " +
                      std::string(field));
  }
}

std::string render_json(const std::vector<HashResult>& results) {
  // Handled apart because the general layout would put a line break between the brackets.
  if (results.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    out += "  {\n    \"type\": ";
    append_json_field(out, results[i].type, i, "type");
    out += ",\n    \"hash\": ";
    append_json_field(out, results[i].hash, i, "hash");
    out += "\n  }";
    // JSON allows no comma after the last record: of three, those at 0 and 1 get one.
    if (i + 1 < results.size()) out += ',';
    out += '\n';
  }
  out += "]\n";
  return out;
}

std::string render_html(const std::vector<HashResult>& results) {
  std::string out(head());
  for (const HashResult& result : results) {
    out += "      <tr><td>";
    append_html_escaped(out, result.type);
    out += "</td><td><code>";
    append_html_escaped(out, result.hash);
    out += "</code></td></tr>\n";
  }
  out += tail;
  return out;
}

}  // namespace

std::string render_export(ExportFormat format, const std::vector<HashResult>& results) {
  switch (format) {
    case ExportFormat::txt: return render_text(results);
    case ExportFormat::html: return render_html(results);
    case ExportFormat::json: return render_json(results);
    case ExportFormat::csv: return render_csv(results);
  }
  // Reached only by a value outside the enumerators. A handler for RenderError does not catch
  // this, as that class derives from std::runtime_error.
  throw std::logic_error("render_export: unknown export format");
}

std::string_view html_head() { return head(); }

std::string_view html_tail() { return tail; }

}  // namespace tarnwick::exporting
