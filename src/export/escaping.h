#pragma once
// How the export formats write a text: quoted as a CSV field, as a JSON string, escaped for HTML.
// Shared by the export of results and the verification report, so that both write the same.

#include <string>
#include <string_view>

namespace tarnwick::exporting {

// RFC 4180 quoting, applied only where a field needs it (a comma, a double quote, a carriage
// return or a line feed). Nothing else is changed: a leading "=" stays as it is.
void append_csv_field(std::string& out, std::string_view field);

// Appends `text` as a JSON string and returns true; returns false, appending nothing, when the
// text is not valid UTF-8 (it cannot be a JSON string). Escapes only what RFC 8259 requires (with
// the short forms it offers) and writes every other character, the solidus and non-ASCII
// included, as its UTF-8 bytes.
[[nodiscard]] bool append_json_string(std::string& out, std::string_view text);

// The text with the five HTML-special characters as character references.
void append_html_escaped(std::string& out, std::string_view text);

// The style sheet lines every HTML export starts with, inside <style>.
inline constexpr std::string_view html_style_rules =
    ":root { color-scheme: light dark; }\n"
    "body { font-family: system-ui, -apple-system, sans-serif; margin: 2rem; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "th, td { border: 1px solid #8884; padding: 0.5rem 0.75rem; text-align: left; }\n"
    "code { word-break: break-all; }\n";

}  // namespace tarnwick::exporting
