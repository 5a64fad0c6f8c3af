// The export renderers and the decoding of the export command's `hashes` argument.
//
// The input's first byte chooses how records are made:
// - even: the rest is JSON text, decoded by decode_hash_list as the export command decodes it;
// - odd: the rest is raw records, "type\0hash\0type\0hash...", so that types and hashes may be
//   any bytes, including text that is not UTF-8.
//
// Invariants, for every list of records:
// - decoding either succeeds or throws InvalidHashList, whose text starts with "element N: " or
//   "expected an array"; a decoded list encodes back (hasher::to_json) to JSON that decodes to it;
// - text: one "TYPE: HASH" line per record;
// - CSV: read back by an RFC 4180 reader, one row per record with exactly its type and hash;
// - HTML: the fixed head, one table row per record whose cells unescape to its type and hash,
//   the fixed tail, and no markup character left unescaped in a cell;
// - JSON: refused (RenderError) exactly when a type or hash is not UTF-8, naming the first bad
//   byte found by an independent validator; otherwise it parses back to the same records;
// - every rendering ends with a line feed unless it is empty.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "export/render.h"
#include "fuzz_check.h"
#include "hasher/hash_result.h"
#include "wire/hash_list_json.h"
#include "wire/hash_result_json.h"

namespace {

using tarnwick::Json;
using tarnwick::exporting::ExportFormat;
using tarnwick::exporting::render_export;
using tarnwick::hasher::HashResult;
using Records = std::vector<HashResult>;

std::string describe(const Records& records) {
  std::string out;
  for (const HashResult& record : records) out += "[" + record.type + "|" + record.hash + "] ";
  return out;
}

// The index of the first byte of `text` that starts no well-formed UTF-8 sequence (RFC 3629,
// Table 3-7 of the Unicode standard), written from the code points rather than byte ranges.
std::optional<std::size_t> first_bad_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07u;
    } else {
      return i;
    }
    if (i + length > text.size()) return i;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return i;
      code = (code << 6) | (next & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
    i += length;
  }
  return std::nullopt;
}

void check_text(const Records& records) {
  std::string expected;
  for (const HashResult& record : records) expected += record.type + ": " + record.hash + "\n";
  FUZZ_CHECK(render_export(ExportFormat::txt, records) == expected, "text export of " + describe(records));
}

// RFC 4180 with LF line ends: the rows of a CSV text, or nothing when the text is not CSV.
std::optional<std::vector<std::vector<std::string>>> read_csv(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string> row;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size()) return std::nullopt;
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n') {
          if (text[i] == '"' || text[i] == '\r') return std::nullopt;  // must have been quoted
          field += text[i++];
        }
      }
      row.push_back(std::move(field));
      if (i >= text.size()) return std::nullopt;  // every row ends with a line feed
      if (text[i] == ',') {
        ++i;
        continue;
      }
      if (text[i] != '\n') return std::nullopt;
      ++i;
      break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void check_csv(const Records& records) {
  const std::string csv = render_export(ExportFormat::csv, records);
  const auto rows = read_csv(csv);
  FUZZ_CHECK(rows.has_value(), "CSV export is not RFC 4180: " + describe(records));
  FUZZ_CHECK(rows->size() == records.size(), "CSV export has " + std::to_string(rows->size()) + " rows for " +
                                                 std::to_string(records.size()) + " records");
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& row = (*rows)[i];
    FUZZ_CHECK(row.size() == 2 && row[0] == records[i].type && row[1] == records[i].hash,
               "CSV row " + std::to_string(i) + " does not read back as its record: " + describe(records));
  }
}

// The cell text of HTML, unescaped; nothing when it holds a markup character or an unknown entity.
std::optional<std::string> unescape_html(std::string_view cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char c = cell[i];
    if (c == '<' || c == '>' || c == '"' || c == '\'') return std::nullopt;
    if (c != '&') {
      out += c;
      continue;
    }
    static constexpr std::pair<std::string_view, char> entities[] = {
        {"&quot;", '"'}, {"&amp;", '&'}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
    bool known = false;
    for (const auto& [entity, replacement] : entities) {
      if (cell.substr(i, entity.size()) == entity) {
        out += replacement;
        i += entity.size() - 1;
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
  }
  return out;
}

void check_html(const Records& records) {
  const std::string html = render_export(ExportFormat::html, records);
  const std::string_view head = tarnwick::exporting::html_head();
  const std::string_view tail = tarnwick::exporting::html_tail();
  FUZZ_CHECK(html.size() >= head.size() + tail.size() && html.compare(0, head.size(), head) == 0 &&
                 html.compare(html.size() - tail.size(), tail.size(), tail) == 0,
             "HTML export lacks its head or tail");
  std::string_view body(html);
  body = body.substr(head.size(), body.size() - head.size() - tail.size());
  constexpr std::string_view open = "      <tr><td>";
  constexpr std::string_view middle = "</td><td><code>";
  constexpr std::string_view close = "</code></td></tr>\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    FUZZ_CHECK(body.substr(0, open.size()) == open, "HTML row " + std::to_string(i) + " does not start as a row");
    body.remove_prefix(open.size());
    const std::size_t type_end = body.find(middle);
    FUZZ_CHECK(type_end != std::string_view::npos, "HTML row " + std::to_string(i) + " has one cell");
    const auto type = unescape_html(body.substr(0, type_end));
    body.remove_prefix(type_end + middle.size());
    const std::size_t hash_end = body.find(close);
    FUZZ_CHECK(hash_end != std::string_view::npos, "HTML row " + std::to_string(i) + " does not end");
    const auto hash = unescape_html(body.substr(0, hash_end));
    body.remove_prefix(hash_end + close.size());
    FUZZ_CHECK(type == records[i].type && hash == records[i].hash,
               "HTML row " + std::to_string(i) + " does not read back as its record: " + describe(records));
  }
  FUZZ_CHECK(body.empty(), "HTML export has more rows than records");
}

void check_json(const Records& records) {
  std::optional<std::string> expected_error;
  for (std::size_t i = 0; i < records.size() && !expected_error; ++i) {
    for (const auto& [field, text] : {std::pair<const char*, const std::string&>{"type", records[i].type},
                                      std::pair<const char*, const std::string&>{"hash", records[i].hash}}) {
      if (const auto bad = first_bad_utf8(text)) {
        expected_error = "Failed to serialize JSON: invalid UTF-8 byte at index " + std::to_string(*bad) +
                         " of record " + std::to_string(i) + "'s " + field;
        break;
      }
    }
  }
  std::string rendered;
  try {
    rendered = render_export(ExportFormat::json, records);
  } catch (const tarnwick::exporting::RenderError& error) {
    FUZZ_CHECK(expected_error.has_value(), std::string("JSON export refused valid UTF-8: ") + error.what());
    FUZZ_CHECK(*expected_error == error.what(),
               "JSON export names the wrong byte: '" + std::string(error.what()) + "', expected '" + *expected_error + "'");
    return;
  }
  FUZZ_CHECK(!expected_error, "JSON export accepted text that is not UTF-8: " + *expected_error);
  Json parsed;
  try {
    parsed = Json::parse(rendered);
  } catch (const Json::exception& error) {
    FUZZ_CHECK(false, std::string("JSON export does not parse: ") + error.what());
  }
  FUZZ_CHECK(tarnwick::hasher::decode_hash_list(parsed) == records,
             "JSON export does not parse back to its records: " + describe(records));
}

void check_records(const Records& records) {
  check_text(records);
  check_csv(records);
  check_html(records);
  check_json(records);
  for (const ExportFormat format : {ExportFormat::txt, ExportFormat::csv, ExportFormat::html}) {
    const std::string out = render_export(format, records);
    FUZZ_CHECK(out.empty() || out.back() == '\n', "an export does not end with a line feed");
  }
}

Records raw_records(std::string_view bytes) {
  Records records;
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = bytes.find('\0', start);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    fields.emplace_back(bytes.substr(start, stop - start));
    start = stop + 1;
  }
  for (std::size_t i = 0; i + 1 < fields.size(); i += 2) records.push_back({fields[i], fields[i + 1]});
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return -1;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 1) {
    check_records(raw_records(rest));
    return 0;
  }

  Json value;
  try {
    value = Json::parse(rest);
  } catch (const Json::exception&) {
    return 0;
  }
  Records records;
  try {
    records = tarnwick::hasher::decode_hash_list(value);
  } catch (const tarnwick::hasher::InvalidHashList& error) {
    const std::string_view text = error.what();
    FUZZ_CHECK(text.rfind("element ", 0) == 0 || text.rfind("expected an array", 0) == 0,
               "unexpected decoding error text: " + std::string(text));
    return 0;
  }
  FUZZ_CHECK(records.size() == value.size(), "decoding lost or added records");
  FUZZ_CHECK(tarnwick::hasher::decode_hash_list(tarnwick::hasher::to_json(records)) == records,
             "records do not survive their own JSON form: " + describe(records));
  check_records(records);
  return 0;
}
