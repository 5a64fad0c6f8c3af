/*
 * Turns a finished verification report into the whole content of an export file and words the line
 * about a list's signature. render_verification_report picks the renderer for the format, and each
 * renderer builds one string in memory, touching no file. Text and HTML share the rows of
 * summary_rows, JSON writes its own summary object, and CSV carries the entries alone. The
 * renderers print the stored counts and signature line without recomputing them, so both must be
 * in the report before rendering; count_entries and signature_line produce values of those types.
 */
#include "export/verification_report.h"

#include "checksums/check_output.h"
#include "export/escaping.h"
#include "export/render.h"
#include "export/utf8.h"
#include "platform/path_syntax.h"

namespace tarnwick::exporting {
namespace {

using checksums::EntryStatus;

// Labels keep the report's order: SHA-256 and SHA-512 give "SHA-256, SHA-512", and an empty list
// gives "none", so the summary row always has a value.
std::string joined_algorithms(const VerificationReport& report) {
  if (report.algorithms.empty()) return "none";
  std::string out;
  for (const std::string& label : report.algorithms) {
    if (!out.empty()) out += ", ";
    out += label;
  }
  return out;
}

const char* yes_no(bool value) { return value ? "yes" : "no"; }

// The fixed labels of the summary, the same in every format and every language: the report is
// a file format, not a page.
struct SummaryRow {
  const char* label;
  std::string value;
};

// `text` is applied to the list's path and the signature line only. The text format passes an
// escaping function here; HTML passes as_is and escapes every value later, since escaping in both
// places would turn "&" into "&amp;amp;".
std::vector<SummaryRow> summary_rows(const VerificationReport& report, std::string (*text)(std::string_view)) {
  std::vector<SummaryRow> rows{
      {"List", text(report.list)},
      {"Algorithms", joined_algorithms(report)},
      {"Date", report.date},
      {"OK", std::to_string(report.summary.ok)},
      {"Failed", std::to_string(report.summary.failed)},
      {"Missing", std::to_string(report.summary.missing)},
      {"Unreadable", std::to_string(report.summary.error)},
      {"Missing files ignored", yes_no(report.ignore_missing)},
  };
  // Without a checked signature the row is left out altogether, not shown empty.
  if (report.signature) rows.push_back({"Signature", text(*report.signature)});
  return rows;
}

std::string as_is(std::string_view text) { return std::string(text); }

// Each verdict as `sha256sum -c` prints it (with --ignore-missing when missing files were
// ignored); which algorithm matched is said when the list has several, as tarnwick-cli -c says
// it for an entry whose digest only its length told. Then the summary, its texts escaped like
// the names so that each stays on its line.
std::string render_text(const VerificationReport& report) {
  std::string out;
  const bool say_which = report.algorithms.size() > 1;
  for (const ReportEntry& entry : report.entries) {
    // Ignored missing files lose only their verdict line. The summary still prints the stored
    // count, so a count of 2 gives "Missing: 2" above "Missing files ignored: yes".
    if (entry.status == EntryStatus::missing && report.ignore_missing) continue;
    const bool matched = say_which && entry.status == EntryStatus::ok && entry.algorithm;
    out += checksums::verdict_line(entry.name, entry.status, matched ? *entry.algorithm : "");
  }
  // The blank line separates verdicts from summary. With no verdict printed, because the list is
  // empty or every entry was skipped, the content starts directly with "List: ".
  if (!out.empty()) out += '\n';
  for (const SummaryRow& row : summary_rows(report, checksums::checked_name)) {
    out.append(row.label).append(": ").append(row.value) += '\n';
  }
  return out;
}

// The view points into the optional's own string, so that optional must outlive it. An absent
// value and an empty one look the same afterwards; JSON, which has to tell them apart, uses
// append_json_optional instead.
std::string_view or_empty(const std::optional<std::string>& text) { return text ? *text : std::string_view{}; }

// Every entry gets a row, missing files included even when they were ignored, so a reader must
// filter by status. The fields have to follow the order of the header. The status code is written
// without CSV quoting and must therefore contain no comma, quote or line break.
std::string render_csv(const VerificationReport& report) {
  std::string out = "name,status,algorithm,expected,actual,error\n";
  for (const ReportEntry& entry : report.entries) {
    append_csv_field(out, entry.name);
    out.append(",").append(checksums::status_code(entry.status)) += ',';
    append_csv_field(out, or_empty(entry.algorithm));
    out += ',';
    append_csv_field(out, entry.expected);
    out += ',';
    append_csv_field(out, or_empty(entry.actual));
    out += ',';
    append_csv_field(out, or_empty(entry.error));
    out += '\n';
  }
  return out;
}

// `where` names the text in the error, e.g. "entry 2's name".
void append_json_text(std::string& out, std::string_view text, const std::string& where) {
  // The index is looked up only after the append was refused, and the dereference relies on both
  // functions agreeing on what is invalid. For the bytes 'a', 'b', 0xFF the error names index 2.
  if (!append_json_string(out, text)) {
    throw RenderError("Failed to serialize JSON: invalid UTF-8 byte at index " +
                      std::to_string(*first_invalid_utf8_byte(text)) + " of " + where);
  }
}

void append_json_optional(std::string& out, const std::optional<std::string>& text, const std::string& where) {
  if (text) {
    append_json_text(out, *text, where);
  } else {
    out += "null";
  }
}

// Strings go through append_json_text, and the first invalid one throws; the partly built content
// is local and is dropped with the exception, so no truncated JSON is returned.
std::string render_json(const VerificationReport& report) {
  std::string out = "{\n  \"list\": ";
  append_json_text(out, report.list, "the list");
  out += ",\n  \"date\": ";
  append_json_text(out, report.date, "the date");
  out += ",\n  \"algorithms\": [";
  for (std::size_t i = 0; i < report.algorithms.size(); ++i) {
    if (i != 0) out += ", ";
    append_json_text(out, report.algorithms[i], "algorithm " + std::to_string(i));
  }
  out.append("],\n  \"ignoreMissing\": ").append(report.ignore_missing ? "true" : "false");
  const ReportSummary& summary = report.summary;
  out += ",\n  \"summary\": {\"ok\": " + std::to_string(summary.ok) + ", \"failed\": " + std::to_string(summary.failed) +
         ", \"missing\": " + std::to_string(summary.missing) + ", \"error\": " + std::to_string(summary.error) + "}";
  // The "signature" key is absent when no signature was checked, unlike an entry's optional
  // fields, which are written as null.
  if (report.signature) {
    out += ",\n  \"signature\": ";
    append_json_text(out, *report.signature, "the signature");
  }
  out += ",\n  \"entries\": [";
  for (std::size_t i = 0; i < report.entries.size(); ++i) {
    const ReportEntry& entry = report.entries[i];
    // Positions in errors count from 0: the second entry's name is "entry 1's name".
    const std::string of = "entry " + std::to_string(i) + "'s ";
    out += i == 0 ? "\n    {\"name\": " : ",\n    {\"name\": ";
    append_json_text(out, entry.name, of + "name");
    out.append(", \"status\": \"").append(checksums::status_code(entry.status)) += "\", \"algorithm\": ";
    append_json_optional(out, entry.algorithm, of + "algorithm");
    out += ", \"expected\": ";
    append_json_text(out, entry.expected, of + "expected digest");
    out += ", \"actual\": ";
    append_json_optional(out, entry.actual, of + "actual digest");
    out += ", \"error\": ";
    append_json_optional(out, entry.error, of + "error");
    out += '}';
  }
  // An empty list closes on the same line as "entries": []; otherwise the bracket gets its own
  // line after the last entry.
  out += report.entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

std::string html_escaped(std::string_view text) {
  std::string out;
  append_html_escaped(out, text);
  return out;
}

// `wrapper` is an element name written unescaped into both tags, so pass only a fixed literal such
// as "code". Empty text gets no wrapper: an absent digest gives a bare <td></td>.
void append_cell(std::string& out, std::string_view text, const char* wrapper = nullptr) {
  out += "<td>";
  if (wrapper != nullptr && !text.empty()) out.append("<").append(wrapper) += '>';
  append_html_escaped(out, text);
  if (wrapper != nullptr && !text.empty()) out.append("</").append(wrapper) += '>';
  out += "</td>";
}

std::string render_html(const VerificationReport& report) {
  // A path that ends with a separator names no file: it is shown whole.
  const std::string_view last_name = platform::file_name_of(report.list);
  const std::string_view file_name = last_name.empty() ? std::string_view(report.list) : last_name;
  std::string title = "Verification of ";
  // Escaped once here, then used in both <title> and <h1>; escaping it again there would show
  // entities to the reader.
  append_html_escaped(title, file_name);

  std::string out =
      "<!doctype html>\n"
      "<html lang=\"en\">\n"
      "<head>\n"
      "<meta charset=\"UTF-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
      "<title>" + title + "</title>\n"
      "<style>\n" + std::string(html_style_rules) +
      "dl { display: grid; grid-template-columns: max-content auto; gap: 0.25rem 1rem; }\n"
      "dd { margin: 0; }\n"
      ".name { white-space: pre-wrap; }\n"
      "</style>\n"
      "</head>\n"
      "<body>\n"
      "<h1>" + title + "</h1>\n"
      "<dl>\n";
  for (const SummaryRow& row : summary_rows(report, as_is)) {
    out.append("<dt>").append(row.label).append("</dt><dd>").append(html_escaped(row.value)) += "</dd>\n";
  }
  out +=
      "</dl>\n"
      "<table>\n"
      "<thead>\n"
      "<tr><th>Name</th><th>Status</th><th>Algorithm</th><th>Expected</th><th>Actual</th><th>Error</th></tr>\n"
      "</thead>\n"
      "<tbody>\n";
  for (const ReportEntry& entry : report.entries) {
    // Written by hand because append_cell cannot put a class on the cell. The class's pre-wrap
    // rule keeps runs of spaces in a name visible, which HTML would otherwise collapse.
    out += "<tr><td class=\"name\">";
    append_html_escaped(out, entry.name);
    out += "</td>";
    append_cell(out, checksums::status_code(entry.status));
    append_cell(out, or_empty(entry.algorithm));
    append_cell(out, entry.expected, "code");
    append_cell(out, or_empty(entry.actual), "code");
    append_cell(out, or_empty(entry.error));
    out += "</tr>\n";
  }
  out +=
      "</tbody>\n"
      "</table>\n"
      "</body>\n"
      "</html>\n";
  return out;
}

}  // namespace

std::string signature_line(const ReportSignature& signature) {
  const std::string& verdict = signature.verdict;
  // Finds the first signature in `state`, or with `pinned_first` the first pinned one if there is
  // any. For good signatures A (not pinned), B and C (both pinned), A is found, B replaces it, and
  // C does not replace B. The reference points into `signature`.
  const auto first_in = [&](std::string_view state, bool pinned_first) -> const ReportSignature::Signer& {
    const ReportSignature::Signer* found = nullptr;
    for (const ReportSignature::Signer& signer : signature.signatures) {
      if (signer.state != state) continue;
      if (found == nullptr || (pinned_first && signer.pinned && !found->pinned)) found = &signer;
    }
    if (found == nullptr) {
      throw std::invalid_argument("the verdict is `" + signature.verdict + "`, but no signature is `" +
                                  std::string(state) + "`");
    }
    return *found;
  };
  const auto key_of = [](const ReportSignature::Signer& signer) {
    return signer.primary_fingerprint.value_or(signer.key_id);
  };
  // Gives ", by NAME, key KEY" from the first user ID, or just ", key KEY" when the signer has
  // none.
  const auto by = [&](const ReportSignature::Signer& signer) {
    std::string out = signer.user_ids.empty() ? "" : ", by " + signer.user_ids.front();
    return out + ", key " + key_of(signer);
  };

  if (verdict == "good") return "good" + by(first_in("good", true));
  // The state looked up is "good", not the verdict's own name: the signature itself verified, only
  // its key is not pinned. The key verdicts below use one word for both verdict and state.
  if (verdict == "notPinned") return "good" + by(first_in("good", false)) + ", but by no pinned key";
  if (verdict == "bad") return "BAD: the list was changed after it was signed";
  if (verdict == "revokedKey") return "revoked key" + by(first_in(verdict, false));
  if (verdict == "expiredKey") return "expired key" + by(first_in(verdict, false));
  if (verdict == "expiredSignature") return "expired signature" + by(first_in(verdict, false));
  if (verdict == "unknownKey") return "not checked: unknown key " + key_of(first_in(verdict, false));
  if (verdict == "unusable") {
    const ReportSignature::Signer& signer = first_in(verdict, false);
    return "not checked: unusable signature" + (signer.detail ? ": " + *signer.detail : std::string());
  }
  // Every verdict not handled above ends here, an unfamiliar name included, and needs a problem
  // text to be reported.
  if (!signature.problem) throw std::invalid_argument("the verdict is `" + verdict + "`, but no problem says why");
  return "not checked: " + *signature.problem;
}

// Each entry raises one counter, so the four add up to the number of entries. A new status needs a
// case here, or its entries would be counted nowhere.
ReportSummary count_entries(const std::vector<ReportEntry>& entries) {
  ReportSummary counts;
  for (const ReportEntry& entry : entries) {
    switch (entry.status) {
      case EntryStatus::ok: ++counts.ok; break;
      case EntryStatus::failed: ++counts.failed; break;
      case EntryStatus::missing: ++counts.missing; break;
      case EntryStatus::error: ++counts.error; break;
    }
  }
  return counts;
}

std::string render_verification_report(ExportFormat format, const VerificationReport& report) {
  switch (format) {
    case ExportFormat::txt: return render_text(report);
    case ExportFormat::html: return render_html(report);
    case ExportFormat::json: return render_json(report);
    case ExportFormat::csv: return render_csv(report);
  }
  // Reached only by a value outside the four formats, such as one cast from an integer. Having no
  // default case lets compilers warn when a new format lacks a branch.
  throw std::logic_error("render_verification_report: unknown export format");
}

}  // namespace tarnwick::exporting
