/*
 * Builds the whole content of an export as one string, with one renderer for each format behind
 * render_export. The renderers differ mainly in how they treat special characters: text copies
 * fields unaltered, CSV quotes them where needed, HTML replaces markup characters, and JSON
 * escapes them after checking the UTF-8. Because the string is returned only when complete, a
 * RenderError leaves the caller with no partial content.
 */
#include "export/render.h"

#include "export/utf8.h"

namespace tarnwick::exporting {
namespace {

using hasher::HashResult;

// Ends inside an open table body that the closing lines in tail complete, so the two must be
// changed together. The style is inline, so the page needs no other file.
constexpr std::string_view head =
    "<!doctype html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"UTF-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
    "<title>Tarnwick Export</title>\n"
    "<style>\n"
    ":root { color-scheme: light dark; }\n"
    "body { font-family: system-ui, -apple-system, sans-serif; margin: 2rem; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "th, td { border: 1px solid #8884; padding: 0.5rem 0.75rem; text-align: left; }\n"
    "code { word-break: break-all; }\n"
    "</style>\n"
    "</head>\n"
    "<body>\n"
    "<h1>Tarnwick Export</h1>\n"
    "<table>\n"
    "<thead>\n"
    "<tr><th>Algorithm</th><th>Hash</th></tr>\n"
    "</thead>\n"
    "<tbody>\n";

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

// RFC 4180 quoting, applied only where a field needs it.
void append_csv_field(std::string& out, std::string_view field) {
  // A field without a comma, quote or line break is copied as it is. Otherwise it is enclosed in
  // quotes and each inner quote is doubled, so a"b becomes "a""b".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Writes no header row, so an empty list gives empty content.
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

// Escapes only what RFC 8259 requires (plus the short forms it offers), and writes every other
// character, the solidus and non-ASCII included, as its UTF-8 bytes. The JSON library's own
// writer would differ (it escapes differently and rejects bad UTF-8 by throwing its own error).
void append_json_string(std::string& out, std::string_view text, std::size_t record, std::string_view field) {
  // The whole text is checked before its first byte is appended, so the loop below can copy bytes
  // from 0x80 up without looking at them. The reported index counts bytes, not characters.
  if (const auto bad = first_invalid_utf8_byte(text)) {
    throw RenderError("Failed to serialize JSON: invalid UTF-8 byte at index " + std::to_string(*bad) + " of record " +
                      std::to_string(record) + "'s " + std::string(field));
  }
  constexpr std::string_view hex_digits = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
          out += "\\u00";
          out += hex_digits[byte >> 4];
          out += hex_digits[byte & 0x0F];
        } else {
          out += c;
        }
      }
    }
  }
  out += '"';
}

std::string render_json(const std::vector<HashResult>& results) {
  // Without this case an empty list would come out with a line break between its brackets.
  if (results.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    out += "  {\n    \"type\": ";
    append_json_string(out, results[i].type, i, "type");
    out += ",\n    \"hash\": ";
    append_json_string(out, results[i].hash, i, "hash");
    out += "\n  }";
    // JSON allows no comma after the last element, so only records with a successor get one.
    if (i + 1 < results.size()) out += ',';
    out += '\n';
  }
  out += "]\n";
  return out;
}

// Works in a single pass over the input, so the ampersand of an entity just written is not escaped
// again.
void append_html_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

std::string render_html(const std::vector<HashResult>& results) {
  std::string out(head);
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
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new format lacks a case. This is not a RenderError, so handlers for that type do
  // not catch it.
  throw std::logic_error("render_export: unknown export format");
}

// The view refers to a constant with static storage, so it stays valid for the whole run; the same
// holds for html_tail.
std::string_view html_head() { return head; }

std::string_view html_tail() { return tail; }

}  // namespace tarnwick::exporting
